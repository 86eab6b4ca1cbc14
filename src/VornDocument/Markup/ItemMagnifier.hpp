#pragma once

#include "VornDocument/Coding/UnknownKeys.hpp"
#include "VornDocument/Markup/Region.hpp"

#include <nlohmann/json_fwd.hpp>

#include <cstddef>
#include <functional>
#include <optional>

namespace vorn {

class JSONReader;

// The payload of a magnifier item (type "magnifier"): a loupe showing an area of the image
// enlarged. It needs a display, a zoom or both; one with neither is kept as given and reported
// by the document validation, as is a zoom of 0 or below. A plain value.
struct ItemMagnifier {
    Region source;                   // the area to enlarge
    std::optional<Region> display{}; // where the loupe is drawn
    std::optional<double> zoom{};    // the enlargement factor

    bool operator==(const ItemMagnifier&) const = default;

    // The payload's keys inside its item object.
    static const FieldNames& fieldNames();

    // The payload keys only, to go into the item object; display and zoom when present (any
    // zoom, 0 included).
    nlohmann::ordered_json toJSON() const;
    // Reads the payload keys from the item object; the item checks for unknown keys.
    static ItemMagnifier fromJSON(const JSONReader& in);
};

} // namespace vorn

template <>
struct std::hash<vorn::ItemMagnifier> {
    std::size_t operator()(const vorn::ItemMagnifier& magnifier) const noexcept;
};
