#pragma once

#include "VornDocument/Coding/UnknownKeys.hpp"
#include "VornDocument/Markup/ItemStampName.hpp"
#include "VornDocument/Markup/Position.hpp"
#include "VornDocument/Markup/RGBAColor.hpp"
#include "VornDocument/Markup/Region.hpp"

#include <nlohmann/json_fwd.hpp>

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <variant>

namespace vorn {

class JSONReader;
struct Style;

// The payload of a stamp item (type "stamp"): a small square symbol, either a library symbol
// tinted with the item's colour (or drawn in its natural colour) or any emoji in its own
// colours; centred on a point with a side, or the largest square centred in a rectangle.
// A plain value.
struct ItemStamp {
    // Any text, normally one emoji, kept exactly as written.
    struct Emoji {
        std::string text;

        bool operator==(const Emoji&) const = default;
    };

    // A library symbol (JSON key "stamp") or an emoji (JSON key "emoji").
    using Symbol = std::variant<ItemStampName, Emoji>;
    // Centred on a point (JSON key "at") with the side `size`, or the largest square centred
    // in a rectangle (JSON key "rect"), where `size` is ignored.
    using Placement = std::variant<Position, Region>;

    // The side of a stamp placed at a point without a size, in points: the renderer multiplies
    // it by the canvas scale. The stored size stays absent.
    static constexpr double defaultSizePoints = 48;

    Symbol symbol;
    Placement placement;
    std::optional<double> size{}; // side of the square in image pixels, with a point placement
    double rotation = 0;          // degrees, clockwise on screen, about the stamp's centre

    bool operator==(const ItemStamp&) const = default;

    // The colour the stamp is drawn in: none for an emoji, which keeps its own colours; for a
    // library symbol the style's colour when there is one, else the symbol's natural colour.
    std::optional<RGBAColor> tint(const std::optional<Style>& style) const;

    // The payload's keys inside its item object.
    static const FieldNames& fieldNames();

    // The payload keys only, to go into the item object: "stamp" or "emoji", "at" or "rect",
    // then "size" when present and "rotation" when not 0.
    nlohmann::ordered_json toJSON() const;
    // Reads the payload keys from the item object; the item checks for unknown keys. Exactly
    // one of "stamp" and "emoji" and exactly one of "at" and "rect" must be there (a null
    // counts as there); a fault of the symbol is reported before one of the placement.
    static ItemStamp fromJSON(const JSONReader& in);
};

} // namespace vorn

template <>
struct std::hash<vorn::ItemStamp> {
    std::size_t operator()(const vorn::ItemStamp& stamp) const noexcept;
};
