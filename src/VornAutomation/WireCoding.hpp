#pragma once

#include "VornAutomation/JSONRPC.hpp"

#include "VornCore/JSON/JSONReader.hpp"
#include "VornCore/JSON/JSONValue.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

namespace vorn {

// The one JSON coder of the agent protocol, so that the app and the tool write keys, escapes
// and dates alike. Stateless: any thread, any number of calls at once.
namespace WireCoding {

// Compact, on one line, with object keys in byte order at every depth (the wire's order does
// not depend on how the JSON library happens to keep members) and "/" unescaped. A non-finite
// number anywhere refuses the whole value: invalid_argument, nothing written.
std::string encodeJSON(const nlohmann::ordered_json& value);

template <class T>
std::string encode(const T& value) {
    return encodeJSON(jsonFrom(value));
}

// Dates read from seconds since 1970 or ISO 8601 text, written with milliseconds.
inline JSONCodingOptions options() { return {.dates = DateCoding::wire}; }

inline nlohmann::ordered_json encodeDate(Date date) { return vorn::encodeDate(date, options()); }
// With or without fractional seconds; nothing for any other text.
std::optional<Date> parseDate(std::string_view text);

// Fails with the JSON layer's decoding errors (JSONDecodingError) or, for bytes that are not
// JSON, invalid_argument.
template <class T>
T decode(std::string_view bytes) {
    return decodeJSONText<T>(bytes, options());
}

template <class T>
T decodeValue(const JSONValue& value) {
    return decodeJSON<T>(value.toJSON(), options());
}

// The generic value of a typed one, as it would cross the wire.
template <class T>
JSONValue valueOf(const T& value) {
    return decodeJSON<JSONValue>(jsonFrom(value), options());
}

} // namespace WireCoding

template <class T>
T RPCNotification::decodeParams() const {
    return WireCoding::decodeValue<T>(params.value_or(JSONValue(JSONValue::Object{})));
}

} // namespace vorn
