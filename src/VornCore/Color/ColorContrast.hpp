#pragma once

#include "VornCore/Color/WCAGVerdict.hpp"

#include <cstddef>

// The colour mathematics of the system: the sRGB transfer curve, WCAG luminance, ratios and
// verdicts, APCA lightness contrast, OKLab and OKLCH, Display P3, gamut mapping and the search
// that moves a colour's lightness to a target contrast. Pure functions of plain values: any
// thread may call them, and none of them fails.
namespace vorn::ColorContrast {

// Three components, normally gamma-encoded sRGB in 0...1; the Display P3 conversions use the
// same triple for gamma-encoded Display P3.
struct SRGB {
    double red = 0;
    double green = 0;
    double blue = 0;

    static const SRGB white;
    static const SRGB black;

    // Within 0...1 allowing for rounding (±0.000001, bounds included).
    bool isInGamut() const;
    // Each component clamped to 0...1 (a value ≤ 0 becomes 0, a value > 1 becomes 1).
    SRGB clamped() const;

    bool operator==(const SRGB&) const = default;
};

inline constexpr SRGB SRGB::white{1, 1, 1};
inline constexpr SRGB SRGB::black{0, 0, 0};

struct OKLab {
    double l = 0; // lightness, 0 for black to 1 for white
    double a = 0;
    double b = 0;

    // Euclidean distance in OKLab: the perceptual colour difference.
    double distance(const OKLab& other) const;

    bool operator==(const OKLab&) const = default;
};

struct OKLCH {
    double lightness = 0;
    double chroma = 0;
    double hue = 0; // degrees, 0 ≤ hue < 360 as produced here

    bool operator==(const OKLCH&) const = default;
};

// The outcome of fix(): the colour, the ratio it reaches against the background, and whether
// it kept its hue (false when black or white had to stand in).
struct Fix {
    SRGB color;
    double ratio = 1;
    bool keptHue = true;

    bool operator==(const Fix&) const = default;
};

inline constexpr double textMinimum = 4.5;
inline constexpr double largeTextMinimum = 3;
inline constexpr double graphicMinimum = 3;

// The sRGB transfer curve: encoded component to linear light and back.
double linearized(double encoded);
double gammaEncoded(double linear);

// WCAG relative luminance of the decoded components; nothing is clamped.
double relativeLuminance(const SRGB& color);
// WCAG contrast ratio, 1...21 for in-range colours; the order of the arguments does not matter.
double ratio(const SRGB& first, const SRGB& second);
double ratio(double luminance, double otherLuminance);

bool isLargeText(double pixelSize, bool isBold);
// The ratio text of that size needs for level AA.
double textTarget(double pixelSize, bool isBold);
WCAGVerdict verdict(double ratio, bool large);

// Black or white, whichever contrasts more with the background; white on a tie.
SRGB blackOrWhite(const SRGB& background);
// The colour at the given opacity (clamped to 0...1) over the background; not clamped.
SRGB composite(const SRGB& color, double alpha, const SRGB& background);

// APCA lightness contrast Lc: positive for dark text on a lighter background, negative for
// light text on a darker one, 0 below the clip.
double apca(const SRGB& text, const SRGB& background);

OKLab oklab(double linearRed, double linearGreen, double linearBlue);
OKLab oklab(const SRGB& color);
// No cut-off for small chroma: a grey keeps whatever hue the rounding gives.
OKLCH oklch(const SRGB& color);
// Not clamped: the result may lie outside 0...1.
SRGB srgb(const OKLab& color);
SRGB srgb(const OKLCH& color);

// The colour of the given lightness with the OKLCH value's hue and as much of its chroma as
// sRGB can show, clamped to 0...1. The OKLCH value's own lightness is ignored.
SRGB inGamut(const OKLCH& color, double lightness);

// Moves the colour's lightness, keeping its hue, until it reaches the target ratio against the
// background; black or white when no lightness does. A colour that already meets the target
// comes back unchanged.
Fix fix(const SRGB& color, const SRGB& background, double target);

// The shorter way round the hue circle, 0...180 degrees.
double hueDistance(double firstHue, double secondHue);

// Gamma-encoded sRGB to gamma-encoded Display P3 and back. srgbFromDisplayP3 is not clamped:
// P3 colours outside sRGB give components below 0 or above 1.
SRGB displayP3(const SRGB& color);
SRGB srgbFromDisplayP3(const SRGB& displayP3);

} // namespace vorn::ColorContrast

template <>
struct std::hash<vorn::ColorContrast::SRGB> {
    std::size_t operator()(const vorn::ColorContrast::SRGB& color) const noexcept;
};

template <>
struct std::hash<vorn::ColorContrast::OKLab> {
    std::size_t operator()(const vorn::ColorContrast::OKLab& color) const noexcept;
};

template <>
struct std::hash<vorn::ColorContrast::OKLCH> {
    std::size_t operator()(const vorn::ColorContrast::OKLCH& color) const noexcept;
};

template <>
struct std::hash<vorn::ColorContrast::Fix> {
    std::size_t operator()(const vorn::ColorContrast::Fix& fix) const noexcept;
};
