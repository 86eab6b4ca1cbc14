#pragma once

#include <cstddef>
#include <functional>

namespace vorn {

// One hash from several fields, for value types whose equality covers those fields. Equal
// doubles hash alike (0.0 and -0.0 included), as std::hash<double> already guarantees.
template <class... Fields>
std::size_t hashValues(const Fields&... fields) {
    std::size_t seed = 0;
    ((seed ^= std::hash<Fields>{}(fields) + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2)),
     ...);
    return seed;
}

} // namespace vorn
