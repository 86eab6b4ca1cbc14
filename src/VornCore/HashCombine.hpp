#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

namespace vorn {

// Folds one more value into a running hash. The mix depends on the order, so values whose
// fields are equal in order hash alike while swapped fields usually do not. libstdc++ hashes
// +0.0 and -0.0 alike, which keeps double fields consistent with their == comparison.
template <class T>
void hashCombine(std::size_t& seed, const T& value) {
    seed ^= std::hash<T>{}(value) + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
}

// Absent and present values hash apart, so that an absent field differs from a present one
// whose own hash happens to be 0.
template <class T>
void hashCombine(std::size_t& seed, const std::optional<T>& value) {
    hashCombine(seed, value.has_value());
    if (value) hashCombine(seed, *value);
}

template <class T, class A>
void hashCombine(std::size_t& seed, const std::vector<T, A>& values) {
    hashCombine(seed, values.size());
    for (const auto& value : values) hashCombine(seed, value);
}

} // namespace vorn
