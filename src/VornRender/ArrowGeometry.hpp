#pragma once

#include "Platform/Graphics/Path.hpp"
#include "VornDocument/Markup/ItemArrowHead.hpp"

#include <optional>

namespace vorn {

// The paths drawn for an arrow and the area they can touch, in render pixels. The shaft is
// stroked with the item's stroke (dashed through the dash layout), the outline (open heads and
// bars) with round caps and no dash, and the fill (filled heads and dots) filled and then
// stroked thinly to soften its corners. Pure geometry: cannot fail, any thread.
struct ArrowGeometry {
    platform::Path shaft;
    platform::Path fill;
    platform::Path outline;
    platform::Rect bounds; // stroke widths included

    ArrowGeometry(platform::Point from, platform::Point to, std::optional<platform::Point> control,
                  ItemArrowHead startHead, ItemArrowHead endHead, double thickness);

    // One length for both heads: heads never take more than 60 % of the chord together.
    static double headLength(double chord, int headCount, double thickness);
};

} // namespace vorn
