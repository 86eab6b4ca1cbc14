#pragma once

#include "VornDocument/Coding/UnknownKeys.hpp"
#include "VornDocument/Markup/ItemBlurType.hpp"
#include "VornDocument/Markup/Region.hpp"

#include <nlohmann/json_fwd.hpp>

#include <cstddef>
#include <functional>

namespace vorn {

class JSONReader;

// The payload of a blur item (type "blur"): blurs a rectangle, for looks or destructively,
// optionally only the text recognised inside it (one band per line, the gaps left clean; the
// whole rectangle where no text is recognised). A plain value.
struct ItemBlur {
    Region rect;
    double radius = 12;  // pixels
    double rotation = 0; // degrees, clockwise on screen, about the rectangle's centre
    ItemBlurType blurType = ItemBlurType::smooth;
    bool textOnly = false;

    bool operator==(const ItemBlur&) const = default;

    // The payload's keys inside its item object.
    static const FieldNames& fieldNames();

    // The payload keys only, to go into the item object; members at their defaults are left
    // out.
    nlohmann::ordered_json toJSON() const;
    // Reads the payload keys from the item object; the item checks for unknown keys. The blur
    // type comes first, and lenient input may spell it loosely ("private", "gaussian").
    static ItemBlur fromJSON(const JSONReader& in);
};

} // namespace vorn

template <>
struct std::hash<vorn::ItemBlur> {
    std::size_t operator()(const vorn::ItemBlur& blur) const noexcept;
};
