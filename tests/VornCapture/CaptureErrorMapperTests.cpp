#include "VornCapture/CaptureErrorMapper.hpp"

#include "Platform/Concurrency/CancellationError.hpp"

#include <gtest/gtest.h>

namespace vorn {
namespace {

std::exception_ptr sck(std::int64_t code) {
    return std::make_exception_ptr(
        PlatformError(std::string(CaptureErrorMapper::screenCaptureKitDomain), code, "Boom."));
}

TEST(CaptureErrorMapperTest, MapsServiceCodesByTable) {
    struct Case {
        std::int64_t code;
        std::optional<CaptureTarget> target;
        VornError::Code expected;
    };
    const Case cases[] = {
        {-3801, std::nullopt, VornError::Code::permissionDenied},
        {-3803, std::nullopt, VornError::Code::permissionDenied},
        {-3812, std::nullopt, VornError::Code::invalidArgument},
        {-3813, std::nullopt, VornError::Code::windowNotFound},
        {-3814, std::nullopt, VornError::Code::displayNotFound},
        {-3815, CaptureTarget::display(1), VornError::Code::displayNotFound},
        {-3815, CaptureTarget::window(1), VornError::Code::windowNotFound},
        {-3815, CaptureTarget::app("a"), VornError::Code::appNotRunning},
        {-3815, CaptureTarget::region({}), VornError::Code::internalError},
        {-3815, std::nullopt, VornError::Code::internalError},
        {-3817, std::nullopt, VornError::Code::cancelledByUser},
        {-3823, std::nullopt, VornError::Code::unsupported},
        {-3802, std::nullopt, VornError::Code::internalError},
        {-1, std::nullopt, VornError::Code::internalError},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        const auto mapped = CaptureErrorMapper::map(sck(c.code), c.target);
        ASSERT_TRUE(mapped);
        EXPECT_EQ(mapped->code(), c.expected);
        EXPECT_FALSE(mapped->reason());
    }
    EXPECT_EQ(CaptureErrorMapper::map(sck(-3815), CaptureTarget::app("a"))->message(),
              "ScreenCaptureKit error -3815: Boom.");
    EXPECT_EQ(CaptureErrorMapper::map(sck(-3801), std::nullopt)->message(),
              "Screen Recording permission is not available. ScreenCaptureKit error -3801: Boom.");
}

TEST(CaptureErrorMapperTest, PassesThroughCancellationAndVornErrors) {
    EXPECT_FALSE(CaptureErrorMapper::map(std::make_exception_ptr(platform::CancellationError()),
                                         std::nullopt));
    const auto original = VornError::unsupported("No.");
    EXPECT_EQ(CaptureErrorMapper::map(std::make_exception_ptr(original), std::nullopt), original);
    const auto other = CaptureErrorMapper::map(
        std::make_exception_ptr(PlatformError("org.x11.shm", -7, "Bad segment.")), std::nullopt);
    EXPECT_EQ(other->message(), "Capture failed: org.x11.shm -7: Bad segment.");
    EXPECT_EQ(CaptureErrorMapper::systemErrorCode(other->message()), "org.x11.shm -7");
    EXPECT_FALSE(CaptureErrorMapper::isScreenCaptureKitFailure(*other));
}

TEST(CaptureErrorMapperTest, FindsTheSystemCodeInMessages) {
    EXPECT_EQ(CaptureErrorMapper::systemErrorCode("x ScreenCaptureKit error -3801: y"),
              "ScreenCaptureKit -3801");
    EXPECT_FALSE(CaptureErrorMapper::systemErrorCode("Something else failed."));
    const auto internal = CaptureErrorMapper::map(sck(-3821), std::nullopt);
    EXPECT_TRUE(CaptureErrorMapper::isScreenCaptureKitFailure(*internal));
    EXPECT_EQ(CaptureErrorMapper::permissionDenied().code(), VornError::Code::permissionDenied);
}

} // namespace
} // namespace vorn
