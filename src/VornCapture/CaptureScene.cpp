#include "VornCapture/CaptureScene.hpp"

#include "VornCapture/BundleIdentifierMatching.hpp"

#include <algorithm>

namespace vorn {

std::optional<std::int32_t> CaptureScene::frontmostProcessID() const {
    for (const auto& window : windows)
        if (window.layer == 0 && window.isOnScreen && window.processID >= 0 &&
            window.processID != ownProcessID)
            return window.processID;
    return std::nullopt;
}

std::optional<std::string> CaptureScene::frontmostBundleIdentifier() const {
    for (const auto& window : windows)
        if (window.layer == 0 && window.isOnScreen && window.processID != ownProcessID)
            return window.bundleIdentifier;
    return std::nullopt;
}

std::optional<DisplayInfo> CaptureScene::display(std::uint32_t id) const {
    for (const auto& display : displays)
        if (display.id == id) return display;
    return std::nullopt;
}

std::optional<WindowInfo> CaptureScene::window(std::uint32_t id) const {
    for (const auto& window : windows)
        if (window.id == id) return window;
    return std::nullopt;
}

std::optional<DisplayInfo> CaptureScene::bestDisplay(const ScreenRect& rect) const {
    const DisplayInfo* best = nullptr;
    double bestArea = 0;
    for (const auto& display : displays) {
        const auto& f = display.frame;
        const double width = std::min(f.x + f.width, rect.x + rect.width) - std::max(f.x, rect.x);
        const double height =
            std::min(f.y + f.height, rect.y + rect.height) - std::max(f.y, rect.y);
        if (!(width > 1e-6 && height > 1e-6)) continue;
        const double area = width * height;
        if (!(area > 0)) continue;
        if (best == nullptr || area > bestArea) {
            best = &display;
            bestArea = area;
        }
    }
    if (best != nullptr) return *best;
    for (const auto& display : displays)
        if (display.isPrimary) return display;
    if (!displays.empty()) return displays.front();
    return std::nullopt;
}

bool CaptureScene::isOwn(const WindowInfo& window) const {
    if (ownProcessID > 0) return window.processID == ownProcessID;
    return BundleIdentifierMatching::matches(window.bundleIdentifier, ownBundleIdentifier);
}

} // namespace vorn
