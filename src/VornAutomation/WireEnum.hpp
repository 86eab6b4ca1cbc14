#pragma once

#include "VornCore/JSON/JSONCodingTraits.hpp"
#include "VornCore/JSON/JSONReader.hpp"
#include "VornCore/JSON/RawValues.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace vorn {

// Describes a string enumeration of the agent protocol. Specialise it beside the enumeration:
//
//     template <>
//     struct WireEnumTraits<RedactionStyle> {
//         static constexpr RawValueTable<RedactionStyle, 3> rawValues{{...}}; // declaration order
//     };
//
// The enumeration then reads and writes itself through JSONReader and jsonFrom(). Reading takes
// only the exact raw value: the protocol's clients are programs, so another capitalisation is a
// mistake to report, not a spelling to forgive.
template <class E>
struct WireEnumTraits;

template <class E>
concept WireEnumType = requires {
    rawValueIn(WireEnumTraits<E>::rawValues, E{});
};

template <WireEnumType E>
std::string_view wireRawValue(E value) {
    return rawValueIn(WireEnumTraits<E>::rawValues, value);
}

template <WireEnumType E>
std::optional<E> wireCaseFromRawValue(std::string_view raw) {
    return caseFromRawValue(WireEnumTraits<E>::rawValues, raw);
}

template <WireEnumType E>
struct JSONDecoding<E> {
    static E fromJSON(const JSONReader& in) { return in.asEnum(WireEnumTraits<E>::rawValues); }
};

template <WireEnumType E>
struct JSONEncoding<E> {
    static nlohmann::ordered_json toJSON(E value) { return std::string(wireRawValue(value)); }
};

} // namespace vorn
