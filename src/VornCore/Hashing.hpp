#pragma once

#include <cstddef>
#include <functional>

namespace vorn {

// Folds one more hash into a running seed. The order of calls matters, so two values whose
// fields are permutations of each other hash apart.
inline void hashCombine(std::size_t& seed, std::size_t value) {
    seed ^= value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
}

// Values that compare equal must hash alike, and 0.0 == -0.0.
inline std::size_t hashDouble(double value) {
    return std::hash<double>{}(value == 0 ? 0.0 : value);
}

} // namespace vorn
