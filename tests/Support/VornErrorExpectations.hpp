#pragma once

// Expectations on the VornError a call throws. Header-only; a suite using it links VornCore.

#include "VornCore/VornError.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <exception>
#include <functional>
#include <optional>
#include <source_location>
#include <string>

namespace vorn::test {

namespace detail {

// The VornError the action throws; the test fails when it returns normally or throws anything
// else. Callers hold a trace naming their own line, so a failure points at the test.
inline std::optional<VornError>
checkedVornError(const std::function<void()>& action, const VornError::Code& code,
                 const ::testing::Matcher<const std::string&>& message) {
    try {
        action();
        ADD_FAILURE() << "expected a VornError " << code.rawValue() << ", but the call returned";
    } catch (const VornError& error) {
        EXPECT_EQ(error.code().rawValue(), code.rawValue()) << error.message();
        EXPECT_THAT(error.message(), message);
        return error;
    } catch (const std::exception& other) {
        ADD_FAILURE() << "expected a VornError " << code.rawValue()
                      << ", but the call threw: " << other.what();
    }
    return std::nullopt;
}

} // namespace detail

// Expects `action` to throw a VornError with `code` and a message that `message` matches (a plain
// string matches only itself; ::testing::StartsWith or HasSubstr where only part is fixed).
// Returns the error for any further checks, or nothing when none came.
inline std::optional<VornError>
expectVornError(const std::function<void()>& action, const VornError::Code& code,
                const ::testing::Matcher<const std::string&>& message,
                const std::source_location where = std::source_location::current()) {
    const ::testing::ScopedTrace trace(where.file_name(), static_cast<int>(where.line()),
                                       "expectVornError");
    return detail::checkedVornError(action, code, message);
}

// The same where the code alone is the behaviour under test.
inline std::optional<VornError>
expectVornError(const std::function<void()>& action, const VornError::Code& code,
                const std::source_location where = std::source_location::current()) {
    const ::testing::ScopedTrace trace(where.file_name(), static_cast<int>(where.line()),
                                       "expectVornError");
    return detail::checkedVornError(action, code, ::testing::A<const std::string&>());
}

// The same for the whole error, its reason (or the lack of one) included.
inline std::optional<VornError>
expectVornError(const std::function<void()>& action, const VornError& expected,
                const std::source_location where = std::source_location::current()) {
    const ::testing::ScopedTrace trace(where.file_name(), static_cast<int>(where.line()),
                                       "expectVornError");
    auto error = detail::checkedVornError(action, expected.code(), expected.message());
    if (error) {
        EXPECT_EQ(error->reason(), expected.reason());
    }
    return error;
}

} // namespace vorn::test
