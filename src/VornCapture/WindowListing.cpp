#include "VornCapture/WindowListing.hpp"

#include "VornCapture/BundleIdentifierMatching.hpp"

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace vorn::WindowListing {
namespace {

bool isOwnWindow(const WindowInfo& window, std::int32_t ownProcessID,
                 const std::optional<std::string>& ownBundleIdentifier) {
    if (ownProcessID >= 1) return window.processID == ownProcessID;
    return BundleIdentifierMatching::matches(window.bundleIdentifier, ownBundleIdentifier);
}

} // namespace

const std::set<std::string>& systemUIBundleIDs() {
    static const auto identifiers =
        BundleIdentifierMatching::normalized(WindowListOptions::systemUIBundleIDs());
    return identifiers;
}

std::vector<WindowInfo> filter(const std::vector<WindowInfo>& windows,
                               const WindowListOptions& options, std::int32_t ownProcessID,
                               const std::optional<std::string>& ownBundleIdentifier,
                               const OwnWindows& ownWindows) {
    const auto excluded = BundleIdentifierMatching::normalized(options.excludingBundleIDs);
    std::vector<WindowInfo> kept;
    for (const auto& window : windows) {
        if (options.onScreenOnly && !window.isOnScreen) continue;
        if (!options.includeDesktop && window.layer < 0) continue;
        if (!options.includeMenuBar && WindowLayers::isMenuBarLayer(window.layer)) continue;
        if (options.excludeOwnApp && isOwnWindow(window, ownProcessID, ownBundleIdentifier) &&
            !ownWindows.content().contains(window.id))
            continue;
        if (window.bundleIdentifier &&
            excluded.contains(BundleIdentifierMatching::normalized(*window.bundleIdentifier)))
            continue;
        if (options.appWindowsOnly && !isAppWindow(window)) continue;
        kept.push_back(window);
    }
    return kept;
}

std::vector<WindowInfo> frontToBack(std::vector<WindowInfo> windows,
                                    const std::vector<std::uint32_t>& zOrder) {
    std::unordered_map<std::uint32_t, std::size_t> position;
    for (std::size_t i = 0; i < zOrder.size(); ++i) position.emplace(zOrder[i], i); // first wins
    const auto find = [&](std::uint32_t id) -> std::optional<std::size_t> {
        const auto it = position.find(id);
        if (it == position.end()) return std::nullopt;
        return it->second;
    };
    std::stable_sort(windows.begin(), windows.end(), [&](const WindowInfo& a, const WindowInfo& b) {
        const auto pa = find(a.id), pb = find(b.id);
        if (pa && pb) return *pa < *pb;
        if (pa || pb) return pa.has_value();
        if (a.layer != b.layer) return a.layer > b.layer;
        return a.id < b.id;
    });
    return windows;
}

bool needsRefresh(const std::optional<WindowInfo>& cached,
                  const std::optional<ScreenRect>& current) {
    if (!cached) return true;
    if (!current) return false;
    const auto& a = cached->frame;
    const auto& b = *current;
    return std::abs(a.x - b.x) > 0.5 || std::abs(a.y - b.y) > 0.5 ||
           std::abs(a.width - b.width) > 0.5 || std::abs(a.height - b.height) > 0.5;
}

bool isAppWindow(const WindowInfo& window) {
    if (window.layer != 0) return false;
    if (!(window.frame.width >= WindowListOptions::minimumAppWindowSize &&
          window.frame.height >= WindowListOptions::minimumAppWindowSize))
        return false;
    if (const auto& owner = window.ruleBundleIdentifier();
        owner && systemUIBundleIDs().contains(BundleIdentifierMatching::normalized(*owner)))
        return false;
    if (window.appName && WindowListOptions::systemUIOwnerNames().contains(*window.appName))
        return false;
    return true;
}

bool isScreenBackdrop(const WindowInfo& window, const std::vector<DisplayInfo>& displays) {
    if (window.layer == 0 || displays.empty()) return false;
    const auto w = window.frame.standardized();
    for (const auto& display : displays) {
        const auto d = display.frame.standardized();
        if (w.x <= d.x + 1 && w.y <= d.y + 1 && w.x + w.width >= d.x + d.width - 1 &&
            w.y + w.height >= d.y + d.height - 1)
            return true;
    }
    return false;
}

} // namespace vorn::WindowListing
