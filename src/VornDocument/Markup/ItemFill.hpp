#pragma once

#include "VornDocument/Coding/UnknownKeys.hpp"
#include "VornDocument/Markup/Position.hpp"

#include <nlohmann/json_fwd.hpp>

#include <cstddef>
#include <functional>

namespace vorn {

class JSONReader;

// The payload of a flood fill (type "fill"): the similar-coloured area around a seed point,
// painted with the item's style fill (or its colour). The area is not stored; it is found
// again from the pixels on every render. A tolerance outside 0...1 is kept as given and
// reported by the document validation. A plain value.
struct ItemFill {
    static constexpr double defaultTolerance = 0.15;

    Position at; // the seed point
    // How far a pixel may differ from the seed and still be filled, as a fraction of the range.
    double tolerance = defaultTolerance;
    // Only the pixels connected to the seed; false fills every similar pixel of the image.
    bool contiguous = true;

    bool operator==(const ItemFill&) const = default;

    // The payload's keys inside its item object.
    static const FieldNames& fieldNames();

    // The payload keys only, to go into the item object; members at their defaults are left
    // out.
    nlohmann::ordered_json toJSON() const;
    // Reads the payload keys from the item object; the item checks for unknown keys. Lenient
    // input may give the tolerance as a percentage (above 1, up to 100).
    static ItemFill fromJSON(const JSONReader& in);
};

} // namespace vorn

template <>
struct std::hash<vorn::ItemFill> {
    std::size_t operator()(const vorn::ItemFill& fill) const noexcept;
};
