#pragma once

#include "VornCore/JSON/JSONReader.hpp"

#include <cstddef>
#include <functional>

namespace vorn {

// Message records opt in to hashing by their wire form: equal records write equal JSON, so the
// hash of that JSON agrees with their equality over all fields, and no record can leave a field
// out of its hash by forgetting it. Specialise beside the record:
//
//     template <>
//     inline constexpr bool isWireMessage<CaptureParams> = true;
template <class T>
inline constexpr bool isWireMessage = false;

// 0 for a value that cannot be written (a non-finite number in a field that refuses one), so a
// hash never throws.
template <class T>
std::size_t wireMessageHash(const T& value) noexcept {
    try {
        return std::hash<nlohmann::ordered_json>{}(jsonFrom(value));
    } catch (...) {
        return 0;
    }
}

} // namespace vorn

template <class T>
requires vorn::isWireMessage<T>
struct std::hash<T> {
    std::size_t operator()(const T& value) const noexcept { return vorn::wireMessageHash(value); }
};
