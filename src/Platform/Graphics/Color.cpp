#include "Platform/Graphics/Color.hpp"

#include <array>
#include <cmath>

namespace vorn::platform {

namespace {

using Vector = std::array<double, 3>;
using Matrix = std::array<Vector, 3>;

// Linear-light conversions between the two RGB spaces (both D65, so no white adaptation).
constexpr Matrix sRGBToP3{{{0.8224621, 0.1775380, 0.0000000},
                           {0.0331941, 0.9668058, 0.0000000},
                           {0.0170827, 0.0723974, 0.9105199}}};
constexpr Matrix p3ToSRGB{{{1.2249401, -0.2249404, 0.0000000},
                           {-0.0420569, 1.0420571, 0.0000000},
                           {-0.0196376, -0.0786361, 1.0982735}}};
// The luminance row of each space's RGB-to-XYZ matrix.
constexpr Vector sRGBLuminance{0.2126390, 0.7151687, 0.0721923};
constexpr Vector p3Luminance{0.2289746, 0.6917385, 0.0792869};

// The sRGB curve, mirrored for negative values so that extended-range colours survive.
double decode(double v) {
    const double a = std::abs(v);
    const double linear = a <= 0.04045 ? a / 12.92 : std::pow((a + 0.055) / 1.055, 2.4);
    return std::copysign(linear, v);
}

double encode(double v) {
    const double a = std::abs(v);
    const double curved = a <= 0.0031308 ? a * 12.92 : 1.055 * std::pow(a, 1 / 2.4) - 0.055;
    return std::copysign(curved, v);
}

Vector multiply(const Matrix& m, const Vector& v) {
    return {m[0][0] * v[0] + m[0][1] * v[1] + m[0][2] * v[2],
            m[1][0] * v[0] + m[1][1] * v[1] + m[1][2] * v[2],
            m[2][0] * v[0] + m[2][1] * v[1] + m[2][2] * v[2]};
}

} // namespace

Color Color::converted(ColorSpaceName target) const {
    if (target == space) return *this;
    if (space == ColorSpaceName::deviceGrey) {
        // A grey level keeps its look in either RGB space: equal components are the same
        // neutral in both, since they share the curve and the white point.
        return {red, red, red, alpha, target};
    }
    const Vector linear{decode(red), decode(green), decode(blue)};
    if (target == ColorSpaceName::deviceGrey) {
        const Vector& weights = space == ColorSpaceName::sRGB ? sRGBLuminance : p3Luminance;
        const double level =
            encode(weights[0] * linear[0] + weights[1] * linear[1] + weights[2] * linear[2]);
        return {level, level, level, alpha, target};
    }
    const Vector out = multiply(target == ColorSpaceName::displayP3 ? sRGBToP3 : p3ToSRGB, linear);
    return {encode(out[0]), encode(out[1]), encode(out[2]), alpha, target};
}

bool isWideGamut(ColorSpaceName space) { return space == ColorSpaceName::displayP3; }

} // namespace vorn::platform
