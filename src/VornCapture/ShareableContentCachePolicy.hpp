#pragma once

#include "VornCore/JSON/JSONCodingOptions.hpp"

#include <cstddef>
#include <cstdint>
#include <functional>

namespace vorn {

// How long loaded shareable content stays fresh. A plain value.
struct ShareableContentCachePolicy {
    double timeToLive = 2; // seconds

    bool operator==(const ShareableContentCachePolicy&) const = default;

    // Fresh when the display configuration has not changed since the load and the age lies in
    // [0, timeToLive). A negative age means the clock went back, which proves nothing fresh.
    bool isFresh(Date loadedAt, std::uint64_t loadedGeneration, Date now,
                 std::uint64_t currentGeneration) const;
};

} // namespace vorn

template <>
struct std::hash<vorn::ShareableContentCachePolicy> {
    std::size_t operator()(const vorn::ShareableContentCachePolicy& policy) const noexcept {
        return std::hash<double>()(policy.timeToLive);
    }
};
