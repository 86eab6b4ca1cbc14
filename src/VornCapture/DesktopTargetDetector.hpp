#pragma once

#include "VornCore/Capture/CleanDeskItem.hpp"
#include "VornCore/Capture/DisplayInfo.hpp"
#include "VornCore/Capture/WindowInfo.hpp"
#include "VornCore/Geometry/ScreenRect.hpp"

#include <cstdint>
#include <optional>
#include <set>
#include <vector>

namespace vorn {

// Whether the thing being captured is the desktop itself, whose icons and widgets clean desk
// must then leave alone. Pure, any thread; asked on every selection event, so the area test
// computes the exact covered area only when the plain sum cannot decide.
namespace DesktopTargetDetector {

// The share of an area's on-display surface that ordinary windows must leave free.
inline constexpr double desktopShare = 0.8;

// Desktop icons and widgets. Built once, safely on first use.
const std::set<CleanDeskItem>& keptForDesktop();

// The items still to hide: all of them, or without keptForDesktop when the desktop is the target.
std::set<CleanDeskItem> items(const std::set<CleanDeskItem>& items, bool desktopIsTarget);

// A window below the normal layer owned by the desktop's file manager.
bool isDesktopTarget(const WindowInfo& window);
// Whether ordinary windows of other processes cover at most a fifth of the area's part that
// lies on displays; an area on no display is not the desktop.
bool isDesktopTarget(const ScreenRect& area, const std::vector<WindowInfo>& windows,
                     const std::vector<DisplayInfo>& displays, std::int32_t ownProcessID);
// The window test when a window is given, else the area test.
bool isDesktopTarget(const std::optional<WindowInfo>& window, const ScreenRect& area,
                     const std::vector<WindowInfo>& windows,
                     const std::vector<DisplayInfo>& displays, std::int32_t ownProcessID);
// Whether the union of the rectangles covers more than `threshold` square points.
bool unionExceeds(const std::vector<ScreenRect>& rects, double threshold);

} // namespace DesktopTargetDetector

} // namespace vorn
