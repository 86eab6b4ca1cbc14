#pragma once

#include "VornDocument/Coding/UnknownKeys.hpp"
#include "VornDocument/Markup/Position.hpp"

#include <nlohmann/json_fwd.hpp>

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

namespace vorn {

class JSONReader;

// The payload of a text item (type "text"): words placed at a point. Font, size, colour,
// alignment and the pill behind come from the item's style. An empty text or a width that is
// not positive is kept as given (the document validation reports it). A plain value.
struct ItemText {
    Position at;                      // top-left corner of the text
    std::string text;                 // line breaks included, stored as given
    std::optional<double> maxWidth{}; // wrap width in pixels
    double rotation = 0;              // degrees, clockwise on screen, about the text box's centre

    bool operator==(const ItemText&) const = default;

    // The payload's keys inside its item object.
    static const FieldNames& fieldNames();

    // The payload keys only, to go into the item object; the text is written also when empty.
    nlohmann::ordered_json toJSON() const;
    // Reads the payload keys from the item object; the item checks for unknown keys.
    static ItemText fromJSON(const JSONReader& in);
};

} // namespace vorn

template <>
struct std::hash<vorn::ItemText> {
    std::size_t operator()(const vorn::ItemText& text) const noexcept;
};
