#pragma once

#include "Platform/Graphics/Color.hpp"
#include "Platform/Graphics/Geometry.hpp"

#include <vector>

namespace vorn::platform {

enum class LineCap { butt, round, square };
enum class LineJoin { miter, round, bevel };

// How a new drawing combines with what is below it. The separable and non-separable modes are
// the usual compositing blend modes; the Porter-Duff ones act as their names say; plusLighter
// adds the colours.
enum class BlendMode {
    normal,
    multiply,
    screen,
    overlay,
    darken,
    lighten,
    colorDodge,
    colorBurn,
    softLight,
    hardLight,
    difference,
    exclusion,
    hue,
    saturation,
    color,
    luminosity,
    clear,
    copy,
    sourceIn,
    sourceOut,
    sourceAtop,
    destinationOver,
    destinationIn,
    destinationOut,
    destinationAtop,
    xorMode,
    plusLighter,
};

// A dash: `lengths` alternate drawn and skipped, in user units; `phase` is how far into the
// pattern the stroke starts. No lengths (or only zeros) means a solid line.
struct LineDash {
    double phase = 0;
    std::vector<double> lengths;
    bool operator==(const LineDash&) const = default;
};

// A shadow cast by everything drawn while it is set. Offset and blur are in device pixels
// (y downwards), untouched by the current transform. A blur b spreads the shadow like a
// Gaussian of standard deviation b / 2; zero gives a hard shadow.
struct Shadow {
    double offsetX = 0;
    double offsetY = 0;
    double blur = 0;
    Color color = Color::sRGB(0, 0, 0, 1.0 / 3);
    bool operator==(const Shadow&) const = default;
};

// Colour stops along a gradient, `location` from 0 (start) to 1 (end), in increasing order.
struct GradientStop {
    double location = 0;
    Color color;
    bool operator==(const GradientStop&) const = default;
};

struct Gradient {
    std::vector<GradientStop> stops;
    bool operator==(const Gradient&) const = default;
};

// Whether a gradient paints beyond its start and end with the end colours (pad) or stops
// there (none).
enum class GradientExtend { none, pad };

} // namespace vorn::platform
