#pragma once

#include "VornCore/Capture/DisplayInfo.hpp"
#include "VornCore/Geometry/PixelSize.hpp"
#include "VornCore/Geometry/ScreenPoint.hpp"
#include "VornCore/Geometry/ScreenRect.hpp"

#include <cstdint>
#include <optional>
#include <vector>

namespace vorn {

// The pixel canvas of a rectangle across displays.
struct RegionCanvas {
    ScreenRect screenRect; // clipped to the displays' bounding box, widened to whole pixels
    double scale = 1;      // the largest backing scale among `displays`
    PixelSize pixelSize;
    std::vector<DisplayInfo> displays; // those overlapping the requested rectangle, in order

    bool operator==(const RegionCanvas&) const = default;
};

// From screen points to image pixels. Two areas overlap only when the overlap exceeds 1e-6
// points on both axes; rounding goes half away from zero. Pure, any thread.
namespace CaptureGeometry {

inline constexpr double overlapTolerance = 1e-6;

std::optional<ScreenRect> intersection(const ScreenRect& a, const ScreenRect& b);
// The bounding box, gaps included; nothing for an empty list.
std::optional<ScreenRect> unionOf(const std::vector<ScreenRect>& rects);
// Widened outwards to whole pixels, forgiving a millionth of a pixel.
ScreenRect pixelAligned(const ScreenRect& rect, double scale);
// length × scale rounded, at least 1.
std::int64_t pixels(double length, double scale);
PixelSize pixelSize(const ScreenRect& rect, double scale);
// Fitted to the longer side; unchanged without a maximum above 0. Never enlarges.
PixelSize fitted(const PixelSize& size, std::optional<std::int64_t> maxDimension);
// Finite origin, finite and strictly positive size.
bool isValid(const ScreenRect& rect);
std::optional<RegionCanvas> regionCanvas(const ScreenRect& rect,
                                         const std::vector<DisplayInfo>& displays);

} // namespace CaptureGeometry

// Where a window picture lies on screen. Pure, any thread.
namespace WindowImageGeometry {

// The global position of the picture's top-left pixel: the window's origin when the picture
// has the window's size, the content rectangle's origin when that matches, else centred.
ScreenPoint origin(const ScreenRect& windowFrame, const std::optional<ScreenRect>& contentRect,
                   const PixelSize& imagePixelSize, double scale);
// Below 90 % of the expected size on either axis.
bool isUndersized(const PixelSize& delivered, const PixelSize& expected);

} // namespace WindowImageGeometry

} // namespace vorn
