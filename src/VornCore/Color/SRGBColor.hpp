#pragma once

#include "VornCore/Color/ColorContrast.hpp"

#include <nlohmann/json_fwd.hpp>

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vorn {

class JSONReader;

// The colour value of the image tools: gamma-encoded sRGB and alpha, stored exactly as given
// (never clamped or rounded on the way in). Views that need in-range components say so and work
// on clamped(). A plain value: copy it, compare it, send it to any thread.
struct SRGBColor {
    double red = 0;
    double green = 0;
    double blue = 0;
    double alpha = 1;

    // Hue in degrees (0 ≤ h < 360), saturation and lightness as fractions 0...1.
    struct HSL {
        double h = 0;
        double s = 0;
        double l = 0;

        bool operator==(const HSL&) const = default;

        nlohmann::ordered_json toJSON() const;
        static HSL fromJSON(const JSONReader& in);
    };

    static const SRGBColor black;
    static const SRGBColor white;

    // Each of 0...255 divided by 255; out-of-range values are kept, not clamped.
    static SRGBColor fromRGB8(int red8, int green8, int blue8, int alpha8 = 255);
    // 0xRRGGBB; the top byte is ignored and alpha is 1.
    static SRGBColor fromHex(std::uint32_t rgb);
    // "#RGB", "#RRGGBB" or "#RRGGBBAA", the "#" optional, spaces and tabs around it allowed;
    // nothing when the text is not a hex colour.
    static std::optional<SRGBColor> fromHex(std::string_view text);
    // The triple clamped to 0...1; alpha as given.
    static SRGBColor fromContrast(const ColorContrast::SRGB& color, double alpha = 1);
    // Converted through OKLCH and clamped to 0...1; alpha as given.
    static SRGBColor fromOKLab(const ColorContrast::OKLab& color, double alpha = 1);
    // Gamma-encoded Display P3 converted to sRGB and clamped to 0...1; alpha as given.
    static SRGBColor fromDisplayP3(double red, double green, double blue, double alpha = 1);

    // Every component in 0...1; non-finite components (alpha included) become 0.
    SRGBColor clamped() const;
    // Red, green and blue as stored; alpha dropped.
    ColorContrast::SRGB contrast() const { return {red, green, blue}; }
    // 0...255 each, rounded half away from zero, from the stored components (NaN reads as 0).
    std::array<int, 3> rgb8() const;
    // "#RRGGBB" in upper case; alpha is never written.
    std::string hex() const;
    std::uint32_t hexValue() const;
    HSL hsl() const;
    ColorContrast::OKLab oklab() const;
    // A chroma under 0.0001 reports chroma and hue as 0, so greys read as greys.
    ColorContrast::OKLCH oklch() const;
    // Gamma-encoded Display P3 red, green and blue.
    ColorContrast::SRGB displayP3() const;
    double relativeLuminance() const;

    // WCAG ratio of the two clamped colours, 1...21 in either order; alpha is ignored.
    double contrastRatio(const SRGBColor& other) const;
    // APCA Lc of this colour as text on the background, both clamped.
    double apcaLc(const SRGBColor& background) const;
    // This colour at its own opacity over the background, which counts as opaque; clamped,
    // with alpha 1.
    SRGBColor composited(const SRGBColor& background) const;

    // Perceptual difference: the OKLab distance of the two clamped colours; alpha is ignored.
    static double deltaEOK(const SRGBColor& first, const SRGBColor& second);
    // Whether a Display P3 colour can be shown in sRGB, allowing ±0.002 for rounding.
    static bool isInSRGBGamut(double displayP3Red, double displayP3Green, double displayP3Blue);

    bool operator==(const SRGBColor&) const = default;

    nlohmann::ordered_json toJSON() const;
    static SRGBColor fromJSON(const JSONReader& in);
};

inline constexpr SRGBColor SRGBColor::black{0, 0, 0, 1};
inline constexpr SRGBColor SRGBColor::white{1, 1, 1, 1};

} // namespace vorn

template <>
struct std::hash<vorn::SRGBColor> {
    std::size_t operator()(const vorn::SRGBColor& color) const noexcept;
};

template <>
struct std::hash<vorn::SRGBColor::HSL> {
    std::size_t operator()(const vorn::SRGBColor::HSL& hsl) const noexcept;
};
