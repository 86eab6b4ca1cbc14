#pragma once

#include "VornCore/Geometry/PixelPoint.hpp"
#include "VornCore/Geometry/PixelRect.hpp"

#include <functional>
#include <optional>
#include <vector>

namespace vorn {

// The rectangle geometry that keeps placed markup inside the canvas and off the text it
// annotates. Render pixels, top-left origin (above means a smaller y). A rectangle whose left
// or top edge is not finite counts as the null rectangle. Pure functions: any thread.
class AutoPlacement {
public:
    struct Move {
        double dx = 0;
        double dy = 0;
        bool operator==(const Move&) const = default;
    };

    struct Fit {
        Move offset;
        bool fits = true;
        bool operator==(const Fit&) const = default;
    };

    AutoPlacement() = delete;

    // The move that brings the rectangle inside the bounds (its left or top edge onto theirs
    // when it is too large), and whether it fits there (0.01 pixel of tolerance).
    static Fit fit(const PixelRect& rect, const PixelRect& bounds);
    // The parts of the rectangle outside the hole: the band above, the band below, then the
    // pieces left and right as tall as the overlap.
    static std::vector<PixelRect> subtracting(const PixelRect& hole, const PixelRect& rect);
    // The obstacles near the area, with the excluded rectangles cut out and slivers of half a
    // pixel or less dropped.
    static std::vector<PixelRect> obstacles(const std::vector<PixelRect>& candidates,
                                            const PixelRect& area,
                                            const std::vector<PixelRect>& excluding);
    // Whether the convex polygon overlaps the rectangle by more than the tolerance on every
    // separating axis.
    static bool convexPolygon(const std::vector<PixelPoint>& polygon, const PixelRect& rect,
                              double tolerance);
    // The four corners of a straight stroke's outline.
    static std::vector<PixelPoint> strokeOutline(PixelPoint from, PixelPoint to, double halfWidth);
    // Eight points around the rectangle at the gap: the four side centres, then the corners.
    static std::vector<PixelPoint> edgeCandidates(const PixelRect& rect, double gap);
    // The smallest acceptable move of the rectangle within the radius, preferring upward, then
    // leftward moves among equally short ones; nothing when none is acceptable.
    static std::optional<Move> clearSpot(const PixelRect& rect,
                                         const std::vector<PixelRect>& obstacles,
                                         const std::optional<PixelRect>& bounds, double radius,
                                         const std::function<bool(const Move&)>& isClear = {});

    // Helpers shared with the cover check.
    static bool isNull(const PixelRect& rect);
    static PixelRect standardized(const PixelRect& rect);
    // The common part, touching edges included (zero width or height); none when apart.
    static std::optional<PixelRect> intersection(const PixelRect& a, const PixelRect& b);
    static bool intersects(const PixelRect& a, const PixelRect& b);
};

} // namespace vorn
