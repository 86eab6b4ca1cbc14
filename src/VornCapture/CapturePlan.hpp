#pragma once

#include "VornCapture/CaptureRequest.hpp"
#include "VornCapture/ExclusionPolicy.hpp"
#include "VornCore/Capture/CaptureTarget.hpp"
#include "VornCore/Capture/CleanDeskItem.hpp"
#include "VornCore/Capture/WindowInfo.hpp"
#include "VornCore/Geometry/PixelRect.hpp"
#include "VornCore/Geometry/PixelSize.hpp"
#include "VornCore/Geometry/ScreenRect.hpp"

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <variant>
#include <vector>

namespace vorn {

struct CaptureScene;

// The part of a composite that one display supplies.
struct DisplaySlice {
    std::uint32_t displayID = 0;
    ScreenRect displayFrame;
    double displayScale = 1;
    ScreenRect screenRect;      // global points on this display
    ScreenRect sourceRect;      // the same, relative to the display's top-left corner
    PixelSize capturePixelSize; // at the display's own scale
    PixelRect destination;      // on the canvas, in canvas pixels

    bool operator==(const DisplaySlice&) const = default;
};

// A capture composed from display slices, with the windows it leaves out.
struct CompositePlan {
    CaptureTarget target;
    ScreenRect screenRect;
    double scale = 1;
    PixelSize canvasSize;
    PixelSize outputSize;
    std::vector<DisplaySlice> slices; // scene display order
    ExclusionPolicy exclusion;
    std::optional<std::string> onlyBundleIdentifier{};
    std::optional<std::uint32_t> onlyWindowID{};
    std::vector<std::uint32_t> maskedWindowIDs{}; // planner's first, clean desk's after
    std::set<CleanDeskItem> cleanDesk{};
    std::optional<std::int32_t> frontmostProcessID{}; // only with clean desk applied

    bool operator==(const CompositePlan&) const = default;

    // Adds the windows clean desk hides over this plan's rectangle; nothing for no items.
    void applyCleanDesk(const std::set<CleanDeskItem>& items, const CaptureScene& scene);
    // One slice captured at exactly the canvas size.
    bool isSingleNativeSlice() const;
};

// A capture of one window by the system's window capture, with a composite to fall back on.
struct WindowCapturePlan {
    WindowInfo window;
    std::uint32_t displayID = 0;
    double scale = 1;
    PixelSize expectedPixelSize;
    WindowShadow shadow = WindowShadow::exclude;
    std::optional<std::int64_t> maxDimension;
    std::optional<CompositePlan> fallback; // leaves every other window out

    bool operator==(const WindowCapturePlan&) const = default;
};

using CapturePlan = std::variant<CompositePlan, WindowCapturePlan>;

} // namespace vorn
