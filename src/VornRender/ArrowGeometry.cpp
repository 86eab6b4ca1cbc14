#include "VornRender/ArrowGeometry.hpp"

#include <algorithm>
#include <cmath>

namespace vorn {

namespace {

using platform::Path;
using platform::Point;
using platform::Rect;

constexpr double degenerate = 1e-9;

Point along(Point p, double a, Point d) { return {p.x + a * d.x, p.y + a * d.y}; }
Point plus(Point p, double a, Point d, double b, Point n) {
    return {p.x + a * d.x + b * n.x, p.y + a * d.y + b * n.y};
}

std::optional<Point> unit(Point from, Point to) {
    const double dx = to.x - from.x, dy = to.y - from.y;
    const double length = std::hypot(dx, dy);
    if (length <= degenerate) return std::nullopt;
    return Point{dx / length, dy / length};
}

// Adds one head at tip p pointing along d; returns where the shaft should end on that side.
Point addHead(ItemArrowHead head, Point p, Point d, double headLength, double t, Path& fill,
              Path& outline) {
    const Point n{-d.y, d.x};
    const double h = headLength;
    switch (head) {
    case ItemArrowHead::none:
        return p;
    case ItemArrowHead::open:
        outline.moveTo(plus(p, -0.9 * h, d, 0.6 * h, n));
        outline.lineTo(p);
        outline.lineTo(plus(p, -0.9 * h, d, -0.6 * h, n));
        return along(p, -0.5 * t, d);
    case ItemArrowHead::filled:
        fill.moveTo(p);
        fill.lineTo(plus(p, -h, d, 0.62 * h, n));
        fill.lineTo(along(p, -0.78 * h, d));
        fill.lineTo(plus(p, -h, d, -0.62 * h, n));
        fill.closeSubpath();
        return along(p, -0.7 * h, d);
    case ItemArrowHead::dot: {
        const double r = std::max(1.5 * t, 0.5 * t + 3);
        fill.addEllipse({p.x - r, p.y - r, 2 * r, 2 * r});
        return p;
    }
    case ItemArrowHead::bar:
        outline.moveTo(along(p, 0.6 * h, n));
        outline.lineTo(along(p, -0.6 * h, n));
        return p;
    }
    return p;
}

} // namespace

double ArrowGeometry::headLength(double chord, int headCount, double thickness) {
    const double base = std::max(3.4 * thickness, 2 * thickness + 10);
    if (chord > 0 && headCount >= 1 && 0.6 * chord < base * headCount)
        return 0.6 * chord / headCount;
    return base;
}

ArrowGeometry::ArrowGeometry(Point from, Point to, std::optional<Point> control,
                             ItemArrowHead startHead, ItemArrowHead endHead, double thickness) {
    const double t = thickness;
    const double chord = std::hypot(to.x - from.x, to.y - from.y);
    const int count = (startHead != ItemArrowHead::none) + (endHead != ItemArrowHead::none);
    const double h = headLength(chord, count, t);

    const Point u =
        unit(control.value_or(from), to)
            .value_or(chord > degenerate ? Point{(to.x - from.x) / chord, (to.y - from.y) / chord}
                                         : Point{1, 0});
    const Point s = unit(control.value_or(to), from).value_or(Point{-u.x, -u.y});

    const Point end = addHead(endHead, to, u, h, t, fill, outline);
    const Point start = addHead(startHead, from, s, h, t, fill, outline);

    shaft.moveTo(start);
    if (control)
        shaft.quadCurveTo(*control, end);
    else
        shaft.lineTo(end);

    bounds = shaft.boundingBox().insetBy(-t / 2, -t / 2);
    if (!fill.isEmpty()) bounds = bounds.united(fill.boundingBox().insetBy(-0.15 * t, -0.15 * t));
    if (!outline.isEmpty()) bounds = bounds.united(outline.boundingBox().insetBy(-t / 2, -t / 2));
}

} // namespace vorn
