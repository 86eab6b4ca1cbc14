#pragma once

#include <nlohmann/json_fwd.hpp>

#include <concepts>

namespace vorn {

class JSONReader;

// Hooks for types that cannot carry a static fromJSON or a toJSON member, such as enumerations:
// specialise JSONDecoding<T> with `static T fromJSON(const JSONReader&)` and JSONEncoding<T>
// with `static nlohmann::ordered_json toJSON(const T&)`, and the reader's as<T>() and jsonFrom()
// use them. Kept apart from the reader so that a type's header can specialise them without pulling
// in the JSON parser. A specialisation must be visible wherever the type is read or written.
template <class T>
struct JSONDecoding;

template <class T>
struct JSONEncoding;

template <class T>
concept JSONDecodableByTraits = requires(const JSONReader& in) {
    { JSONDecoding<T>::fromJSON(in) } -> std::convertible_to<T>;
};

template <class T>
concept JSONEncodableByTraits = requires(const T& value) {
    JSONEncoding<T>::toJSON(value);
};

} // namespace vorn
