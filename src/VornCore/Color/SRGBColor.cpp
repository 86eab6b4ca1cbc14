#include "VornCore/Color/SRGBColor.hpp"

#include "VornCore/Hashing.hpp"
#include "VornCore/JSON/JSONReader.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace vorn {
namespace {

// The Unicode space separators and the tab, UTF-8 encoded. Line breaks are deliberately not
// here: "#fff\n" is not a colour.
constexpr std::string_view blanks[] = {
    "\t",     " ",      "\u00A0", "\u1680", "\u2000", "\u2001", "\u2002", "\u2003", "\u2004",
    "\u2005", "\u2006", "\u2007", "\u2008", "\u2009", "\u200A", "\u202F", "\u205F", "\u3000",
};

std::string_view trimmedBlanks(std::string_view text) {
    for (bool trimmed = true; trimmed;) {
        trimmed = false;
        for (const std::string_view blank : blanks) {
            if (text.starts_with(blank)) {
                text.remove_prefix(blank.size());
                trimmed = true;
            }
            if (text.ends_with(blank)) {
                text.remove_suffix(blank.size());
                trimmed = true;
            }
        }
    }
    return text;
}

std::optional<int> hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return std::nullopt;
}

double clampedFinite(double value) {
    if (!std::isfinite(value)) return 0;
    if (value <= 0) return 0;
    if (value > 1) return 1;
    return value;
}

int byteOf(double component) {
    // NaN fails every comparison; it reads as 0 like the other views' clamp does.
    if (!(component > 0)) return 0;
    return static_cast<int>(std::round(std::min(component, 1.0) * 255));
}

double hueDegrees(double a, double b) {
    const double hue = std::atan2(b, a) * 180 / std::numbers::pi;
    return hue < 0 ? hue + 360 : hue;
}

} // namespace

SRGBColor SRGBColor::fromRGB8(int red8, int green8, int blue8, int alpha8) {
    return {red8 / 255.0, green8 / 255.0, blue8 / 255.0, alpha8 / 255.0};
}

SRGBColor SRGBColor::fromHex(std::uint32_t rgb) {
    return fromRGB8(static_cast<int>((rgb >> 16) & 0xFF), static_cast<int>((rgb >> 8) & 0xFF),
                    static_cast<int>(rgb & 0xFF), 255);
}

std::optional<SRGBColor> SRGBColor::fromHex(std::string_view text) {
    text = trimmedBlanks(text);
    if (text.starts_with('#')) text.remove_prefix(1);

    std::string digits;
    for (const char c : text) {
        if (!hexDigit(c)) return std::nullopt;
        digits += c;
        if (text.size() == 3) digits += c; // #f0a reads as #ff00aa
    }
    if (digits.size() != 6 && digits.size() != 8) return std::nullopt;

    const auto byteAt = [&digits](std::size_t index) {
        return *hexDigit(digits[2 * index]) * 16 + *hexDigit(digits[2 * index + 1]);
    };
    return fromRGB8(byteAt(0), byteAt(1), byteAt(2), digits.size() == 8 ? byteAt(3) : 255);
}

SRGBColor SRGBColor::fromContrast(const ColorContrast::SRGB& color, double alpha) {
    const auto inRange = color.clamped();
    return {inRange.red, inRange.green, inRange.blue, alpha};
}

SRGBColor SRGBColor::fromOKLab(const ColorContrast::OKLab& color, double alpha) {
    const ColorContrast::OKLCH lch{.lightness = color.l,
                                   .chroma = std::sqrt(color.a * color.a + color.b * color.b),
                                   .hue = hueDegrees(color.a, color.b)};
    return fromContrast(ColorContrast::srgb(lch), alpha);
}

SRGBColor SRGBColor::fromDisplayP3(double red, double green, double blue, double alpha) {
    return fromContrast(ColorContrast::srgbFromDisplayP3({red, green, blue}), alpha);
}

SRGBColor SRGBColor::clamped() const {
    return {clampedFinite(red), clampedFinite(green), clampedFinite(blue), clampedFinite(alpha)};
}

std::array<int, 3> SRGBColor::rgb8() const { return {byteOf(red), byteOf(green), byteOf(blue)}; }

std::string SRGBColor::hex() const {
    const auto [r, g, b] = rgb8();
    return fmt::format("#{:02X}{:02X}{:02X}", r, g, b);
}

std::uint32_t SRGBColor::hexValue() const {
    const auto [r, g, b] = rgb8();
    return static_cast<std::uint32_t>(r) << 16 | static_cast<std::uint32_t>(g) << 8 |
           static_cast<std::uint32_t>(b);
}

SRGBColor::HSL SRGBColor::hsl() const {
    const SRGBColor c = clamped();
    const double max = std::max({c.red, c.green, c.blue});
    const double min = std::min({c.red, c.green, c.blue});
    const double l = (max + min) / 2;
    const double d = max - min;
    if (d <= 1e-9) return {.h = 0, .s = 0, .l = l};

    const double s = std::min(d / (1 - std::fabs(2 * l - 1)), 1.0);
    double sector = 0;
    if (c.red == max)
        sector = std::fmod((c.green - c.blue) / d, 6);
    else if (c.green == max)
        sector = (c.blue - c.red) / d + 2;
    else
        sector = (c.red - c.green) / d + 4;
    double h = sector * 60;
    if (h < 0) h += 360;
    return {.h = h, .s = s, .l = l};
}

ColorContrast::OKLab SRGBColor::oklab() const { return ColorContrast::oklab(clamped().contrast()); }

ColorContrast::OKLCH SRGBColor::oklch() const {
    const auto lab = oklab();
    const double chroma = std::sqrt(lab.a * lab.a + lab.b * lab.b);
    if (chroma < 0.0001) return {.lightness = lab.l, .chroma = 0, .hue = 0};
    return {.lightness = lab.l, .chroma = chroma, .hue = hueDegrees(lab.a, lab.b)};
}

ColorContrast::SRGB SRGBColor::displayP3() const {
    return ColorContrast::displayP3(clamped().contrast());
}

double SRGBColor::relativeLuminance() const {
    return ColorContrast::relativeLuminance(clamped().contrast());
}

double SRGBColor::contrastRatio(const SRGBColor& other) const {
    return ColorContrast::ratio(relativeLuminance(), other.relativeLuminance());
}

double SRGBColor::apcaLc(const SRGBColor& background) const {
    return ColorContrast::apca(clamped().contrast(), background.clamped().contrast());
}

SRGBColor SRGBColor::composited(const SRGBColor& background) const {
    const double a = std::clamp(alpha, 0.0, 1.0);
    const auto mix = [a](double top, double bottom) { return top * a + bottom * (1 - a); };
    return SRGBColor{mix(red, background.red), mix(green, background.green),
                     mix(blue, background.blue), 1}
        .clamped();
}

double SRGBColor::deltaEOK(const SRGBColor& first, const SRGBColor& second) {
    return first.oklab().distance(second.oklab());
}

bool SRGBColor::isInSRGBGamut(double displayP3Red, double displayP3Green, double displayP3Blue) {
    const auto c = ColorContrast::srgbFromDisplayP3({displayP3Red, displayP3Green, displayP3Blue});
    const auto inside = [](double v) { return v >= -0.002 && v <= 1.002; };
    return inside(c.red) && inside(c.green) && inside(c.blue);
}

nlohmann::ordered_json SRGBColor::toJSON() const {
    return {{"red", red}, {"green", green}, {"blue", blue}, {"alpha", alpha}};
}

SRGBColor SRGBColor::fromJSON(const JSONReader& in) {
    return {.red = in.required<double>("red"),
            .green = in.required<double>("green"),
            .blue = in.required<double>("blue"),
            .alpha = in.required<double>("alpha")};
}

nlohmann::ordered_json SRGBColor::HSL::toJSON() const { return {{"h", h}, {"s", s}, {"l", l}}; }

SRGBColor::HSL SRGBColor::HSL::fromJSON(const JSONReader& in) {
    return {.h = in.required<double>("h"),
            .s = in.required<double>("s"),
            .l = in.required<double>("l")};
}

} // namespace vorn

std::size_t std::hash<vorn::SRGBColor>::operator()(const vorn::SRGBColor& c) const noexcept {
    return vorn::hashValues(c.red, c.green, c.blue, c.alpha);
}

std::size_t
std::hash<vorn::SRGBColor::HSL>::operator()(const vorn::SRGBColor::HSL& hsl) const noexcept {
    return vorn::hashValues(hsl.h, hsl.s, hsl.l);
}
