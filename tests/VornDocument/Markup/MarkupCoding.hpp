#pragma once

#include "VornCore/JSON/JSONReader.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>

namespace vorn {

inline JSONCodingOptions markupReading(bool lenient) {
    JSONCodingOptions options;
    options.lenient = lenient;
    return options;
}

template <class T>
T decodeMarkup(std::string_view json, bool lenient = false) {
    return decodeJSONText<T>(json, markupReading(lenient));
}

// What reading the text as T fails with, as "<path>: <problem>" so that one string per row of a
// table says both where and what; marks a type mismatch with "(type) ".
template <class T>
std::string markupFailure(std::string_view json, bool lenient = false) {
    try {
        decodeMarkup<T>(json, lenient);
    } catch (const JSONDecodingError& error) {
        const std::string kind =
            error.kind() == JSONDecodingError::Kind::typeMismatch ? "(type) " : "";
        return kind + describeJSONPath(error.codingPath()) + ": " + error.problem();
    }
    return "decoded without an error";
}

// The canonical JSON form, compared as a tree so that member order does not matter.
template <class T>
void expectWrites(const T& value, std::string_view json) {
    EXPECT_EQ(sortedJSON(jsonFrom(value)), sortedJSON(nlohmann::ordered_json::parse(json)))
        << jsonFrom(value).dump();
}

} // namespace vorn
