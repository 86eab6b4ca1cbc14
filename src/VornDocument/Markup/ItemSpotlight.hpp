#pragma once

#include "VornDocument/Coding/LenientStringEnum.hpp"
#include "VornDocument/Coding/UnknownKeys.hpp"
#include "VornDocument/Markup/Region.hpp"

#include <nlohmann/json_fwd.hpp>

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>

namespace vorn {

class JSONReader;

// The payload of a spotlight item (type "spotlight"): dims everything outside a rectangle, or
// with textOnly everything but the words recognised inside it (the shape then has no effect;
// the whole rectangle stays lit where no text is recognised). A plain value.
struct ItemSpotlight {
    // The shape of the lit area inside the rectangle.
    enum class Shape : std::uint8_t { rect, ellipse };

    static const std::array<Shape, 2> allShapes;

    Region rect;
    Shape shape = Shape::rect;
    double dim = 0.6; // darkness of everything outside, from 0 to 1
    bool textOnly = false;

    bool operator==(const ItemSpotlight&) const = default;

    // The payload's keys inside its item object.
    static const FieldNames& fieldNames();

    // The payload keys only, to go into the item object; members at their defaults are left
    // out.
    nlohmann::ordered_json toJSON() const;
    // Reads the payload keys from the item object; the item checks for unknown keys.
    static ItemSpotlight fromJSON(const JSONReader& in);
};

inline constexpr std::array<ItemSpotlight::Shape, 2> ItemSpotlight::allShapes{
    ItemSpotlight::Shape::rect, ItemSpotlight::Shape::ellipse};

// Written as its raw value; read through the lenient enumeration rule, so lenient input may
// also say "circle" or "box".
template <>
struct LenientEnumTraits<ItemSpotlight::Shape> {
    static constexpr std::string_view typeName = "spotlight shape";
    static constexpr RawValueTable<ItemSpotlight::Shape, 2> rawValues{{
        {ItemSpotlight::Shape::rect, "rect"},
        {ItemSpotlight::Shape::ellipse, "ellipse"},
    }};
    static std::optional<ItemSpotlight::Shape> lenientValue(std::string_view normalized);
};

inline std::string_view rawValue(ItemSpotlight::Shape shape) {
    return LenientStringEnum<ItemSpotlight::Shape>::rawValue(shape);
}
// The shape whose raw value is exactly the text (case-sensitive, nothing trimmed).
inline std::optional<ItemSpotlight::Shape> spotlightShapeFromRawValue(std::string_view rawValue) {
    return caseFromRawValue(LenientEnumTraits<ItemSpotlight::Shape>::rawValues, rawValue);
}

} // namespace vorn

template <>
struct std::hash<vorn::ItemSpotlight> {
    std::size_t operator()(const vorn::ItemSpotlight& spotlight) const noexcept;
};
