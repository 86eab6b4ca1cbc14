#pragma once

#include "VornCore/JSON/RawValues.hpp"

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace vorn {

struct SRGBColor;

// The ways a colour is written as text for a person or an agent to copy. Agents name them by
// their raw values.
enum class ColorFormat { hex, hexBare, rgb, hsl, oklch, displayP3, swiftUI, nsColor };

// Declaration order, which is also the order menus list them in.
inline constexpr RawValueTable<ColorFormat, 8> colorFormatRawValues{{
    {ColorFormat::hex, "hex"},
    {ColorFormat::hexBare, "hex_bare"},
    {ColorFormat::rgb, "rgb"},
    {ColorFormat::hsl, "hsl"},
    {ColorFormat::oklch, "oklch"},
    {ColorFormat::displayP3, "display_p3"},
    {ColorFormat::swiftUI, "swiftui"},
    {ColorFormat::nsColor, "nscolor"},
}};

inline constexpr std::array<ColorFormat, 8> allColorFormats{
    ColorFormat::hex,   ColorFormat::hexBare,   ColorFormat::rgb,     ColorFormat::hsl,
    ColorFormat::oklch, ColorFormat::displayP3, ColorFormat::swiftUI, ColorFormat::nsColor,
};

constexpr std::string_view rawValue(ColorFormat format) {
    return rawValueIn(colorFormatRawValues, format);
}

// Exactly the eight raw values, case-sensitive; nothing for any other text.
constexpr std::optional<ColorFormat> colorFormatFromRawValue(std::string_view raw) {
    return caseFromRawValue(colorFormatRawValues, raw);
}

// The fixed English name shown in menus ("HEX without #").
std::string_view title(ColorFormat format);

// The colour's text in this format, written from its clamped copy; alpha is never written.
// The decimal separator is always a full stop, whatever the user's locale.
std::string string(ColorFormat format, const SRGBColor& color);

} // namespace vorn
