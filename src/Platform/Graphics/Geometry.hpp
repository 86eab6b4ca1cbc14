#pragma once

#include <optional>

namespace vorn::platform {

// Plain floating-point geometry for drawing. Coordinates have a top-left origin with y growing
// downwards, as the bitmaps and the screen have them.
struct Point {
    double x = 0;
    double y = 0;
    bool operator==(const Point&) const = default;
};

struct Size {
    double width = 0;
    double height = 0;
    bool operator==(const Size&) const = default;
};

// A rectangle from its top-left corner. A negative width or height is allowed on input; the
// accessors and operations below work on the standardised form.
struct Rect {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;

    bool operator==(const Rect&) const = default;

    double minX() const;
    double minY() const;
    double maxX() const;
    double maxY() const;
    double midX() const { return (minX() + maxX()) / 2; }
    double midY() const { return (minY() + maxY()) / 2; }
    Point center() const { return {midX(), midY()}; }
    // True when width or height is zero (or not a number).
    bool isEmpty() const;

    // The same rectangle with a non-negative width and height.
    Rect standardized() const;
    // Shrunk by dx on the left and right and dy on the top and bottom (grown when negative).
    Rect insetBy(double dx, double dy) const;
    Rect offsetBy(double dx, double dy) const;
    // The smallest rectangle holding both; an empty operand is ignored.
    Rect united(const Rect& other) const;
    // The common part; none when they do not overlap.
    std::optional<Rect> intersected(const Rect& other) const;
    // Grown outwards to whole numbers on every side.
    Rect integral() const;
    bool contains(Point point) const;
};

// The matrix [a b 0; c d 0; tx ty 1] acting on row vectors: x' = a x + c y + tx,
// y' = b x + d y + ty (the same convention as Cairo's cairo_matrix_t).
struct AffineTransform {
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    bool operator==(const AffineTransform&) const = default;

    static AffineTransform identity() { return {}; }
    static AffineTransform translation(double dx, double dy) { return {1, 0, 0, 1, dx, dy}; }
    static AffineTransform scale(double sx, double sy) { return {sx, 0, 0, sy, 0, 0}; }
    // Turns by `radians`; with y growing downwards a positive angle turns clockwise on screen.
    static AffineTransform rotation(double radians);

    // This transform followed by `then` (apply this first).
    AffineTransform concatenated(const AffineTransform& then) const;
    // None when the transform cannot be inverted.
    std::optional<AffineTransform> inverted() const;
    bool isIdentity() const { return *this == AffineTransform{}; }

    Point apply(Point point) const;
    // The bounding box of the transformed rectangle's four corners.
    Rect apply(const Rect& rect) const;
};

} // namespace vorn::platform
