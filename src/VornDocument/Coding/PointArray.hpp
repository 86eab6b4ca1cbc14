#pragma once

#include <nlohmann/json_fwd.hpp>

#include <cstddef>
#include <functional>
#include <utility>

namespace vorn {

class JSONReader;

// Reads a point written [x, y] or {"x": …, "y": …} (other members of the object are ignored).
// An array of any other length fails as data corrupted at the point's path with "a point is
// [x, y] (2 numbers), got <n>"; a value that is neither array nor object must be an object.
std::pair<double, double> decodePointPair(const JSONReader& in);

// A point in the document format's compact form: written [x, y], read by decodePointPair.
struct PointArray {
    double x = 0;
    double y = 0;

    bool operator==(const PointArray&) const = default;

    // Throws invalid_argument for a coordinate that is not finite: JSON has no form for it.
    nlohmann::ordered_json toJSON() const;
    static PointArray fromJSON(const JSONReader& in);
};

} // namespace vorn

template <>
struct std::hash<vorn::PointArray> {
    std::size_t operator()(const vorn::PointArray& point) const noexcept;
};
