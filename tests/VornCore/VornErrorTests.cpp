#include "VornCore/VornError.hpp"

#include "Support/ValueSemantics.hpp"
#include "Support/VornErrorExpectations.hpp"
#include "VornCore/JSON/JSONReader.hpp"

#include <gtest/gtest.h>

#include <stdexcept>

namespace vorn {
namespace {

TEST(VornErrorTest, DescriptionIsCodeAndMessageWithoutTheReason) {
    const VornError error(VornError::Code::timeout, "late", "r");
    EXPECT_EQ(error.description(), "timeout: late");
    EXPECT_STREQ(error.what(), "late");
}

TEST(VornErrorTest, ConvenienceConstructorsHaveTheirCodesAndMessages) {
    struct Case {
        VornError error;
        std::string code;
        std::string message;
    };
    const Case cases[] = {
        {VornError::invalidArgument("bad"), "invalid_argument", "bad"},
        {VornError::io("no disk"), "io_error", "no disk"},
        {VornError::imageEncodeFailed("e"), "image_encode_failed", "e"},
        {VornError::imageDecodeFailed("d"), "image_decode_failed", "d"},
        {VornError::internalError("i"), "internal_error", "i"},
        {VornError::unsupported("u"), "unsupported", "u"},
        {VornError::timeout("t"), "timeout", "t"},
        {VornError::cancelledByUser("c"), "cancelled_by_user", "c"},
        {VornError::permissionDenied("p"), "permission_denied", "p"},
        {VornError::displayNotFound(0), "display_not_found", "No display with id 0"},
        {VornError::windowNotFound(4294967295U), "window_not_found",
         "No window with id 4294967295"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(c.error.code().rawValue(), c.code);
        EXPECT_EQ(c.error.message(), c.message);
        EXPECT_FALSE(c.error.reason().has_value());
    }
}

TEST(VornErrorTest, PosixMessageNamesOperationPathAndErrno) {
    EXPECT_EQ(VornError::posix(2, "open", "/tmp/x").message(),
              "open /tmp/x failed: No such file or directory (errno 2)");
    EXPECT_EQ(VornError::posix(2, "open").message(),
              "open failed: No such file or directory (errno 2)");
    EXPECT_EQ(VornError::posix(2, "open").code(), VornError::Code::ioError);
}

TEST(VornErrorTest, IoAppendsTheUnderlyingErrorOnlyWhenGiven) {
    const std::runtime_error underlying("disk full");
    EXPECT_EQ(VornError::io("write failed", &underlying).message(), "write failed: disk full");
    EXPECT_EQ(VornError::io("write failed").message(), "write failed");
}

TEST(VornErrorTest, WrappingKeepsAVornErrorAndTurnsOthersIntoInternalErrors) {
    const VornError original(VornError::Code::conflict, "moved on", "rev 3");
    EXPECT_EQ(VornError::wrapping(original), original);
    EXPECT_EQ(VornError::wrapping(std::make_exception_ptr(original)), original);

    const auto wrapped = VornError::wrapping(std::runtime_error("boom"));
    EXPECT_EQ(wrapped.code(), VornError::Code::internalError);
    EXPECT_EQ(wrapped.message(), "boom");
    EXPECT_FALSE(wrapped.reason().has_value());
}

// An empty reason is not an absent one.
struct VornErrorSamples {
    using Value = VornError;
    static std::vector<VornError> distinct() {
        return {VornError(VornError::Code::busy, "m"), VornError(VornError::Code::busy, "m", ""),
                VornError(VornError::Code::busy, "n"), VornError(VornError::Code::timeout, "m")};
    }
    static std::vector<std::pair<VornError, VornError>> alike() {
        return {{VornError(VornError::Code::busy, "m"), VornError("busy", "m")}};
    }
};
INSTANTIATE_TYPED_TEST_SUITE_P(VornError, ValueSemanticsTest, VornErrorSamples);

TEST(VornErrorTest, JSONRoundTripsAndWritesReasonOnlyWhenPresent) {
    EXPECT_EQ(VornError::windowNotFound(7).toJSON().dump(),
              R"({"code":"window_not_found","message":"No window with id 7"})");
    EXPECT_EQ(VornError("x", "m", "").toJSON().dump(), R"({"code":"x","message":"m","reason":""})");

    for (const auto& error : {VornError("made_up_code", "m"), VornError("timeout", "t", "r")})
        EXPECT_EQ(decodeJSON<VornError>(error.toJSON()), error);
}

TEST(VornErrorTest, DecodingReadsNullReasonAsAbsentAndRejectsMissingFields) {
    const auto decoded = decodeJSONText<VornError>(R"({"code":"c","message":"m","reason":null})");
    EXPECT_FALSE(decoded.reason().has_value());

    const std::pair<const char*, const char*> cases[] = {
        {R"({"message":"m"})", "$.code is missing"},
        {R"({"code":1,"message":"m"})", "$.code must be a string"},
        {R"({"code":"c"})", "$.message is missing"},
        {R"({"code":"c","message":"m","reason":3})", "$.reason must be a string"},
        {R"([1])", "$ must be an object"},
    };
    for (const auto& [json, message] : cases) {
        SCOPED_TRACE(json);
        test::expectVornError([&] { decodeJSONText<VornError>(json); },
                              VornError::Code::invalidArgument, message);
    }
}

} // namespace
} // namespace vorn
