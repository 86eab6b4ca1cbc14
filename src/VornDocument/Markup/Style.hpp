#pragma once

#include "VornDocument/Coding/UnknownKeys.hpp"
#include "VornDocument/Markup/FontWeight.hpp"
#include "VornDocument/Markup/RGBAColor.hpp"
#include "VornDocument/Markup/Shadow.hpp"
#include "VornDocument/Markup/Stroke.hpp"

#include <nlohmann/json_fwd.hpp>

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorn {

class JSONReader;

// An item's own look. Every field is optional: a set field overrides what the item would
// otherwise get, an unset one is filled in later from the named preset and then from the item
// kind's defaults. Ranges are not checked here (the document validation reports them). A
// plain value.
struct Style {
    enum class TextAlign : std::uint8_t { left, center, right };

    static const std::array<TextAlign, 3> allTextAligns;

    std::optional<std::string> preset{}; // any spelling the preset lookup accepts
    std::optional<RGBAColor> color{};    // stroke colour of shapes, text colour of text
    std::optional<RGBAColor> fill{};     // fill of closed shapes
    std::optional<Stroke> stroke{};
    std::optional<double> opacity{}; // of the whole item, meaningful from 0 to 1
    std::optional<Shadow> shadow{};
    std::optional<std::string> font{}; // family name
    std::optional<double> size{};      // font size in pixels
    std::optional<FontWeight> weight{};
    std::optional<TextAlign> align{};
    std::optional<RGBAColor> background{}; // the pill drawn behind text

    // The eleven JSON keys of a style. The item reader offers them too, behind "style.", when
    // a style key is written at item level.
    static const FieldNames& fieldNames();
    // "stroke.dash", "stroke.cap", "stroke.width": extra "did you mean" candidates, so that a
    // dash, cap or width misplaced into the style is pointed to its place inside the stroke.
    static const std::vector<std::string>& strokeFieldSuggestions();

    // A style whose only set field is the preset.
    static Style presetNamed(std::string name);

    // The other style laid over this one: each field from the other where it sets it, else
    // from this one. Strokes merge field by field; a shadow is taken whole.
    Style merged(const Style& other) const;

    // True when nothing but the preset is set. The preset is not looked at, so the empty style
    // counts as preset-only too.
    bool isPresetOnly() const;

    bool operator==(const Style&) const = default;

    // A preset-only style with a preset is written as the bare name; anything else as an
    // object of the set fields.
    nlohmann::ordered_json toJSON() const;
    // Takes a bare string as a preset-only style, taken as written. Lenient input refuses
    // unknown keys; the first failing key ends the reading with its own error.
    static Style fromJSON(const JSONReader& in);
};

inline constexpr std::array<Style::TextAlign, 3> Style::allTextAligns{
    Style::TextAlign::left, Style::TextAlign::center, Style::TextAlign::right};

// Written as its raw value; read through the lenient enumeration rule, so lenient input may
// also say "centre", "leading" or "end".
template <>
struct LenientEnumTraits<Style::TextAlign> {
    static constexpr std::string_view typeName = "text alignment";
    static constexpr RawValueTable<Style::TextAlign, 3> rawValues{{
        {Style::TextAlign::left, "left"},
        {Style::TextAlign::center, "center"},
        {Style::TextAlign::right, "right"},
    }};
    static std::optional<Style::TextAlign> lenientValue(std::string_view normalized);
};

inline std::string_view rawValue(Style::TextAlign align) {
    return LenientStringEnum<Style::TextAlign>::rawValue(align);
}
// The alignment whose raw value is exactly the text (case-sensitive, nothing trimmed).
inline std::optional<Style::TextAlign> textAlignFromRawValue(std::string_view rawValue) {
    return caseFromRawValue(LenientEnumTraits<Style::TextAlign>::rawValues, rawValue);
}

} // namespace vorn

template <>
struct std::hash<vorn::Style> {
    std::size_t operator()(const vorn::Style& style) const noexcept;
};
