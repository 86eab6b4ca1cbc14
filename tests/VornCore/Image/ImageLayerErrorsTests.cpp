#include "VornCore/Image/ImageLayerErrors.hpp"

#include <gtest/gtest.h>

#include <exception>
#include <functional>
#include <new>

namespace vorn {
namespace {

using Kind = platform::ImageIOError::Kind;

TEST(ImageLayerErrorsTest, NamesEachDecodeFailureKind) {
    struct Case {
        Kind kind;
        const char* message;
    };
    const Case cases[] = {
        {Kind::notAnImage, "Data is not an image format ImageIO can read"},
        {Kind::noReadableFrame, "Image data is truncated or corrupt"},
        {Kind::corrupt, "Image data is truncated or corrupt"},
        {Kind::tooLarge, "Image data is truncated or corrupt"},
        {Kind::cannotEncode, "Image data is truncated or corrupt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        try {
            ImageLayerErrors::decoding([&]() -> int { throw platform::ImageIOError(c.kind, "x"); });
            ADD_FAILURE() << "no error";
        } catch (const VornError& error) {
            EXPECT_EQ(error.code(), VornError::Code::imageDecodeFailed);
            EXPECT_EQ(error.message(), c.message);
            EXPECT_EQ(error, ImageLayerErrors::decodeFailure(c.kind));
        }
    }
    EXPECT_EQ(ImageLayerErrors::decoding([] { return 4; }), 4);
}

TEST(ImageLayerErrorsTest, NamesEveryImageLayerFailureInTheCallersWords) {
    const auto ownWords = VornError::io("The image's metadata couldn't be written");
    struct Case {
        const char* layer;
        std::function<void()> fail;
    };
    const Case cases[] = {
        {"reader and writer", [] { throw platform::ImageIOError(Kind::cannotEncode, "x"); }},
        {"bitmap operations", [] { throw platform::ImageError("x"); }},
        {"colour", [] { throw platform::ColorError("x"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.layer);
        try {
            ImageLayerErrors::orThrow(ownWords, c.fail);
            ADD_FAILURE() << "no error";
        } catch (const VornError& error) {
            EXPECT_EQ(error, ownWords);
        }
    }
    EXPECT_EQ(ImageLayerErrors::orThrow(ownWords, [] { return 4; }), 4);
}

TEST(ImageLayerErrorsTest, LeavesOtherFailuresAsTheyAre) {
    const auto ownWords = VornError::internalError("Downscale produced no image");
    // Running out of memory is its own case for callers that retry with a smaller bitmap.
    EXPECT_THROW(ImageLayerErrors::orThrow(ownWords, [] { throw std::bad_alloc(); }),
                 std::bad_alloc);
    try {
        ImageLayerErrors::orThrow(ownWords, [] { throw VornError::unsupported("No."); });
        ADD_FAILURE() << "no error";
    } catch (const VornError& error) {
        EXPECT_EQ(error.code(), VornError::Code::unsupported);
    }
    EXPECT_THROW(
        ImageLayerErrors::decoding([]() -> int { throw platform::ImageError("not a reader"); }),
        platform::ImageError);
}

} // namespace
} // namespace vorn
