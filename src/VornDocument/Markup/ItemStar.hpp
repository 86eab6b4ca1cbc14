#pragma once

#include "VornDocument/Coding/UnknownKeys.hpp"
#include "VornDocument/Markup/Region.hpp"

#include <nlohmann/json_fwd.hpp>

#include <cstddef>
#include <functional>

namespace vorn {

class JSONReader;

// The payload of a star item (type "star"): a star with `points` tips filling a rectangle,
// stretched on each axis to touch all four sides and turned about the rectangle's centre.
// Ranges are not checked here: the document validation reports values outside them and the
// renderer clamps what it still draws. A plain value.
struct ItemStar {
    static constexpr int maximumPoints = 100;

    Region rect;
    int points = 5;           // outer tips, valid 3...maximumPoints
    double innerRadius = 0.5; // inner vertices' distance as a fraction of the tips', in (0, 1]
    double rotation = 0;      // degrees, clockwise on screen

    bool operator==(const ItemStar&) const = default;

    // The payload's keys inside its item object.
    static const FieldNames& fieldNames();

    // The payload keys only, to go into the item object beside the common item keys; members
    // at their defaults are left out.
    nlohmann::ordered_json toJSON() const;
    // Reads the payload keys from the item object; the item checks for unknown keys.
    static ItemStar fromJSON(const JSONReader& in);
};

} // namespace vorn

template <>
struct std::hash<vorn::ItemStar> {
    std::size_t operator()(const vorn::ItemStar& star) const noexcept;
};
