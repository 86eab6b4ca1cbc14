#pragma once

#include "VornDocument/Coding/UnknownKeys.hpp"
#include "VornDocument/Markup/Region.hpp"

#include <nlohmann/json_fwd.hpp>

#include <cstddef>
#include <functional>
#include <string>

namespace vorn {

class JSONReader;

// The payload of an image item (type "image"): a picture from the document package's assets
// drawn into a region. Any asset text is kept as given; the document validation checks its
// form and that the asset exists. A plain value.
struct ItemImage {
    std::string asset;   // "assets/<file name>"
    Region rect;         // where the image is drawn
    double rotation = 0; // degrees, clockwise on screen, about the rect's centre

    bool operator==(const ItemImage&) const = default;

    // The payload's keys inside its item object.
    static const FieldNames& fieldNames();

    // The payload keys only, to go into the item object; a rotation of 0 is left out.
    nlohmann::ordered_json toJSON() const;
    // Reads the payload keys from the item object; the item checks for unknown keys.
    static ItemImage fromJSON(const JSONReader& in);
};

} // namespace vorn

template <>
struct std::hash<vorn::ItemImage> {
    std::size_t operator()(const vorn::ItemImage& image) const noexcept;
};
