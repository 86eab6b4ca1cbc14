#include "VornCore/Capture/CleanDeskItem.hpp"

#include "VornCore/JSON/JSONReader.hpp"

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

// The apostrophes are U+2019, as people see them in the interface.
constexpr RawValueTable<CleanDeskItem::Case, 9> itemTitles{{
    {CleanDeskItem::desktopIcons, "Desktop icons"},
    {CleanDeskItem::widgets, "Desktop widgets"},
    {CleanDeskItem::notifications, "Notification pop-ups"},
    {CleanDeskItem::dock, "Dock"},
    {CleanDeskItem::stageManager, "Stage Manager strip"},
    {CleanDeskItem::otherApps, "Other apps\u2019 windows (only the app in front)"},
    {CleanDeskItem::wallpaper, "Wallpaper"},
    {CleanDeskItem::menuBarIcons, "Other apps\u2019 menu bar icons"},
    {CleanDeskItem::clock, "Menu bar clock"},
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

std::string_view CleanDeskItem::title() const { return rawValueIn(itemTitles, m_case); }

nlohmann::json CleanDeskItem::toJSON() const { return std::string(rawValue()); }

CleanDeskItem CleanDeskItem::fromJSON(const JSONReader& in) { return in.asEnum(itemRawValues); }

} // namespace vorn
