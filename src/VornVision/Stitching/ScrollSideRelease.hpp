#pragma once

#include "VornCore/Geometry/PixelRange.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace vorn {

class LumaPlane;

// Finds where a static side bar ends across a frame: the vertical divider between the bar and
// the content, stepping over thin scroll-bar strips on the way.
namespace ScrollSideRule {

// Thin uniform vertical strips with the same background on both sides.
std::vector<PixelRange> scrollBars(const LumaPlane& plane, PixelRange columns, PixelRange rows);

struct Walk {
    std::optional<int> divider;
    std::vector<PixelRange> strips;
};
// From column `from` towards `to` (exclusive, either direction).
Walk walk(const LumaPlane& plane, int from, int to, PixelRange rows);

} // namespace ScrollSideRule

// Decides down to which output row a side bar taken from the first frame is still present, so
// that it stops being repeated where the page's own content takes over.
namespace ScrollSideRelease {

// Red, green, blue, alpha bytes with a row stride.
struct Bitmap {
    const std::uint8_t* bytes = nullptr;
    std::size_t bytesPerRow = 0;
    const std::uint8_t* pixel(std::int64_t x, std::int64_t y) const {
        return bytes + static_cast<std::size_t>(y) * bytesPerRow + 4 * static_cast<std::size_t>(x);
    }
};

// The divider column and its two neighbours, with their colours.
struct Edge {
    std::vector<int> columns;
    std::vector<std::array<std::uint8_t, 4>> colors;
};

// The output row (exclusive) where the side bar ends within `run`.
std::int64_t sidebarEnd(const Bitmap& output, const Bitmap& first, PixelRange firstRows,
                        PixelRange columns, const std::vector<PixelRange>& skipping,
                        const std::optional<Edge>& edge, PixelRange run, int maxGap);

} // namespace ScrollSideRelease

} // namespace vorn
