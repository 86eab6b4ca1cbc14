#include "VornCore/Color/ColorFormat.hpp"

#include "VornCore/Color/SRGBColor.hpp"

#include <fmt/format.h>

#include <cmath>

namespace vorn {
namespace {

// A fixed count of decimals with the trailing zeros dropped (0.500 → 0.5, 1.000 → 1), and
// never "-0": a tiny negative rounding residue must read as plain 0.
std::string number(double value, int decimals) {
    if (!std::isfinite(value)) return "0";
    // fmt, not printf: the text must not follow the user's locale.
    std::string text = fmt::format("{:.{}f}", value, decimals);
    if (text.find('.') != std::string::npos) {
        while (text.ends_with('0')) text.pop_back();
        if (text.ends_with('.')) text.pop_back();
    }
    return text == "-0" ? "0" : text;
}

} // namespace

std::string_view title(ColorFormat format) {
    switch (format) {
    case ColorFormat::hex:
        return "HEX";
    case ColorFormat::hexBare:
        return "HEX without #";
    case ColorFormat::rgb:
        return "rgb()";
    case ColorFormat::hsl:
        return "hsl()";
    case ColorFormat::oklch:
        return "oklch()";
    case ColorFormat::displayP3:
        return "Display P3";
    case ColorFormat::swiftUI:
        return "SwiftUI Color";
    case ColorFormat::nsColor:
        return "NSColor";
    }
    return {};
}

std::string string(ColorFormat format, const SRGBColor& color) {
    const SRGBColor c = color.clamped();
    switch (format) {
    case ColorFormat::hex:
        return c.hex();
    case ColorFormat::hexBare:
        return c.hex().substr(1);
    case ColorFormat::rgb: {
        const auto [r, g, b] = c.rgb8();
        return fmt::format("rgb({}, {}, {})", r, g, b);
    }
    case ColorFormat::hsl: {
        const auto hsl = c.hsl();
        return "hsl(" + number(hsl.h, 0) + ", " + number(hsl.s * 100, 0) + "%, " +
               number(hsl.l * 100, 0) + "%)";
    }
    case ColorFormat::oklch: {
        const auto lch = c.oklch(); // greys already report chroma and hue as 0
        return "oklch(" + number(lch.lightness * 100, 1) + "% " + number(lch.chroma, 3) + " " +
               number(lch.hue, 1) + ")";
    }
    case ColorFormat::displayP3: {
        const auto p3 = c.displayP3();
        return "color(display-p3 " + number(p3.red, 4) + " " + number(p3.green, 4) + " " +
               number(p3.blue, 4) + ")";
    }
    case ColorFormat::swiftUI:
        return "Color(red: " + number(c.red, 3) + ", green: " + number(c.green, 3) +
               ", blue: " + number(c.blue, 3) + ")";
    case ColorFormat::nsColor:
        return "NSColor(srgbRed: " + number(c.red, 3) + ", green: " + number(c.green, 3) +
               ", blue: " + number(c.blue, 3) + ", alpha: 1)";
    }
    return {};
}

} // namespace vorn
