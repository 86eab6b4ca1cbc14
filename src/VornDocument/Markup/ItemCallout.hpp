#pragma once

#include "VornDocument/Coding/LenientStringEnum.hpp"
#include "VornDocument/Coding/UnknownKeys.hpp"
#include "VornDocument/Markup/Position.hpp"

#include <nlohmann/json_fwd.hpp>

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace vorn {

class JSONReader;

// The payload of a callout item (type "callout"): a speech bubble of words with a tail that
// points at something. Font, colours and the bubble's look come from the item's style. A plain
// value.
struct ItemCallout {
    // How the tail is drawn: a speech-bubble triangle, a thin leader line with a small head, or
    // automatically a wedge that turns into a line once the tail is long for the bubble. The
    // automatic case is written "auto", a word C++ keeps for itself.
    enum class TailShape : std::uint8_t { automatic, wedge, line };

    static const std::array<TailShape, 3> allTailShapes;

    Position at;                      // top-left corner of the bubble
    std::string text;                 // the words in the bubble
    Position tail;                    // where the tail points; equal to `at`: no tail
    std::optional<double> maxWidth{}; // wrap width in pixels
    double rotation = 0; // degrees, clockwise on screen, about the bubble's centre; the tail
                         // still ends at `tail`
    TailShape tailShape = TailShape::automatic;

    bool operator==(const ItemCallout&) const = default;

    // The payload's keys inside its item object.
    static const FieldNames& fieldNames();

    // The payload keys only, to go into the item object; the tail is always written, also when
    // it equals `at`.
    nlohmann::ordered_json toJSON() const;
    // Reads the payload keys from the item object; the item checks for unknown keys. Stored
    // documents need a tail; lenient input without one gets a tail at `at`, that is none.
    static ItemCallout fromJSON(const JSONReader& in);
};

inline constexpr std::array<ItemCallout::TailShape, 3> ItemCallout::allTailShapes{
    ItemCallout::TailShape::automatic, ItemCallout::TailShape::wedge, ItemCallout::TailShape::line};

// Written as its raw value; read through the lenient enumeration rule, so lenient input may
// also say "speech" or "leader line".
template <>
struct LenientEnumTraits<ItemCallout::TailShape> {
    static constexpr std::string_view typeName = "tail shape";
    static constexpr RawValueTable<ItemCallout::TailShape, 3> rawValues{{
        {ItemCallout::TailShape::automatic, "auto"},
        {ItemCallout::TailShape::wedge, "wedge"},
        {ItemCallout::TailShape::line, "line"},
    }};
    static std::optional<ItemCallout::TailShape> lenientValue(std::string_view normalized);
};

inline std::string_view rawValue(ItemCallout::TailShape shape) {
    return LenientStringEnum<ItemCallout::TailShape>::rawValue(shape);
}
// The tail shape whose raw value is exactly the text (case-sensitive, nothing trimmed).
inline std::optional<ItemCallout::TailShape> tailShapeFromRawValue(std::string_view rawValue) {
    return caseFromRawValue(LenientEnumTraits<ItemCallout::TailShape>::rawValues, rawValue);
}

} // namespace vorn

template <>
struct std::hash<vorn::ItemCallout> {
    std::size_t operator()(const vorn::ItemCallout& callout) const noexcept;
};
