#pragma once

#include <nlohmann/json_fwd.hpp>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>

namespace vorn {

class JSONReader;

// An image's size in whole pixels. Stored as given: nothing stops a zero or negative side, and
// the operations that take a size say what such a size does.
struct PixelSize {
    std::int64_t width = 0;
    std::int64_t height = 0;

    bool operator==(const PixelSize&) const = default;

    std::int64_t maxDimension() const { return std::max(width, height); }

    nlohmann::ordered_json toJSON() const;
    static PixelSize fromJSON(const JSONReader& in);
};

} // namespace vorn

template <>
struct std::hash<vorn::PixelSize> {
    std::size_t operator()(const vorn::PixelSize& size) const noexcept;
};
