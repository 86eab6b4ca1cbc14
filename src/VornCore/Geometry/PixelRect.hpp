#pragma once

#include "VornCore/Geometry/PixelSize.hpp"

#include <nlohmann/json_fwd.hpp>

#include <cstddef>
#include <functional>
#include <optional>

namespace vorn {

class JSONReader;

// A rectangle in one image's pixels, fractional edges allowed. Stored exactly as given: a
// negative width or height is kept, and every operation reads the rectangle through its
// edges, so such a rectangle behaves like the same area with positive sizes.
struct PixelRect {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;

    bool operator==(const PixelRect&) const = default;

    double minX() const;
    double maxX() const;
    double minY() const;
    double maxY() const;

    double area() const;
    // True for a zero, infinite or NaN area; a negative size alone does not make it empty.
    bool isEmpty() const;

    // The part inside an image of the given size, present only with a positive width and
    // height: a rectangle outside the image, touching only its edge, or an image with a side
    // of zero or less gives none.
    std::optional<PixelRect> clamped(const PixelSize& imageSize) const;
    // The smallest rectangle with whole-pixel edges that covers this one.
    PixelRect integral() const;
    // The overlap, present only with a positive width and height: rectangles that merely
    // touch do not intersect.
    std::optional<PixelRect> intersection(const PixelRect& other) const;
    // The smallest rectangle covering both; an empty rectangle still stretches it.
    PixelRect merged(const PixelRect& other) const;
    // Intersection area over union area, in 0...1; touching or disjoint rectangles give 0.
    double overlapRatio(const PixelRect& other) const;
    // Grown by the amount on every side (shrunk when negative); sizes may end up negative.
    PixelRect outset(double amount) const;
    // Whether the other rectangle lies wholly inside this one, edges included.
    bool encloses(const PixelRect& other) const;

    nlohmann::ordered_json toJSON() const;
    static PixelRect fromJSON(const JSONReader& in);
};

} // namespace vorn

template <>
struct std::hash<vorn::PixelRect> {
    std::size_t operator()(const vorn::PixelRect& rect) const noexcept;
};
