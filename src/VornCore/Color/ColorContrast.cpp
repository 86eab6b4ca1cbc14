#include "VornCore/Color/ColorContrast.hpp"

#include "VornCore/Hashing.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace vorn::ColorContrast {
namespace {

// Rounding in the conversions leaves in-gamut colours a hair outside 0...1.
constexpr double gamutTolerance = 0.000001;
constexpr double inverseGamma = 0.4166666666666667; // 1 / 2.4

double clampedComponent(double value) {
    if (value <= 0) return 0;
    if (value > 1) return 1;
    return value;
}

// Mirrors the curve through the origin, so P3 colours outside sRGB map to components below 0
// on the same shape as those above 1.
double signPreservingEncoded(double linear) {
    if (linear < -0.0031308) return -(1.055 * std::pow(-linear, inverseGamma) - 0.055);
    if (linear <= 0.0031308) return 12.92 * linear;
    return gammaEncoded(linear);
}

double hueDegrees(double a, double b) {
    const double hue = std::atan2(b, a) * 180 / std::numbers::pi;
    return hue < 0 ? hue + 360 : hue;
}

// APCA screen luminance: a plain 2.4 power, not the piecewise sRGB curve, with the soft clamp
// that keeps near-black text from reading as more contrast than the eye sees.
double apcaLuminance(const SRGB& color) {
    const auto channel = [](double c) { return std::pow(std::max(c, 0.0), 2.4); };
    const double y = 0.2126729 * channel(color.red) + 0.7151522 * channel(color.green) +
                     0.0721750 * channel(color.blue);
    constexpr double blackThreshold = 0.022;
    return y < blackThreshold ? y + std::pow(blackThreshold - y, 1.414) : y;
}

bool componentsInGamut(const SRGB& color) {
    const auto inside = [](double c) { return c >= -gamutTolerance && c <= 1 + gamutTolerance; };
    return inside(color.red) && inside(color.green) && inside(color.blue);
}

} // namespace

bool SRGB::isInGamut() const { return componentsInGamut(*this); }

SRGB SRGB::clamped() const {
    return {clampedComponent(red), clampedComponent(green), clampedComponent(blue)};
}

double OKLab::distance(const OKLab& other) const {
    const double dl = l - other.l;
    const double da = a - other.a;
    const double db = b - other.b;
    return std::sqrt(dl * dl + da * da + db * db);
}

double linearized(double encoded) {
    if (encoded <= 0.04045) return encoded / 12.92;
    return std::pow((encoded + 0.055) / 1.055, 2.4);
}

double gammaEncoded(double linear) {
    if (linear <= 0.0031308) return linear * 12.92;
    return 1.055 * std::pow(linear, inverseGamma) - 0.055;
}

double relativeLuminance(const SRGB& color) {
    return 0.2126 * linearized(color.red) + 0.7152 * linearized(color.green) +
           0.0722 * linearized(color.blue);
}

double ratio(const SRGB& first, const SRGB& second) {
    return ratio(relativeLuminance(first), relativeLuminance(second));
}

double ratio(double luminance, double otherLuminance) {
    return (std::max(luminance, otherLuminance) + 0.05) /
           (std::min(luminance, otherLuminance) + 0.05);
}

bool isLargeText(double pixelSize, bool isBold) {
    return pixelSize >= 24 || (isBold && pixelSize >= 18.66);
}

double textTarget(double pixelSize, bool isBold) {
    return isLargeText(pixelSize, isBold) ? largeTextMinimum : textMinimum;
}

WCAGVerdict verdict(double ratio, bool large) {
    return {.ratio = ratio,
            .large = large,
            .aa = ratio >= (large ? 3 : 4.5),
            .aaa = ratio >= (large ? 4.5 : 7)};
}

SRGB blackOrWhite(const SRGB& background) {
    const double y = relativeLuminance(background);
    const double againstBlack = ratio(y, 0);
    const double againstWhite = ratio(y, 1);
    return againstWhite >= againstBlack ? SRGB::white : SRGB::black;
}

SRGB composite(const SRGB& color, double alpha, const SRGB& background) {
    const double a = std::clamp(alpha, 0.0, 1.0);
    const auto mix = [a](double top, double bottom) { return top * a + bottom * (1 - a); };
    return {mix(color.red, background.red), mix(color.green, background.green),
            mix(color.blue, background.blue)};
}

double apca(const SRGB& text, const SRGB& background) {
    const double yText = apcaLuminance(text);
    const double yBackground = apcaLuminance(background);
    if (std::isnan(yText) || std::isnan(yBackground) || std::fabs(yBackground - yText) < 0.0005)
        return 0;
    constexpr double scale = 1.14;
    constexpr double clip = 0.1;
    constexpr double offset = 0.027;
    if (yText < yBackground) {
        const double s = (std::pow(yBackground, 0.56) - std::pow(yText, 0.57)) * scale;
        return s < clip ? 0 : (s - offset) * 100;
    }
    const double s = (std::pow(yBackground, 0.65) - std::pow(yText, 0.62)) * scale;
    return s > -clip ? 0 : (s + offset) * 100;
}

OKLab oklab(double linearRed, double linearGreen, double linearBlue) {
    const double l = std::cbrt(0.4122214708 * linearRed + 0.5363325363 * linearGreen +
                               0.0514459929 * linearBlue);
    const double m = std::cbrt(0.2119034982 * linearRed + 0.6806995451 * linearGreen +
                               0.1073969566 * linearBlue);
    const double s = std::cbrt(0.0883024619 * linearRed + 0.2817188376 * linearGreen +
                               0.6299787005 * linearBlue);
    return {.l = 0.2104542553 * l + 0.7936177850 * m - 0.0040720468 * s,
            .a = 1.9779984951 * l - 2.4285922050 * m + 0.4505937099 * s,
            .b = 0.0259040371 * l + 0.7827717662 * m - 0.8086757660 * s};
}

OKLab oklab(const SRGB& color) {
    return oklab(linearized(color.red), linearized(color.green), linearized(color.blue));
}

OKLCH oklch(const SRGB& color) {
    const OKLab lab = oklab(color);
    return {.lightness = lab.l,
            .chroma = std::sqrt(lab.a * lab.a + lab.b * lab.b),
            .hue = hueDegrees(lab.a, lab.b)};
}

SRGB srgb(const OKLab& color) {
    return srgb(OKLCH{.lightness = color.l,
                      .chroma = std::sqrt(color.a * color.a + color.b * color.b),
                      .hue = hueDegrees(color.a, color.b)});
}

SRGB srgb(const OKLCH& color) {
    const double radians = color.hue * std::numbers::pi / 180;
    const double a = color.chroma * std::cos(radians);
    const double b = color.chroma * std::sin(radians);
    const double l1 = color.lightness + 0.3963377774 * a + 0.2158037573 * b;
    const double m1 = color.lightness - 0.1055613458 * a - 0.0638541728 * b;
    const double s1 = color.lightness - 0.0894841775 * a - 1.2914855480 * b;
    const double l = std::pow(l1, 3); // an odd power: negative stays negative
    const double m = std::pow(m1, 3);
    const double s = std::pow(s1, 3);
    return {gammaEncoded(4.0767416621 * l - 3.3077115913 * m + 0.2309699292 * s),
            gammaEncoded(-1.2684380046 * l + 2.6097574011 * m - 0.3413193965 * s),
            gammaEncoded(-0.0041960863 * l - 0.7034186147 * m + 1.7076147010 * s)};
}

SRGB inGamut(const OKLCH& color, double lightness) {
    const auto at = [&](double chroma) {
        return srgb(OKLCH{.lightness = lightness, .chroma = chroma, .hue = color.hue});
    };
    SRGB result = at(color.chroma);
    if (!componentsInGamut(result)) {
        double low = 0;
        double high = color.chroma;
        for (int step = 0; step < 24; ++step) {
            const double mid = (low + high) / 2;
            if (componentsInGamut(at(mid)))
                low = mid;
            else
                high = mid;
        }
        result = at(low);
    }
    return result.clamped();
}

Fix fix(const SRGB& color, const SRGB& background, double target) {
    const double backgroundLuminance = relativeLuminance(background);
    const double initial = ratio(relativeLuminance(color), backgroundLuminance);
    if (target <= initial) return {.color = color, .ratio = initial, .keptHue = true};

    const OKLCH start = oklch(color);
    const auto ratioOf = [&](const SRGB& candidate) {
        return ratio(relativeLuminance(candidate), backgroundLuminance);
    };
    // On a light background darker colours gain the most contrast, so that way is tried first.
    const double ends[2] = {backgroundLuminance > 0.18 ? 0.0 : 1.0,
                            backgroundLuminance > 0.18 ? 1.0 : 0.0};
    for (const double end : ends) {
        if (ratioOf(inGamut(start, end)) < target) continue;
        double passing = end;
        double failing = start.lightness;
        for (int step = 0; step < 32; ++step) {
            const double mid = (passing + failing) / 2;
            if (target <= ratioOf(inGamut(start, mid)))
                passing = mid;
            else
                failing = mid;
        }
        const SRGB found = inGamut(start, passing);
        return {.color = found, .ratio = ratioOf(found), .keptHue = true};
    }
    const SRGB fallback = blackOrWhite(background);
    return {.color = fallback, .ratio = ratioOf(fallback), .keptHue = false};
}

double hueDistance(double firstHue, double secondHue) {
    const double d = std::fmod(std::fabs(firstHue - secondHue), 360);
    return d > 180 ? 360 - d : d;
}

SRGB displayP3(const SRGB& color) {
    const double r = linearized(color.red);
    const double g = linearized(color.green);
    const double b = linearized(color.blue);
    return {gammaEncoded(0.8224621209 * r + 0.1775378791 * g),
            gammaEncoded(0.0331941989 * r + 0.9668058011 * g),
            gammaEncoded(0.0170826307 * r + 0.0723974407 * g + 0.9105199286 * b)};
}

SRGB srgbFromDisplayP3(const SRGB& displayP3) {
    const double r = linearized(displayP3.red);
    const double g = linearized(displayP3.green);
    const double b = linearized(displayP3.blue);
    return {signPreservingEncoded(1.2249401763 * r - 0.2249401763 * g),
            signPreservingEncoded(-0.0420569547 * r + 1.0420569547 * g),
            signPreservingEncoded(-0.0196375546 * r - 0.0786360456 * g + 1.0982736001 * b)};
}

} // namespace vorn::ColorContrast

using namespace vorn::ColorContrast;

std::size_t std::hash<SRGB>::operator()(const SRGB& c) const noexcept {
    return vorn::hashValues(c.red, c.green, c.blue);
}

std::size_t std::hash<OKLab>::operator()(const OKLab& c) const noexcept {
    return vorn::hashValues(c.l, c.a, c.b);
}

std::size_t std::hash<OKLCH>::operator()(const OKLCH& c) const noexcept {
    return vorn::hashValues(c.lightness, c.chroma, c.hue);
}

std::size_t std::hash<Fix>::operator()(const Fix& f) const noexcept {
    return vorn::hashValues(f.color, f.ratio, f.keptHue);
}
