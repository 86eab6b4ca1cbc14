#include "VornDocument/Markup/ItemRotation.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace vorn::ItemRotation {

namespace {

// Sine and cosine of one angle, computed once for all the points a call turns.
struct Turn {
    double cosine;
    double sine;

    explicit Turn(double degrees)
        : cosine(std::cos(degrees * std::numbers::pi / 180)),
          sine(std::sin(degrees * std::numbers::pi / 180)) {}

    PixelPoint apply(const PixelPoint& point, const PixelPoint& center) const {
        const double dx = point.x - center.x;
        const double dy = point.y - center.y;
        return {center.x + dx * cosine - dy * sine, center.y + dx * sine + dy * cosine};
    }
};

std::array<PixelPoint, 4> unturnedCorners(const PixelRect& rect) {
    return {{{rect.minX(), rect.minY()},
             {rect.maxX(), rect.minY()},
             {rect.maxX(), rect.maxY()},
             {rect.minX(), rect.maxY()}}};
}

template <class Points>
PixelRect enclosing(const Points& points) {
    if (std::empty(points)) return {};
    double minX = points.begin()->x, maxX = minX;
    double minY = points.begin()->y, maxY = minY;
    for (const PixelPoint& point : points) {
        minX = std::min(minX, point.x);
        maxX = std::max(maxX, point.x);
        minY = std::min(minY, point.y);
        maxY = std::max(maxY, point.y);
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

} // namespace

bool turns(double degrees) { return std::isfinite(degrees) && std::fmod(degrees, 360) != 0; }

PixelPoint rotate(const PixelPoint& point, double degrees, const PixelPoint& center) {
    if (!turns(degrees)) return point;
    return Turn(degrees).apply(point, center);
}

std::array<PixelPoint, 4> corners(const PixelRect& rect, double degrees) {
    auto points = unturnedCorners(rect);
    if (!turns(degrees)) return points;
    const PixelPoint center{(rect.minX() + rect.maxX()) / 2, (rect.minY() + rect.maxY()) / 2};
    const Turn turn(degrees);
    for (PixelPoint& point : points) point = turn.apply(point, center);
    return points;
}

PixelRect bounds(const PixelRect& rect, double degrees) {
    if (!turns(degrees)) return rect;
    return enclosing(corners(rect, degrees));
}

PixelRect containingRect(const std::vector<PixelPoint>& points, double degrees,
                         const PixelPoint& center) {
    const bool back = turns(-degrees);
    const Turn turn(back ? -degrees : 0);
    double extentX = 0;
    double extentY = 0;
    for (const PixelPoint& point : points) {
        const PixelPoint own = back ? turn.apply(point, center) : point;
        extentX = std::max(extentX, std::abs(own.x - center.x));
        extentY = std::max(extentY, std::abs(own.y - center.y));
    }
    return {center.x - extentX, center.y - extentY, 2 * extentX, 2 * extentY};
}

Mapped mapping(const PixelRect& rect, double degrees,
               const std::function<PixelRect(const PixelRect&)>& transform) {
    if (!turns(degrees)) return {transform(rect), degrees};
    const PixelRect turnedBounds = bounds(rect, degrees);
    const auto own = unturnedCorners(rect);
    const auto turned = unturnedCorners(turnedBounds);
    std::vector<PixelPoint> all(own.begin(), own.end());
    all.insert(all.end(), turned.begin(), turned.end());
    const PixelRect area = enclosing(all);
    const PixelRect mapped = transform(area);
    if (mapped.width == area.width && mapped.height == area.height) {
        return {
            {rect.x + (mapped.x - area.x), rect.y + (mapped.y - area.y), rect.width, rect.height},
            degrees};
    }
    return {transform(turnedBounds), 0};
}

} // namespace vorn::ItemRotation
