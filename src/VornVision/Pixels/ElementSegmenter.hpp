#pragma once

#include "Platform/Image/Image.hpp"
#include "VornCore/Geometry/PixelPoint.hpp"
#include "VornCore/Geometry/PixelRect.hpp"

#include <cstdint>
#include <optional>
#include <vector>

namespace vorn {

// Finds on-screen elements (buttons, icons, text blocks, panels) in a captured image without
// accessibility information: pixels that differ from the backdrop are dilated into clusters.
// The point and rectangle questions segment only a window around them. Every operation clamps
// the scale (pixels per point) to 1...4, a scale that is not finite counting as 1. Pure
// functions; any thread may call them.
namespace ElementSegmenter {

struct Cluster {
    PixelRect box;                  // image bounds of its foreground pixels; zero when none
    std::int64_t pixels = 0;        // foreground pixels before dilation
    bool touchesWindowEdge = false; // reaches a window side inside the image: may go on beyond

    bool operator==(const Cluster&) const = default;
};

// The element under the point, or its container when that is at most 14 times its area;
// nothing when no element is near or the element is larger than the widened window.
std::optional<PixelRect> elementAt(const PixelPoint& point, const platform::Image& image,
                                   double scale);
// The element enclosing the rectangle, else the rectangle joined with what it covers, else the
// rectangle itself.
PixelRect elementAround(const PixelRect& rect, const platform::Image& image, double scale);
// Every element box of the image at least minimumPoints wide and high, in scan order;
// backdrop-sized panels (40 % of the image or more) are left out.
std::vector<PixelRect> elements(const platform::Image& image, double scale, double minimumPoints);

} // namespace ElementSegmenter

} // namespace vorn
