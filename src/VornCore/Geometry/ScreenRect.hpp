#pragma once

#include "VornCore/Geometry/ScreenPoint.hpp"

#include <nlohmann/json_fwd.hpp>

#include <cstddef>
#include <functional>
#include <optional>

namespace vorn {

class JSONReader;

// A rectangle in global screen points (top-left origin, y downwards). Stored exactly as given:
// a negative width or height is kept, and every operation reads the rectangle through its
// edges, so such a rectangle behaves like the same area with positive sizes. Only `origin`
// and the stored fields themselves report the raw corner.
struct ScreenRect {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;

    static const ScreenRect zero;

    static ScreenRect withOrigin(const ScreenPoint& origin, double width, double height) {
        return {origin.x, origin.y, width, height};
    }

    bool operator==(const ScreenRect&) const = default;

    ScreenPoint origin() const { return {x, y}; }

    double minX() const;
    double maxX() const;
    double minY() const;
    double maxY() const;
    double midX() const { return (minX() + maxX()) * 0.5; }
    double midY() const { return (minY() + maxY()) * 0.5; }
    ScreenPoint center() const { return {midX(), midY()}; }

    double area() const;
    // True for a zero, infinite or NaN area; a negative size alone does not make it empty.
    bool isEmpty() const;
    ScreenRect standardized() const;

    // Half-open: the left and top edges belong to the rectangle, the right and bottom do not.
    bool contains(const ScreenPoint& point) const;
    // The overlap, present only with a positive width and height: rectangles that merely
    // touch do not intersect.
    std::optional<ScreenRect> intersection(const ScreenRect& other) const;
    bool intersects(const ScreenRect& other) const { return intersection(other).has_value(); }
    // The smallest rectangle covering both; an empty rectangle still stretches it.
    ScreenRect unionWith(const ScreenRect& other) const;
    // Moves the stored corner; sizes stay as stored.
    ScreenRect offsetBy(double dx, double dy) const { return {x + dx, y + dy, width, height}; }

    // The flip to and from AppKit's bottom-left screen space, with the primary display's
    // height in points. Reading an AppKit rectangle standardises it first; the AppKit
    // rectangle travels as a ScreenRect holding AppKit coordinates.
    static ScreenRect fromAppKitRect(const ScreenRect& appKitRect, double primaryDisplayHeight);
    ScreenRect appKitRect(double primaryDisplayHeight) const;

    nlohmann::ordered_json toJSON() const;
    static ScreenRect fromJSON(const JSONReader& in);
};

inline constexpr ScreenRect ScreenRect::zero{0, 0, 0, 0};

} // namespace vorn

template <>
struct std::hash<vorn::ScreenRect> {
    std::size_t operator()(const vorn::ScreenRect& rect) const noexcept;
};
