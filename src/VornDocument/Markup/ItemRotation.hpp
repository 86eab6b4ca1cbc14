#pragma once

#include "VornCore/Geometry/PixelPoint.hpp"
#include "VornCore/Geometry/PixelRect.hpp"

#include <array>
#include <functional>
#include <vector>

// The turn of a markup item, shared by everything that draws, hit-tests or edits turned items.
// Angles are degrees; positive turns clockwise on screen (image pixels, y downwards). An angle
// turns only when it is finite and not a whole multiple of 360; every operation tests that
// first and does no trigonometry otherwise, so unturned items never pick up rounding errors.
// Rectangles of negative width or height are read through their edges. All functions are pure.
namespace vorn::ItemRotation {

// Whether the angle turns anything: finite and not a whole multiple of 360.
bool turns(double degrees);

// The point turned about the centre, or the point itself when the angle does not turn.
PixelPoint rotate(const PixelPoint& point, double degrees, const PixelPoint& center);

// The corners of the standardised rectangle, top-left, top-right, bottom-right, bottom-left,
// each turned about the rectangle's centre.
std::array<PixelPoint, 4> corners(const PixelRect& rect, double degrees);

// The axis-aligned box of the turned corners; the rectangle exactly as given when the angle does
// not turn.
PixelRect bounds(const PixelRect& rect, double degrees);

// The smallest rectangle centred on the centre that, turned by the angle about it, covers every
// point. No points give the zero-size rectangle at the centre.
PixelRect containingRect(const std::vector<PixelPoint>& points, double degrees,
                         const PixelPoint& center);

// Where a turned item's rectangle and turn end up after its geometry goes through a rectangle
// transform.
struct Mapped {
    PixelRect rect;
    double degrees = 0;

    bool operator==(const Mapped&) const = default;
};

// A transform that only moves the item's area keeps the turn and the rectangle's size; one
// that scales or reshapes it cannot carry a turned rectangle, so the turn is folded into the
// geometry: the result is the unturned rectangle over the mapped turned bounds. The transform
// is called once or twice and not kept.
Mapped mapping(const PixelRect& rect, double degrees,
               const std::function<PixelRect(const PixelRect&)>& transform);

} // namespace vorn::ItemRotation
