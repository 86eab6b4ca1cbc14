#include "VornApp/Agent/AgentErrorGuidance.hpp"

#include "VornCapture/CaptureErrorMapper.hpp"
#include "VornCore/Identity/ProductIdentity.hpp"
#include "VornCore/VornError.hpp"

#include "Platform/Concurrency/CancellationError.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

namespace vorn {
namespace {

VornError mapped(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(AgentErrorGuidance::map(error));
    } catch (const VornError& result) {
        return result;
    } catch (...) {
        ADD_FAILURE() << "not a VornError";
    }
    return VornError::internalError("unreachable");
}

TEST(AgentErrorGuidanceTest, PassesACancellationThroughAsTheSameError) {
    const auto cancellation = std::make_exception_ptr(platform::CancellationError());
    EXPECT_EQ(AgentErrorGuidance::map(cancellation), cancellation);
}

TEST(AgentErrorGuidanceTest, NamesTheProductInTheScreenRecordingGuidance) {
    const std::string& product = ProductIdentity::name();
    const std::string& message = AgentErrorGuidance::screenRecordingMessage();
    EXPECT_TRUE(message.starts_with(product + " does not have Screen Recording permission."))
        << message;
    EXPECT_TRUE(message.ends_with(", turn on " + product + ", and quit and reopen " + product +
                                  ". Then retry."))
        << message;
    EXPECT_EQ(message.find("System Settings"), std::string::npos) << message;
}

TEST(AgentErrorGuidanceTest, RewritesTheCodesThatWouldLeaveAnAgentStuck) {
    const std::string product = ProductIdentity::name();
    const std::string excluded = "That window or app is on " + product +
                                 "'s excluded list and is never captured for agents.";
    struct Case {
        VornError in;
        VornError out;
    };
    const Case cases[] = {
        {VornError("permission_denied", "The camera is off", "why"),
         VornError("permission_denied", "The camera is off", "why")},
        {VornError("permission_denied", "Needs INPUT Monitoring", "why"),
         VornError("permission_denied", "Needs INPUT Monitoring", "why")},
        {VornError("permission_denied",
                   "Screen Recording permission is not granted. Enable it in System Settings > "
                   "Privacy & Security > Screen & System Audio Recording.",
                   "why"),
         VornError("permission_denied", AgentErrorGuidance::screenRecordingMessage())},
        {VornError("excluded_by_policy", "whatever", "why"),
         VornError("excluded_by_policy", excluded)},
        {VornError("image_decode_failed", "bad bytes", "why"),
         VornError("internal_error", "bad bytes")},
        {VornError("image_encode_failed", "no encoder", "why"),
         VornError("internal_error", "no encoder")},
        {VornError("invalid_argument", "bad", "why"), VornError("invalid_argument", "bad", "why")},
        {VornError("timeout", "slow", "why"), VornError("timeout", "slow", "why")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in.description());
        const auto out = mapped(std::make_exception_ptr(c.in));
        EXPECT_EQ(out.code(), c.out.code());
        EXPECT_EQ(out.message(), c.out.message());
        EXPECT_EQ(out.reason(), c.out.reason());
    }
}

TEST(AgentErrorGuidanceTest, HidesEveryOtherErrorBehindAnInternalError) {
    const auto fileError = std::make_exception_ptr(
        std::filesystem::filesystem_error("open", std::make_error_code(std::errc::io_error)));
    const auto unknownCapture = std::make_exception_ptr(
        PlatformError(std::string(CaptureErrorMapper::screenCaptureKitDomain), 12345, "odd"));
    const auto otherDomain = std::make_exception_ptr(PlatformError("Elsewhere", 1, "secret"));
    // The capture mapper words an unknown code of its own domain; that passes through.
    EXPECT_EQ(mapped(unknownCapture).code(), VornError::Code::internalError);
    for (const auto& error : {fileError, otherDomain}) {
        const auto out = mapped(error);
        EXPECT_EQ(out.code(), VornError::Code::internalError);
        EXPECT_EQ(out.message(), "Internal error");
        EXPECT_FALSE(out.reason());
    }

    const auto declined = std::make_exception_ptr(
        PlatformError(std::string(CaptureErrorMapper::screenCaptureKitDomain),
                      CaptureErrorMapper::SCKCode::missingEntitlements, "denied"));
    const auto out = mapped(declined);
    EXPECT_EQ(out.code(), VornError::Code::permissionDenied);
    EXPECT_EQ(out.message(), AgentErrorGuidance::screenRecordingMessage());
    EXPECT_FALSE(out.reason());
}

} // namespace
} // namespace vorn
