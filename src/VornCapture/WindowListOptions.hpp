#pragma once

#include <nlohmann/json_fwd.hpp>

#include <cstddef>
#include <cstdint>
#include <set>
#include <string>

namespace vorn {

class JSONReader;

// Which windows a window list shows. A plain value with a JSON form.
struct WindowListOptions {
    bool onScreenOnly = true;
    bool includeDesktop = false;
    bool includeMenuBar = false;
    std::set<std::string> excludingBundleIDs;
    bool excludeOwnApp = true;
    bool appWindowsOnly = false;

    // Visible application windows of other apps: what agents list.
    static const WindowListOptions agentDefault;
    // Points; both sides of an app window reach it.
    static constexpr double minimumAppWindowSize = 40;
    static const std::set<std::string>& systemUIBundleIDs();
    // Compared exactly, case included.
    static const std::set<std::string>& systemUIOwnerNames();

    bool operator==(const WindowListOptions&) const = default;

    // All six keys; reading requires all but appWindowsOnly.
    nlohmann::ordered_json toJSON() const;
    static WindowListOptions fromJSON(const JSONReader& in);
};

inline const WindowListOptions WindowListOptions::agentDefault{
    .onScreenOnly = true,
    .includeDesktop = false,
    .includeMenuBar = false,
    .excludingBundleIDs = {},
    .excludeOwnApp = true,
    .appWindowsOnly = true,
};

// Named window-server layers.
namespace WindowLayers {
inline constexpr std::int64_t normal = 0;
inline constexpr std::int64_t floating = 3;
inline constexpr std::int64_t dock = 20;
inline constexpr std::int64_t mainMenu = 24;
inline constexpr std::int64_t status = 25;
inline constexpr std::int64_t popUpMenu = 101;
inline constexpr std::int64_t cursor = 2147483630;
inline bool isMenuBarLayer(std::int64_t layer) { return layer == mainMenu || layer == status; }
const std::set<std::int64_t>& menuBarLayers();
} // namespace WindowLayers

} // namespace vorn
