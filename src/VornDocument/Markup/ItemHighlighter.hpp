#pragma once

#include "VornCore/Geometry/PixelPoint.hpp"
#include "VornDocument/Coding/UnknownKeys.hpp"
#include "VornDocument/Markup/Region.hpp"

#include <nlohmann/json_fwd.hpp>

#include <cstddef>
#include <functional>
#include <string_view>
#include <variant>
#include <vector>

namespace vorn {

class JSONReader;

// The payload of a highlighter item (type "highlighter"): a translucent marker over a
// rectangle or along a freehand path. A rectangle marker may mark only the text recognised
// inside it, one band per line. A plain value.
struct ItemHighlighter {
    // The rectangle case (JSON key "rect") or the freehand path (JSON key "points").
    using Shape = std::variant<Region, std::vector<PixelPoint>>;

    Shape shape;
    // Mark only the recognised text inside the rectangle. A freehand marker never marks by
    // text: the flag may be set on one in memory, but it has no effect and is never written.
    bool textOnly = false;

    // The flag as it takes effect: set, on a rectangle.
    bool isTextOnly() const { return textOnly && std::holds_alternative<Region>(shape); }

    bool operator==(const ItemHighlighter&) const = default;

    // The payload's keys inside its item object; one object carries only one of the two shape
    // keys.
    static const FieldNames& fieldNames();

    // The payload keys only, to go into the item object: "rect" and, when it takes effect,
    // "textOnly"; or "points" as [x, y] pairs.
    nlohmann::ordered_json toJSON() const;
    // Reads the payload keys from the item object; the item checks for unknown keys. Exactly
    // one of "rect" and "points" must be there (a null counts as there), and "textOnly" may be
    // true only with "rect".
    static ItemHighlighter fromJSON(const JSONReader& in);
};

// A freehand path as [x, y] pairs, and back from pairs or {"x", "y"} objects.
nlohmann::ordered_json encodePointList(const std::vector<PixelPoint>& points);
// Reads the list under a key of the object, which must be present and not null.
std::vector<PixelPoint> decodePointList(const JSONReader& in, std::string_view key);

} // namespace vorn

template <>
struct std::hash<vorn::ItemHighlighter> {
    std::size_t operator()(const vorn::ItemHighlighter& highlighter) const noexcept;
};
