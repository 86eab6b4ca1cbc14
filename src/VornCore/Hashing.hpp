#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>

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

// One hash from several fields, for value types whose equality covers those fields.
template <class... Fields>
std::size_t hashValues(const Fields&... fields) {
    std::size_t seed = 0;
    (hashCombine(seed, std::hash<Fields>{}(fields)), ...);
    return seed;
}

// An absent value hashes apart from every present one.
template <class T>
std::size_t hashOptional(const std::optional<T>& value) {
    return value ? hashValues(true, *value) : hashValues(false);
}

// A date by its exact tick count.
template <class Clock, class Duration>
std::size_t hashDate(std::chrono::time_point<Clock, Duration> date) {
    return std::hash<typename Duration::rep>{}(date.time_since_epoch().count());
}

template <class Clock, class Duration>
std::size_t hashDate(const std::optional<std::chrono::time_point<Clock, Duration>>& date) {
    return date ? hashDate(*date) : 0;
}

} // namespace vorn
