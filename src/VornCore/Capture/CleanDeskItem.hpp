#pragma once

#include <nlohmann/json_fwd.hpp>

#include <array>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <set>
#include <string_view>

namespace vorn {

class JSONReader;

// One kind of desktop clutter that clean desk can leave out of captures and recordings. The
// declaration order of the cases is the order of the type everywhere: comparisons, allCases and
// every list built from a set of items. A plain value: copy it, compare it, send it anywhere.
class CleanDeskItem {
public:
    enum Case : std::uint8_t {
        desktopIcons,
        widgets,
        notifications,
        dock,
        stageManager,
        otherApps,
        wallpaper,
        menuBarIcons,
        clock,
    };

    constexpr CleanDeskItem(Case value) : m_case(value) {} // NOLINT: implicit by design

    static const std::array<CleanDeskItem, 9> allCases;
    // The items this system can leave out, in declaration order.
    static const std::array<CleanDeskItem, 6> available;
    // The selection that applies when nothing else was chosen. Built once, safely on first use.
    static const std::set<CleanDeskItem>& defaultSet();
    // For callers that leave out notification pop-ups alone.
    static const std::set<CleanDeskItem>& popUpsOnly();

    // The item whose raw value is exactly the given text (case-sensitive, no trimming).
    static std::optional<CleanDeskItem> fromRawValue(std::string_view rawValue);

    constexpr Case value() const { return m_case; }
    // The snake_case name used by JSON, stored preferences, agents and the command line.
    std::string_view rawValue() const;
    // The user-facing name, from the string catalogue; the view lives as long as the program.
    std::string_view title() const;
    constexpr bool isAvailable() const { return m_case <= otherApps; }

    constexpr auto operator<=>(const CleanDeskItem&) const = default;

    nlohmann::ordered_json toJSON() const;
    static CleanDeskItem fromJSON(const JSONReader& in);

private:
    Case m_case;
};

inline constexpr std::array<CleanDeskItem, 9> CleanDeskItem::allCases{
    desktopIcons, widgets,   notifications, dock,  stageManager,
    otherApps,    wallpaper, menuBarIcons,  clock,
};

inline constexpr std::array<CleanDeskItem, 6> CleanDeskItem::available{
    desktopIcons, widgets, notifications, dock, stageManager, otherApps,
};

} // namespace vorn

template <>
struct std::hash<vorn::CleanDeskItem> {
    std::size_t operator()(vorn::CleanDeskItem item) const noexcept {
        return std::hash<int>{}(static_cast<int>(item.value()));
    }
};
