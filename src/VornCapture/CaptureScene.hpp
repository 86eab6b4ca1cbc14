#pragma once

#include "VornCapture/OwnWindows.hpp"
#include "VornCore/Capture/DisplayInfo.hpp"
#include "VornCore/Capture/WindowInfo.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vorn {

// What was on screen when the capture content was loaded: the displays, the windows front to
// back, and the app's own process and windows. A plain value; every plan reads one.
struct CaptureScene {
    std::vector<DisplayInfo> displays;
    std::vector<WindowInfo> windows; // front to back
    std::int32_t ownProcessID = 0;   // 0 or less: unknown
    std::optional<std::string> ownBundleIdentifier;
    OwnWindows ownWindows;

    bool operator==(const CaptureScene&) const = default;

    // The process of the frontmost normal on-screen window of another application.
    std::optional<std::int32_t> frontmostProcessID() const;
    // The bundle identifier of that window; absent when it has none (no further search).
    std::optional<std::string> frontmostBundleIdentifier() const;
    std::optional<DisplayInfo> display(std::uint32_t id) const;
    std::optional<WindowInfo> window(std::uint32_t id) const;
    // The display holding the largest part of the rectangle (the earlier on equal areas), else
    // the primary display, else the first; nothing without displays.
    std::optional<DisplayInfo> bestDisplay(const ScreenRect& rect) const;
    // By process when the own process is known, else by bundle identifier.
    bool isOwn(const WindowInfo& window) const;
};

} // namespace vorn
