#pragma once

#include "Platform/Graphics/Geometry.hpp"
#include "Platform/Graphics/Path.hpp"
#include "VornCore/Geometry/PixelPoint.hpp"
#include "VornCore/Geometry/PixelRect.hpp"

#include <vector>

namespace vorn {

// Outlines of stars and regular polygons as points, for callers outside the renderer (the
// editor tests clicks against exactly the outline the renderer draws). Pure functions.
namespace ShapeOutline {
// 2n vertices, outer and inner alternating clockwise from the tip straight up; n is clamped
// to 3…100 and the inner ratio to 0.01…1 (0.5 when not finite).
std::vector<PixelPoint> star(const PixelRect& rect, int points, double innerRadius);
// n vertices clockwise from the one straight up; n is clamped to 3…100.
std::vector<PixelPoint> polygon(const PixelRect& rect, int sides);
} // namespace ShapeOutline

// The same outlines as paths, with the point fitting and closing they are built from.
namespace ShapeGeometry {
platform::Path star(const platform::Rect& rect, int points, double innerRadius);
platform::Path polygon(const platform::Rect& rect, int sides);
// Stretches the points per axis so that their bounding box fills the rectangle; an axis on
// which the points do not spread keeps its offsets.
std::vector<platform::Point> fitted(const std::vector<platform::Point>& points,
                                    const platform::Rect& rect);
platform::Path closedPath(const std::vector<platform::Point>& points);
// The vertices before fitting, on the unit circle; exposed for the outline functions.
std::vector<platform::Point> starVertices(int points, double innerRadius);
std::vector<platform::Point> polygonVertices(int sides);
} // namespace ShapeGeometry

// A freehand stroke through every point: a clamped Catmull–Rom spline of cubic curves.
namespace SmoothPath {
// Smoothing 0…1 (above 1 counts as 1, not finite as 0.5); 0 or fewer than 3 points give the
// polyline.
platform::Path make(const std::vector<platform::Point>& points, double smoothing);
} // namespace SmoothPath

// The turn of a two-point item by `degrees` about the midpoint of its ends; the identity for
// an angle that is not finite or a whole multiple of 360.
platform::AffineTransform segmentTurn(double degrees, platform::Point from, platform::Point to);

// The turn of a rectangle-based item about the rectangle's centre, same rules.
platform::AffineTransform turnAbout(double degrees, platform::Point center);

// The path under the transform; the path itself for the identity.
platform::Path applying(const platform::Path& path, const platform::AffineTransform& transform);

} // namespace vorn
