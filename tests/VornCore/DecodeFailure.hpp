#pragma once

#include "VornCore/JSON/JSONReader.hpp"
#include "VornCore/VornError.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace vorn {

// The message of the invalid_argument error that reading the JSON text as T throws, or a
// marker that no error came, so a table of malformed inputs compares one string per row.
template <class T>
std::string decodeFailure(std::string_view json) {
    try {
        decodeJSONText<T>(json);
    } catch (const VornError& error) {
        EXPECT_EQ(error.code(), VornError::Code::invalidArgument);
        return error.message();
    }
    return "decoded without an error";
}

// Encodes, decodes and returns the decoded value, for round-trip comparisons.
template <class T>
T roundTrip(const T& value) {
    return decodeJSONText<T>(jsonFrom(value).dump());
}

} // namespace vorn
