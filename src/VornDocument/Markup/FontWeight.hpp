#pragma once

#include "VornDocument/Coding/LenientStringEnum.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace vorn {

// A font weight, lightest first; the declaration order is the order of allFontWeights.
enum class FontWeight : std::uint8_t {
    ultralight,
    thin,
    light,
    regular,
    medium,
    semibold,
    bold,
    heavy,
    black,
};

inline constexpr std::array<FontWeight, 9> allFontWeights{
    FontWeight::ultralight, FontWeight::thin,   FontWeight::light,
    FontWeight::regular,    FontWeight::medium, FontWeight::semibold,
    FontWeight::bold,       FontWeight::heavy,  FontWeight::black,
};

// Written as its raw value, the case's own name; read through the lenient enumeration rule, so
// lenient input may also say "Semi Bold", "normal" or "ExtraBold".
template <>
struct LenientEnumTraits<FontWeight> {
    static constexpr std::string_view typeName = "font weight";
    static constexpr RawValueTable<FontWeight, 9> rawValues{{
        {FontWeight::ultralight, "ultralight"},
        {FontWeight::thin, "thin"},
        {FontWeight::light, "light"},
        {FontWeight::regular, "regular"},
        {FontWeight::medium, "medium"},
        {FontWeight::semibold, "semibold"},
        {FontWeight::bold, "bold"},
        {FontWeight::heavy, "heavy"},
        {FontWeight::black, "black"},
    }};
    static std::optional<FontWeight> lenientValue(std::string_view normalized);
};

inline std::string_view rawValue(FontWeight weight) {
    return LenientStringEnum<FontWeight>::rawValue(weight);
}
// The weight whose raw value is exactly the text (case-sensitive, nothing trimmed).
inline std::optional<FontWeight> fontWeightFromRawValue(std::string_view rawValue) {
    return caseFromRawValue(LenientEnumTraits<FontWeight>::rawValues, rawValue);
}

} // namespace vorn
