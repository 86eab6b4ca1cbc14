#pragma once

#include "Platform/Graphics/Geometry.hpp"

#include <array>
#include <optional>
#include <vector>

namespace vorn::platform {

// Which points a filled path covers when its outline crosses itself or nests.
enum class FillRule { winding, evenOdd };

// One step of a path: moveTo and lineTo use points[0]; quadCurveTo the control point in
// points[0] and the end in points[1]; curveTo two controls in points[0..1] and the end in
// points[2]; closeSubpath none.
struct PathElement {
    enum class Kind { moveTo, lineTo, quadCurveTo, curveTo, closeSubpath };
    Kind kind = Kind::moveTo;
    std::array<Point, 3> points{};

    bool operator==(const PathElement&) const = default;
    // How many of `points` this kind uses.
    int pointCount() const;
};

// An outline made of straight and curved segments: a plain value, cheap to copy and safe to
// share between threads. Quadratic curves are kept as quadratic elements; when a path is handed
// to the drawing library, which only knows cubic curves, each becomes the exact cubic with the
// same shape (controls at two thirds of the way from each end to the quadratic control), so
// walking a path read back from a context shows cubic elements in their place.
class Path {
public:
    Path() = default;

    static Path rect(const Rect& rect);
    static Path ellipse(const Rect& rect);
    static Path roundedRect(const Rect& rect, double cornerWidth, double cornerHeight);

    // A segment without a current point starts a new subpath at its end, as a moveTo would.
    void moveTo(Point point);
    void lineTo(Point point);
    void quadCurveTo(Point control, Point end);
    void curveTo(Point control1, Point control2, Point end);
    void closeSubpath();

    void addRect(const Rect& rect);
    // An ellipse filling `rect`, drawn clockwise on screen from its rightmost point with four
    // cubic curves.
    void addEllipse(const Rect& rect);
    // Corner sizes are clamped to half the rectangle's width and height; zero gives a plain
    // rectangle.
    void addRoundedRect(const Rect& rect, double cornerWidth, double cornerHeight);
    // An arc of the circle about `center`, angles in radians measured clockwise on screen from
    // the positive x axis; joined to the current point by a line when there is one.
    void addArc(Point center, double radius, double startAngle, double endAngle, bool clockwise);
    void addPath(const Path& other, const AffineTransform& transform = {});

    const std::vector<PathElement>& elements() const { return m_elements; }
    bool isEmpty() const { return m_elements.empty(); }
    std::optional<Point> currentPoint() const { return m_current; }

    Path transformed(const AffineTransform& transform) const;
    // The same outline with every quadratic element raised to its exact cubic.
    Path withCubicCurves() const;

    // The smallest rectangle holding every point of the outline (curve extremes included,
    // control points that lie off the curve not). Empty paths give the zero rectangle.
    Rect boundingBox() const;
    // The rectangle holding every point of every element, control points included.
    Rect controlPointBounds() const;

    // Whether the filled path covers `point`.
    bool contains(Point point, FillRule rule = FillRule::winding) const;

    bool operator==(const Path&) const = default;

private:
    void ensureStart(Point point);

    std::vector<PathElement> m_elements;
    std::optional<Point> m_current;
    std::optional<Point> m_subpathStart;
};

} // namespace vorn::platform
