#include "VornCapture/CaptureLayerErrors.hpp"

#include "VornCapture/ScreenAvailability.hpp"

#include <gtest/gtest.h>

#include <stdexcept>

namespace vorn {
namespace {

using Kind = platform::ScreenError::Kind;

platform::ScreenError screenError(Kind kind) { return platform::ScreenError(kind, "no answer"); }

TEST(CaptureLayerErrorsTest, MapsEachScreenErrorKind) {
    struct Case {
        Kind kind;
        VornError::Code code;
        std::string message;
    };
    const Case cases[] = {
        {Kind::unavailable, VornError::Code::screenUnavailable,
         ScreenAvailability::guidance() + " (no answer.)"},
        {Kind::badRequest, VornError::Code::invalidArgument, "Cannot capture: no answer."},
        {Kind::notFound, VornError::Code::internalError,
         "The screen could not be captured: no answer."},
        {Kind::failed, VornError::Code::internalError,
         "The screen could not be captured: no answer."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        const VornError direct = CaptureLayerErrors::mapped(screenError(c.kind));
        EXPECT_EQ(direct.code(), c.code);
        EXPECT_EQ(direct.message(), c.message);
        // A completion's failure carries the same error.
        try {
            std::rethrow_exception(
                CaptureLayerErrors::mapped(std::make_exception_ptr(screenError(c.kind))));
        } catch (const VornError& reported) {
            EXPECT_EQ(reported, direct);
        } catch (...) {
            ADD_FAILURE() << "not reported as a VornError";
        }
    }
}

TEST(CaptureLayerErrorsTest, ReportsOtherFailuresUnchanged) {
    const auto original = std::make_exception_ptr(VornError::windowNotFound(7));
    EXPECT_EQ(CaptureLayerErrors::mapped(original), original);
    const auto other = std::make_exception_ptr(std::logic_error("bug"));
    EXPECT_EQ(CaptureLayerErrors::mapped(other), other);
}

TEST(CaptureLayerErrorsTest, NeutralValuesStandInForScreenFailuresOnly) {
    EXPECT_EQ(CaptureLayerErrors::valueOr(0.0, [] { return 2.0; }), 2.0);
    EXPECT_EQ(
        CaptureLayerErrors::valueOr(0.0, []() -> double { throw screenError(Kind::unavailable); }),
        0.0);
    EXPECT_THROW(CaptureLayerErrors::valueOr(0.0, []() -> double { throw std::bad_alloc(); }),
                 std::bad_alloc);

    EXPECT_EQ(CaptureLayerErrors::failureOf([] {}), std::nullopt);
    EXPECT_EQ(CaptureLayerErrors::failureOf([] { throw screenError(Kind::failed); }), "no answer");
    EXPECT_THROW(CaptureLayerErrors::failureOf([] { throw VornError::displayNotFound(1); }),
                 VornError);
}

TEST(CaptureLayerErrorsTest, NamesAScreenFailureInTheCallersWords) {
    const auto ownWords = VornError::internalError("Could not create a scroll event");
    for (const Kind kind : {Kind::unavailable, Kind::notFound, Kind::badRequest, Kind::failed}) {
        SCOPED_TRACE(static_cast<int>(kind));
        try {
            CaptureLayerErrors::orThrow(ownWords, [&] { throw screenError(kind); });
            ADD_FAILURE() << "no error";
        } catch (const VornError& error) {
            EXPECT_EQ(error, ownWords);
        }
    }
    EXPECT_EQ(CaptureLayerErrors::orThrow(ownWords, [] { return 3; }), 3);
    // The caller's words replace only the screen layer's failures.
    EXPECT_THROW(CaptureLayerErrors::orThrow(ownWords, [] { throw std::bad_alloc(); }),
                 std::bad_alloc);
}

TEST(CaptureLayerErrorsTest, AGoneWindowIsNoneAndOtherScreenFailuresGoOn) {
    EXPECT_EQ(CaptureLayerErrors::unlessGone([] { return 5; }), 5);
    EXPECT_EQ(CaptureLayerErrors::unlessGone([]() -> int { throw screenError(Kind::notFound); }),
              std::nullopt);
    try {
        CaptureLayerErrors::unlessGone([]() -> int { throw screenError(Kind::failed); });
        ADD_FAILURE() << "no error";
    } catch (const platform::ScreenError& error) {
        // Unchanged, so the completion maps it with the rest.
        EXPECT_EQ(error.kind(), Kind::failed);
    }
}

TEST(CaptureLayerErrorsTest, NamesABitmapFailureInTheCallersWords) {
    const auto ownWords = VornError::internalError("Could not finish the composite image.");
    try {
        CaptureLayerErrors::bitmapOrThrow(ownWords, [] { throw platform::ImageError("16-bit"); });
        ADD_FAILURE() << "no error";
    } catch (const VornError& error) {
        EXPECT_EQ(error, ownWords);
    }
    EXPECT_THROW(
        CaptureLayerErrors::bitmapOrThrow(ownWords, [] { throw screenError(Kind::failed); }),
        platform::ScreenError);
}

} // namespace
} // namespace vorn
