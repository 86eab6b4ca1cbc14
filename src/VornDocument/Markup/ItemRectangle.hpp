#pragma once

#include "VornDocument/Coding/UnknownKeys.hpp"
#include "VornDocument/Markup/Region.hpp"

#include <nlohmann/json_fwd.hpp>

#include <cstddef>
#include <functional>

namespace vorn {

class JSONReader;

// The payload of a rectangle item (type "rectangle"): a box outline, filled when the item's
// style has a fill. No range is checked here: a negative corner radius is kept as given and
// reported by the document validation. A plain value.
struct ItemRectangle {
    Region rect;
    double cornerRadius = 0; // pixels; 0 gives square corners
    double rotation = 0;     // degrees, clockwise on screen, about the box's centre

    bool operator==(const ItemRectangle&) const = default;

    // The payload's keys inside its item object.
    static const FieldNames& fieldNames();

    // The payload keys only, to go into the item object; a corner radius or rotation of 0 is
    // left out.
    nlohmann::ordered_json toJSON() const;
    // Reads the payload keys from the item object; the item checks for unknown keys.
    static ItemRectangle fromJSON(const JSONReader& in);
};

} // namespace vorn

template <>
struct std::hash<vorn::ItemRectangle> {
    std::size_t operator()(const vorn::ItemRectangle& rectangle) const noexcept;
};
