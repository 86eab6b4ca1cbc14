#pragma once

#include "VornDocument/Coding/LenientStringEnum.hpp"
#include "VornDocument/Coding/UnknownKeys.hpp"
#include "VornDocument/Markup/ItemArrowHead.hpp"
#include "VornDocument/Markup/Position.hpp"

#include <nlohmann/json_fwd.hpp>

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>

namespace vorn {

class JSONReader;

// The payload of an arrow item (type "arrow"): a straight or curved connector from one
// position to another with a head at each end. The thickness and colour come from the item's
// style. Nothing ties the fields together: a control point on a straight arrow, a curved arrow
// without one and a zero-length arrow are all kept as given (the document validation warns).
// A plain value.
struct ItemArrow {
    enum class Path : std::uint8_t { straight, curved };

    static const std::array<Path, 2> allPaths;

    Position from;                   // the start head is drawn here
    Position to;                     // the end head is drawn here
    Path path;                       // straight shaft or a curve
    std::optional<Position> control; // the curve's control point; a straight arrow ignores it
    ItemArrowHead startHead = ItemArrowHead::none;
    ItemArrowHead endHead = ItemArrowHead::filled;
    double rotation = 0; // degrees, clockwise on screen, about the midpoint of from and to

    // Without a path the arrow is curved when it has a control point, straight otherwise.
    ItemArrow(Position start, Position end, std::optional<Path> shaft = std::nullopt,
              std::optional<Position> controlPoint = std::nullopt,
              ItemArrowHead head = ItemArrowHead::none, ItemArrowHead tip = ItemArrowHead::filled,
              double turn = 0);

    // The path reading gives when none is written: curved exactly when there is a control.
    Path defaultPath() const { return control ? Path::curved : Path::straight; }

    bool operator==(const ItemArrow&) const = default;

    // The payload's keys inside its item object.
    static const FieldNames& fieldNames();

    // The payload keys only, to go into the item object; members at their defaults are left
    // out (the path when it is the one reading would derive).
    nlohmann::ordered_json toJSON() const;
    // Reads the payload keys from the item object; the item checks for unknown keys.
    static ItemArrow fromJSON(const JSONReader& in);
};

inline constexpr std::array<ItemArrow::Path, 2> ItemArrow::allPaths{ItemArrow::Path::straight,
                                                                    ItemArrow::Path::curved};

// Written as its raw value; read through the lenient enumeration rule, so lenient input may
// also say "bezier" or "direct".
template <>
struct LenientEnumTraits<ItemArrow::Path> {
    static constexpr std::string_view typeName = "arrow path";
    static constexpr RawValueTable<ItemArrow::Path, 2> rawValues{{
        {ItemArrow::Path::straight, "straight"},
        {ItemArrow::Path::curved, "curved"},
    }};
    static std::optional<ItemArrow::Path> lenientValue(std::string_view normalized);
};

inline std::string_view rawValue(ItemArrow::Path path) {
    return LenientStringEnum<ItemArrow::Path>::rawValue(path);
}
// The path whose raw value is exactly the text (case-sensitive, nothing trimmed).
inline std::optional<ItemArrow::Path> arrowPathFromRawValue(std::string_view rawValue) {
    return caseFromRawValue(LenientEnumTraits<ItemArrow::Path>::rawValues, rawValue);
}

} // namespace vorn

template <>
struct std::hash<vorn::ItemArrow> {
    std::size_t operator()(const vorn::ItemArrow& arrow) const noexcept;
};
