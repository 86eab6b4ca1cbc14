#pragma once

#include "VornDocument/Coding/UnknownKeys.hpp"
#include "VornDocument/Markup/Region.hpp"

#include <nlohmann/json_fwd.hpp>

#include <cstddef>
#include <functional>

namespace vorn {

class JSONReader;

// The payload of a pixelate item (type "pixelate"): turns a rectangle into a mosaic whose
// cells show their average colour with a small random jitter, optionally only over the text
// recognised inside it. A plain value.
struct ItemPixelate {
    Region rect;
    double blockSize = 12; // side of one mosaic cell in pixels
    double rotation = 0;   // degrees, clockwise on screen, about the rectangle's centre
    bool textOnly = false;

    bool operator==(const ItemPixelate&) const = default;

    // The payload's keys inside its item object.
    static const FieldNames& fieldNames();

    // The payload keys only, to go into the item object; members at their defaults are left
    // out.
    nlohmann::ordered_json toJSON() const;
    // Reads the payload keys from the item object; the item checks for unknown keys.
    static ItemPixelate fromJSON(const JSONReader& in);
};

} // namespace vorn

template <>
struct std::hash<vorn::ItemPixelate> {
    std::size_t operator()(const vorn::ItemPixelate& pixelate) const noexcept;
};
