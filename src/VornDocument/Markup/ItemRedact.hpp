#pragma once

#include "VornDocument/Coding/UnknownKeys.hpp"
#include "VornDocument/Markup/RGBAColor.hpp"
#include "VornDocument/Markup/Region.hpp"

#include <nlohmann/json_fwd.hpp>

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

namespace vorn {

class JSONReader;

// The payload of a redaction (type "redact"): an opaque box over a rectangle, whose pixels
// are destroyed on export; optionally only over the text recognised inside it. A plain value.
struct ItemRedact {
    Region rect;
    RGBAColor color = RGBAColors::black; // the box's colour
    // The kind of data covered ("API key", "email address"), never the covered text itself:
    // whatever creates a redaction puts a label here.
    std::optional<std::string> reason{};
    // Degrees, clockwise on screen, about the rectangle's centre; the turned box covers the
    // unturned rectangle as well.
    double rotation = 0;
    bool textOnly = false;

    bool operator==(const ItemRedact&) const = default;

    // The payload's keys inside its item object.
    static const FieldNames& fieldNames();

    // The payload keys only, to go into the item object; members at their defaults are left
    // out (an empty reason is written).
    nlohmann::ordered_json toJSON() const;
    // Reads the payload keys from the item object; the item checks for unknown keys.
    static ItemRedact fromJSON(const JSONReader& in);
};

} // namespace vorn

template <>
struct std::hash<vorn::ItemRedact> {
    std::size_t operator()(const vorn::ItemRedact& redact) const noexcept;
};
