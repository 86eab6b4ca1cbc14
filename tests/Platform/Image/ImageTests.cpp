#include "Platform/Image/Image.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <stdexcept>

namespace vorn::platform {
namespace {

TEST(ImageTest, RowsArePaddedToFourBytesLikeCairo) {
    struct Case {
        int width;
        PixelFormat format;
        std::size_t stride;
    };
    const Case cases[] = {{5, PixelFormat::a8, 8},
                          {4, PixelFormat::a8, 4},
                          {3, PixelFormat::argb32Premultiplied, 12},
                          {3, PixelFormat::rgba64Premultiplied, 24},
                          {0, PixelFormat::rgb24, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(Image(c.width, 2, c.format).stride(), c.stride) << c.width;
    }
}

TEST(ImageTest, CopiesShareUntilOneIsWritten) {
    Image original(2, 2, PixelFormat::argb32Premultiplied);
    setPixel(original, 1, 1, {255, 0, 0, 255});
    Image copy = original;
    EXPECT_EQ(copy.pixels(), original.pixels());

    setPixel(copy, 1, 1, {0, 0, 255, 255});
    EXPECT_NE(copy.pixels(), original.pixels());
    EXPECT_EQ(pixelAt(original, 1, 1), (RGBA8{255, 0, 0, 255}));
    EXPECT_EQ(pixelAt(copy, 1, 1), (RGBA8{0, 0, 255, 255}));
}

TEST(ImageTest, AdoptedPixelsAreSharedUntilWrittenAndNeverNull) {
    std::shared_ptr<std::uint8_t[]> pixels(new std::uint8_t[16]());
    pixels[2] = 0xff; // red of the first pixel
    pixels[3] = 0xff;
    Image image = Image::adopting(pixels, 2, 2, PixelFormat::argb32Premultiplied);
    EXPECT_EQ(image.pixels(), pixels.get());
    EXPECT_EQ(image.stride(), 8u);
    EXPECT_EQ(pixelAt(image, 0, 0), (RGBA8{255, 0, 0, 255}));
    // The buffer's owner still holds it, so a write goes to a copy.
    setPixel(image, 0, 0, {0, 0, 255, 255});
    EXPECT_NE(image.pixels(), pixels.get());
    EXPECT_EQ(pixels[2], 0xff);
    EXPECT_THROW(Image::adopting(nullptr, 2, 2, PixelFormat::a8), std::invalid_argument);
}

TEST(ImageTest, PixelsRoundTripThroughPremultipliedStorage) {
    for (const auto format : {PixelFormat::argb32Premultiplied, PixelFormat::rgba64Premultiplied}) {
        Image image(1, 1, format);
        setPixel(image, 0, 0, {200, 100, 50, 255});
        EXPECT_EQ(pixelAt(image, 0, 0), (RGBA8{200, 100, 50, 255}));
        setPixel(image, 0, 0, {255, 255, 255, 0});
        EXPECT_EQ(pixelAt(image, 0, 0), (RGBA8{0, 0, 0, 0}));
    }
    Image opaque(1, 1, PixelFormat::rgb24);
    setPixel(opaque, 0, 0, {1, 2, 3, 10});
    EXPECT_EQ(pixelAt(opaque, 0, 0), (RGBA8{1, 2, 3, 255}));
}

TEST(ImageTest, ThirtyTwoBitPixelsAreNativeEndianARGBWords) {
    Image image(1, 1, PixelFormat::argb32Premultiplied);
    setPixel(image, 0, 0, {0x11, 0x22, 0x33, 0xff});
    std::uint32_t word = 0;
    std::memcpy(&word, image.pixels(), 4);
    EXPECT_EQ(word, 0xff112233U);
}

TEST(ImageTest, RefusesImpossibleSizesBeforeAllocating) {
    EXPECT_THROW(Image(-1, 1, PixelFormat::a8), std::length_error);
    EXPECT_THROW(Image(1, -1, PixelFormat::a8), std::length_error);
    EXPECT_THROW(Image(std::numeric_limits<int>::max(), 1, PixelFormat::argb32Premultiplied),
                 std::length_error);
    Image image(2, 2, PixelFormat::a8);
    EXPECT_THROW(pixelAt(image, 2, 0), std::out_of_range);
}

TEST(ImageTest, ImagesForOverwriteKeepTheirRowPaddingZero) {
    Image dirty = Image::forOverwrite(7, 4, PixelFormat::a8);
    std::memset(dirty.mutablePixels(), 0xAB, dirty.byteCount());
    dirty = Image(); // its buffer may come back below

    const Image image = Image::forOverwrite(7, 4, PixelFormat::a8);
    ASSERT_EQ(image.stride(), 8U);
    for (int y = 0; y < image.height(); ++y) EXPECT_EQ(image.row(y)[7], 0) << y;
    EXPECT_THROW(Image::forOverwrite(-1, 1, PixelFormat::a8), std::length_error);
    EXPECT_THROW(
        Image::forOverwrite(std::numeric_limits<int>::max(), 1, PixelFormat::argb32Premultiplied),
        std::length_error);
}

TEST(ImageTest, SamePixelsIgnoresRowPadding) {
    Image a(3, 2, PixelFormat::a8);
    Image b(3, 2, PixelFormat::a8);
    a.mutablePixels()[3] = 7; // padding byte of row 0
    EXPECT_TRUE(a.samePixels(b));
    setPixel(b, 2, 1, {0, 0, 0, 9});
    EXPECT_FALSE(a.samePixels(b));
}

} // namespace
} // namespace vorn::platform
