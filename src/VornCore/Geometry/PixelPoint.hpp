#pragma once

#include <nlohmann/json_fwd.hpp>

#include <cstddef>
#include <functional>

namespace vorn {

class JSONReader;

// A position in one image's pixels: origin at the top-left pixel corner, y downwards.
// Fractional positions are allowed; nothing is rounded.
struct PixelPoint {
    double x = 0;
    double y = 0;

    bool operator==(const PixelPoint&) const = default;

    nlohmann::ordered_json toJSON() const;
    static PixelPoint fromJSON(const JSONReader& in);
};

} // namespace vorn

template <>
struct std::hash<vorn::PixelPoint> {
    std::size_t operator()(const vorn::PixelPoint& point) const noexcept;
};
