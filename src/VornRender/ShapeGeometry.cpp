#include "VornRender/ShapeGeometry.hpp"

#include "VornRender/RenderConversions.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace vorn {

namespace {

int clampedCount(int count) { return std::clamp(count, 3, 100); }

double clampedInnerRatio(double ratio) {
    if (!std::isfinite(ratio)) return 0.5;
    return std::clamp(ratio, 0.01, 1.0);
}

std::vector<PixelPoint> toPixelPoints(const std::vector<platform::Point>& points) {
    std::vector<PixelPoint> out;
    out.reserve(points.size());
    for (const platform::Point& p : points) out.push_back({p.x, p.y});
    return out;
}

} // namespace

std::vector<platform::Point> ShapeGeometry::starVertices(int points, double innerRadius) {
    const int n = clampedCount(points);
    const double inner = clampedInnerRatio(innerRadius);
    std::vector<platform::Point> out;
    out.reserve(static_cast<std::size_t>(2 * n));
    for (int i = 0; i < 2 * n; ++i) {
        const double angle = i * 2 * std::numbers::pi / (2 * n) - std::numbers::pi / 2;
        const double r = i % 2 == 0 ? 1 : inner;
        out.push_back({r * std::cos(angle), r * std::sin(angle)});
    }
    return out;
}

std::vector<platform::Point> ShapeGeometry::polygonVertices(int sides) {
    const int n = clampedCount(sides);
    std::vector<platform::Point> out;
    out.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        const double angle = i * 2 * std::numbers::pi / n - std::numbers::pi / 2;
        out.push_back({std::cos(angle), std::sin(angle)});
    }
    return out;
}

std::vector<platform::Point> ShapeGeometry::fitted(const std::vector<platform::Point>& points,
                                                   const platform::Rect& rect) {
    if (points.empty()) return {};
    double minX = points[0].x, maxX = points[0].x, minY = points[0].y, maxY = points[0].y;
    for (const platform::Point& p : points) {
        minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
    }
    const platform::Rect target = rect.standardized();
    const double sx = maxX - minX > 0 ? target.width / (maxX - minX) : 1;
    const double sy = maxY - minY > 0 ? target.height / (maxY - minY) : 1;
    std::vector<platform::Point> out;
    out.reserve(points.size());
    for (const platform::Point& p : points)
        out.push_back({target.x + sx * (p.x - minX), target.y + sy * (p.y - minY)});
    return out;
}

platform::Path ShapeGeometry::closedPath(const std::vector<platform::Point>& points) {
    platform::Path path;
    if (points.empty()) return path;
    path.moveTo(points[0]);
    for (std::size_t i = 1; i < points.size(); ++i) path.lineTo(points[i]);
    path.closeSubpath();
    return path;
}

platform::Path ShapeGeometry::star(const platform::Rect& rect, int points, double innerRadius) {
    return closedPath(fitted(starVertices(points, innerRadius), rect));
}

platform::Path ShapeGeometry::polygon(const platform::Rect& rect, int sides) {
    return closedPath(fitted(polygonVertices(sides), rect));
}

std::vector<PixelPoint> ShapeOutline::star(const PixelRect& rect, int points, double innerRadius) {
    return toPixelPoints(ShapeGeometry::fitted(ShapeGeometry::starVertices(points, innerRadius),
                                               render::toRect(rect)));
}

std::vector<PixelPoint> ShapeOutline::polygon(const PixelRect& rect, int sides) {
    return toPixelPoints(
        ShapeGeometry::fitted(ShapeGeometry::polygonVertices(sides), render::toRect(rect)));
}

platform::Path SmoothPath::make(const std::vector<platform::Point>& p, double smoothing) {
    platform::Path path;
    if (p.empty()) return path;
    path.moveTo(p[0]);
    double t = 0;
    if (!std::isfinite(smoothing))
        t = 1.0 / 6;
    else if (smoothing > 1)
        t = 1.0 / 3;
    else if (smoothing > 0)
        t = smoothing / 3;
    const std::size_t n = p.size();
    if (n < 3 || !(t > 0)) {
        for (std::size_t i = 1; i < n; ++i) path.lineTo(p[i]);
        return path;
    }
    // The ends repeat, so the curve leaves the first point and reaches the last one along
    // their neighbouring chords.
    const auto at = [&](std::ptrdiff_t i) {
        return p[static_cast<std::size_t>(std::clamp<std::ptrdiff_t>(i, 0, std::ptrdiff_t(n) - 1))];
    };
    for (std::ptrdiff_t i = 0; i + 1 < std::ptrdiff_t(n); ++i) {
        const platform::Point a = at(i), b = at(i + 1), before = at(i - 1), after = at(i + 2);
        const platform::Point c1{a.x + t * (b.x - before.x), a.y + t * (b.y - before.y)};
        const platform::Point c2{b.x - t * (after.x - a.x), b.y - t * (after.y - a.y)};
        path.curveTo(c1, c2, b);
    }
    return path;
}

platform::AffineTransform turnAbout(double degrees, platform::Point center) {
    if (!render::turns(degrees)) return platform::AffineTransform::identity();
    return platform::AffineTransform::translation(-center.x, -center.y)
        .concatenated(platform::AffineTransform::rotation(degrees * std::numbers::pi / 180))
        .concatenated(platform::AffineTransform::translation(center.x, center.y));
}

platform::AffineTransform segmentTurn(double degrees, platform::Point from, platform::Point to) {
    return turnAbout(degrees, {(from.x + to.x) / 2, (from.y + to.y) / 2});
}

platform::Path applying(const platform::Path& path, const platform::AffineTransform& transform) {
    if (transform.isIdentity()) return path;
    return path.transformed(transform);
}

} // namespace vorn
