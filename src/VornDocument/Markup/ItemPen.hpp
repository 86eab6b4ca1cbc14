#pragma once

#include "VornCore/Geometry/PixelPoint.hpp"
#include "VornDocument/Coding/UnknownKeys.hpp"

#include <nlohmann/json_fwd.hpp>

#include <cstddef>
#include <functional>
#include <vector>

namespace vorn {

class JSONReader;

// The payload of a pen item (type "pen"): a freehand stroke through image-pixel points in
// drawing order. An empty path or a smoothing outside 0...1 is kept as given (the document
// validation reports it). A plain value.
struct ItemPen {
    std::vector<PixelPoint> points;
    double smoothing = 0.5; // how strongly the stroke is smoothed, from 0 to 1

    bool operator==(const ItemPen&) const = default;

    // The payload's keys inside its item object.
    static const FieldNames& fieldNames();

    // The payload keys only, to go into the item object: the points as [x, y] pairs, the
    // smoothing unless it is 0.5.
    nlohmann::ordered_json toJSON() const;
    // Reads the payload keys from the item object; the item checks for unknown keys.
    static ItemPen fromJSON(const JSONReader& in);
};

} // namespace vorn

template <>
struct std::hash<vorn::ItemPen> {
    std::size_t operator()(const vorn::ItemPen& pen) const noexcept;
};
