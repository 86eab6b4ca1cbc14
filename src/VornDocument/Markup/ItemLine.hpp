#pragma once

#include "VornDocument/Coding/UnknownKeys.hpp"
#include "VornDocument/Markup/Position.hpp"

#include <nlohmann/json_fwd.hpp>

#include <cstddef>
#include <functional>

namespace vorn {

class JSONReader;

// The payload of a line item (type "line"): a straight connector without heads. The thickness
// and colour come from the item's style. A plain value.
struct ItemLine {
    Position from;
    Position to;
    double rotation = 0; // degrees, clockwise on screen, about the midpoint of from and to

    bool operator==(const ItemLine&) const = default;

    // The payload's keys inside its item object.
    static const FieldNames& fieldNames();

    // The payload keys only, to go into the item object; a rotation of 0 is left out.
    nlohmann::ordered_json toJSON() const;
    // Reads the payload keys from the item object; the item checks for unknown keys.
    static ItemLine fromJSON(const JSONReader& in);
};

} // namespace vorn

template <>
struct std::hash<vorn::ItemLine> {
    std::size_t operator()(const vorn::ItemLine& line) const noexcept;
};
