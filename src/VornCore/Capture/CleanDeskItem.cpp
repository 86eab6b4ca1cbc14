#include "VornCore/Capture/CleanDeskItem.hpp"

#include "VornCore/JSON/JSONReader.hpp"
#include "VornCore/Text/StringKeys.hpp"

#include <array>
#include <utility>

namespace vorn {

namespace {

// One table for both directions: an item cannot be written but not read.
constexpr RawValueTable<CleanDeskItem::Case, 9> itemRawValues{{
    {CleanDeskItem::desktopIcons, "desktop_icons"},
    {CleanDeskItem::widgets, "widgets"},
    {CleanDeskItem::notifications, "notifications"},
    {CleanDeskItem::dock, "dock"},
    {CleanDeskItem::stageManager, "stage_manager"},
    {CleanDeskItem::otherApps, "other_apps"},
    {CleanDeskItem::wallpaper, "wallpaper"},
    {CleanDeskItem::menuBarIcons, "menu_bar_icons"},
    {CleanDeskItem::clock, "clock"},
}};

// Each item's user-facing name in the string catalogue.
constexpr std::array<std::pair<CleanDeskItem::Case, StringKey>, 9> itemTitles{{
    {CleanDeskItem::desktopIcons, strings::cleanDeskDesktopIcons},
    {CleanDeskItem::widgets, strings::cleanDeskWidgets},
    {CleanDeskItem::notifications, strings::cleanDeskNotifications},
    {CleanDeskItem::dock, strings::cleanDeskDock},
    {CleanDeskItem::stageManager, strings::cleanDeskStageManager},
    {CleanDeskItem::otherApps, strings::cleanDeskOtherApps},
    {CleanDeskItem::wallpaper, strings::cleanDeskWallpaper},
    {CleanDeskItem::menuBarIcons, strings::cleanDeskMenuBarIcons},
    {CleanDeskItem::clock, strings::cleanDeskClock},
}};

} // namespace

const std::set<CleanDeskItem>& CleanDeskItem::defaultSet() {
    static const std::set<CleanDeskItem> items{desktopIcons, widgets, notifications};
    return items;
}

const std::set<CleanDeskItem>& CleanDeskItem::popUpsOnly() {
    static const std::set<CleanDeskItem> items{notifications};
    return items;
}

std::optional<CleanDeskItem> CleanDeskItem::fromRawValue(std::string_view rawValue) {
    const auto found = caseFromRawValue(itemRawValues, rawValue);
    if (!found) return std::nullopt;
    return CleanDeskItem(*found);
}

std::string_view CleanDeskItem::rawValue() const { return rawValueIn(itemRawValues, m_case); }

std::string_view CleanDeskItem::title() const {
    for (const auto& [item, key] : itemTitles)
        if (item == m_case) return StringCatalogue::text(key);
    return {};
}

nlohmann::ordered_json CleanDeskItem::toJSON() const { return std::string(rawValue()); }

CleanDeskItem CleanDeskItem::fromJSON(const JSONReader& in) { return in.asEnum(itemRawValues); }

} // namespace vorn
