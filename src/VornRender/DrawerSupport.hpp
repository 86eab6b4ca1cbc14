#pragma once

// Small helpers shared by the item drawers. Not part of the renderer's interface.

#include "Platform/Graphics/Geometry.hpp"
#include "Platform/Graphics/Path.hpp"
#include "VornCore/Geometry/PixelPoint.hpp"
#include "VornCore/Geometry/PixelRect.hpp"
#include "VornDocument/Markup/Position.hpp"
#include "VornDocument/Markup/ResolvedStyle.hpp"
#include "VornRender/RenderConversions.hpp"

#include <algorithm>
#include <cmath>
#include <optional>

namespace vorn::render {

inline platform::Point toPoint(const PixelPoint& point) { return {point.x, point.y}; }
inline PixelPoint toPixelPoint(const platform::Point& point) { return {point.x, point.y}; }

inline bool isFinite(const platform::Point& point) {
    return std::isfinite(point.x) && std::isfinite(point.y);
}

// Reported bounds: absent when the rectangle came out null or infinite.
inline std::optional<PixelRect> reportedBounds(const platform::Rect& rect) {
    if (!std::isfinite(rect.x) || !std::isfinite(rect.y) || !std::isfinite(rect.width) ||
        !std::isfinite(rect.height))
        return std::nullopt;
    return toPixelRect(rect);
}

// The rectangle two points span, origin at the smaller coordinates.
inline platform::Rect spanned(platform::Point a, platform::Point b) {
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
}

inline double distance(platform::Point a, platform::Point b) {
    return std::hypot(b.x - a.x, b.y - a.y);
}

// Grown by `amount` on every side (shrunk when negative).
inline platform::Rect outset(const platform::Rect& rect, double amount) {
    const platform::Rect r = rect.standardized();
    return {r.x - amount, r.y - amount, r.width + 2 * amount, r.height + 2 * amount};
}

// The smallest rectangle holding both, zero-size ones included (unlike Rect::united).
inline platform::Rect joined(const platform::Rect& a, const platform::Rect& b) {
    const double minX = std::min(a.minX(), b.minX()), minY = std::min(a.minY(), b.minY());
    return {minX, minY, std::max(a.maxX(), b.maxX()) - minX, std::max(a.maxY(), b.maxY()) - minY};
}

// The square of side 2r about a point, or the circle's bounding box.
inline platform::Rect around(platform::Point center, double radius) {
    return {center.x - radius, center.y - radius, 2 * radius, 2 * radius};
}

// A rectangle usable as a target: not null, finite origin.
inline std::optional<PixelRect> usableTarget(const platform::Rect& rect) {
    if (!std::isfinite(rect.x) || !std::isfinite(rect.y) || !std::isfinite(rect.width) ||
        !std::isfinite(rect.height))
        return std::nullopt;
    return toPixelRect(rect);
}

// The anchor offset of an anchored position, if it has one.
inline std::optional<PixelPoint> anchorOffset(const Position& position) {
    if (const auto* anchored = std::get_if<Position::Anchored>(&position.value()))
        return anchored->offset;
    return std::nullopt;
}

} // namespace vorn::render
