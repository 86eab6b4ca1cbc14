#pragma once

#include "VornCore/JSON/JSONReader.hpp"
#include "VornCore/VornError.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace vorn::testing {

// The message of the error that reading the JSON text as a T fails with. Every reading failure
// must be invalid_argument; a text that reads without an error is a test failure.
template <class T>
std::string decodeFailure(std::string_view json, JSONCodingOptions options = {}) {
    try {
        decodeJSONText<T>(json, options);
    } catch (const VornError& error) {
        EXPECT_EQ(error.code(), VornError::Code::invalidArgument);
        return error.message();
    }
    ADD_FAILURE() << "decoded without an error";
    return {};
}

// A value written to JSON text and read back.
template <class T>
T roundTrip(const T& value, JSONCodingOptions options = {}) {
    return decodeJSONText<T>(jsonFrom(value).dump(), options);
}

} // namespace vorn::testing
