#pragma once

#include "VornCore/Color/ColorContrast.hpp"

#include <nlohmann/json_fwd.hpp>

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace vorn {

class JSONReader;

// The colour of the markup document: four 8-bit components of gamma-encoded sRGB with a
// straight (not premultiplied) alpha. Written "#RRGGBBAA" everywhere, alpha included also when
// opaque. A plain value: copy it, compare it, send it to any thread.
struct RGBAColor {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    std::uint8_t alpha = 0;

    constexpr RGBAColor() = default;
    constexpr RGBAColor(std::uint8_t red, std::uint8_t green, std::uint8_t blue, std::uint8_t alpha)
        : red(red), green(green), blue(blue), alpha(alpha) {}

    // 3, 4, 6 or 8 hexadecimal digits after an optional "#", with spaces and tabs (not line
    // breaks) allowed around them; 3 and 4 digits are doubled, 6 get an opaque alpha.
    static std::optional<RGBAColor> fromHex(std::string_view text);
    // What people and agents write: a hexadecimal colour, a name of namedColors() in any case
    // and with any spaces ("Light Gray" is looked up as "lightgray"), or rgb(r, g, b[, a]) /
    // rgba(…) with components 0...255 and an alpha 0...1.
    static std::optional<RGBAColor> fromLenientText(std::string_view text);
    // The colour names lenient input accepts, keyed by lower-case name.
    static const std::map<std::string, RGBAColor, std::less<>>& namedColors();

    // Components clamped into 0...1 and rounded to the nearest 8-bit value (halves up).
    static RGBAColor fromSRGB(const ColorContrast::SRGB& srgb, std::uint8_t alpha);

    // "#RRGGBBAA" in upper case; also the colour's text form in messages.
    std::string hex() const;
    std::string description() const { return hex(); }
    // Red, green, blue, alpha, each divided by 255.
    std::array<double, 4> components() const;
    ColorContrast::SRGB srgb() const;

    // Alpha never enters the contrast arithmetic.
    double relativeLuminance() const;
    double contrastRatio(const RGBAColor& other) const;
    // The same colour at an opacity clamped into 0...1.
    RGBAColor withAlpha(double opacity) const;
    // Painted over the background (whose alpha is ignored), on the encoded components; opaque.
    RGBAColor composited(const RGBAColor& background) const;
    // Moves the colour's lightness, keeping its hue and alpha, until its contrast against the
    // background reaches the target; black or white when no lightness does. A colour that
    // already reaches it comes back unchanged.
    RGBAColor fixingContrast(const RGBAColor& background, double target) const;
    // Opaque black or white, whichever reads better on this colour (white on a tie).
    RGBAColor blackOrWhite() const;

    bool operator==(const RGBAColor&) const = default;

    nlohmann::ordered_json toJSON() const;
    // A string of fromHex, or in lenient reading of fromLenientText; another string fails as
    // data corrupted with 'expected a color like "#FF3B30" or "#FF3B30CC", got "<text>"' (the
    // lenient reader also names the name and rgb forms).
    static RGBAColor fromJSON(const JSONReader& in);
};

std::ostream& operator<<(std::ostream& out, const RGBAColor& color);

// The colours the format names. A constant cannot share a name with a component in C++, so
// they live beside the type.
namespace RGBAColors {
inline constexpr RGBAColor red{255, 59, 48, 255};
inline constexpr RGBAColor yellow{255, 204, 0, 255};
inline constexpr RGBAColor blue{0, 122, 255, 255};
inline constexpr RGBAColor white{255, 255, 255, 255};
inline constexpr RGBAColor black{0, 0, 0, 255};
inline constexpr RGBAColor clear{0, 0, 0, 0};
} // namespace RGBAColors

} // namespace vorn

template <>
struct std::hash<vorn::RGBAColor> {
    std::size_t operator()(const vorn::RGBAColor& color) const noexcept;
};
