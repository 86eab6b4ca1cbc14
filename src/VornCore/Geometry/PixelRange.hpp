#pragma once

#include <cstdint>

namespace vorn {

// A half-open range of pixel rows or columns: the lower bound is in the range, the upper bound
// is not.
struct PixelRange {
    std::int64_t lowerBound = 0;
    std::int64_t upperBound = 0;

    std::int64_t count() const { return upperBound - lowerBound; }
    bool isEmpty() const { return upperBound <= lowerBound; }
    bool contains(std::int64_t value) const { return value >= lowerBound && value < upperBound; }
    bool operator==(const PixelRange&) const = default;
};

} // namespace vorn
