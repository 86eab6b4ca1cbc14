#pragma once

#include "VornDocument/Coding/LenientStringEnum.hpp"

#include <nlohmann/json_fwd.hpp>

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

namespace vorn {

class JSONReader;

// How an item's outline is drawn, as far as a style sets it: every field is optional, and an
// unset one is filled in from the preset and the item kind's defaults. An empty dash list is a
// set value: a solid line that overrides an inherited dash. A plain value.
struct Stroke {
    enum class LineCap : std::uint8_t { butt, round, square };

    static const std::array<LineCap, 3> allLineCaps;

    std::optional<double> width{};             // pixels
    std::optional<std::vector<double>> dash{}; // on/off lengths in pixels; caps count as "on"
    std::optional<LineCap> cap{};

    bool operator==(const Stroke&) const = default;

    // A width alone is written as the bare number; otherwise an object of the set fields.
    nlohmann::ordered_json toJSON() const;
    // Takes a bare number as a width-only stroke. Lenient input refuses unknown keys.
    static Stroke fromJSON(const JSONReader& in);
};

inline constexpr std::array<Stroke::LineCap, 3> Stroke::allLineCaps{
    Stroke::LineCap::butt, Stroke::LineCap::round, Stroke::LineCap::square};

// Written as its raw value; read through the lenient enumeration rule, so lenient input may
// also say "flat", "rounded" or "projecting".
template <>
struct LenientEnumTraits<Stroke::LineCap> {
    static constexpr std::string_view typeName = "line cap";
    static constexpr RawValueTable<Stroke::LineCap, 3> rawValues{{
        {Stroke::LineCap::butt, "butt"},
        {Stroke::LineCap::round, "round"},
        {Stroke::LineCap::square, "square"},
    }};
    static std::optional<Stroke::LineCap> lenientValue(std::string_view normalized);
};

// The raw JSON value of a cap ("butt", "round", "square").
inline std::string_view rawValue(Stroke::LineCap cap) {
    return LenientStringEnum<Stroke::LineCap>::rawValue(cap);
}
// The cap whose raw value is exactly the text (case-sensitive, nothing trimmed).
inline std::optional<Stroke::LineCap> lineCapFromRawValue(std::string_view rawValue) {
    return caseFromRawValue(LenientEnumTraits<Stroke::LineCap>::rawValues, rawValue);
}

} // namespace vorn

template <>
struct std::hash<vorn::Stroke> {
    std::size_t operator()(const vorn::Stroke& stroke) const noexcept;
};
