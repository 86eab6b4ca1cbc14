#pragma once

#include "VornDocument/Coding/UnknownKeys.hpp"
#include "VornDocument/Markup/Region.hpp"

#include <nlohmann/json_fwd.hpp>

#include <cstddef>
#include <functional>

namespace vorn {

class JSONReader;

// The payload of an ellipse item (type "ellipse"). A pixel rect holds the ellipse inscribed
// in it; an anchored rect is circled so that the ellipse passes through the corners of the
// padded anchor box, around the anchored text. A plain value.
struct ItemEllipse {
    Region rect;
    double rotation = 0; // degrees, clockwise on screen, about the box's centre

    bool operator==(const ItemEllipse&) const = default;

    // The payload's keys inside its item object.
    static const FieldNames& fieldNames();

    // The payload keys only, to go into the item object; a rotation of 0 is left out.
    nlohmann::ordered_json toJSON() const;
    // Reads the payload keys from the item object; the item checks for unknown keys.
    static ItemEllipse fromJSON(const JSONReader& in);
};

} // namespace vorn

template <>
struct std::hash<vorn::ItemEllipse> {
    std::size_t operator()(const vorn::ItemEllipse& ellipse) const noexcept;
};
