#pragma once

#include "VornCore/JSON/JSONValue.hpp"

#include <string>
#include <string_view>
#include <utility>

// Small builders for the schema's trees, shared by the files that build its definitions.
namespace vorn::schema {

using Object = JSONValue::Object;
using Array = JSONValue::Array;

// {"type": type} with further keywords: typed("integer", {{"minimum", 1}}).
inline JSONValue typed(std::string_view type, Object keywords = {}) {
    keywords["type"] = std::string(type);
    return keywords;
}

// The schema with a "description" added.
inline JSONValue described(const JSONValue& schema, std::string description) {
    Object members = *schema.objectValue();
    members["description"] = std::move(description);
    return members;
}

inline JSONValue anyOf(Array alternatives) { return Object{{"anyOf", std::move(alternatives)}}; }
inline JSONValue oneOf(Array alternatives) { return Object{{"oneOf", std::move(alternatives)}}; }
inline JSONValue constant(std::string value) { return Object{{"const", std::move(value)}}; }

inline JSONValue arrayOf(JSONValue items, Object keywords = {}) {
    keywords["type"] = "array";
    keywords["items"] = std::move(items);
    return keywords;
}

} // namespace vorn::schema
