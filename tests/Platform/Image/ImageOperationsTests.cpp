#include "Platform/Image/ImageOperations.hpp"

#include <gtest/gtest.h>

#include <cstring>

namespace vorn::platform {
namespace {

constexpr RGBA8 red{255, 0, 0, 255};
constexpr RGBA8 blue{0, 0, 255, 255};
constexpr RGBA8 white{255, 255, 255, 255};

Image filled(int width, int height, PixelFormat format, RGBA8 colour) {
    Image image(width, height, format);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) setPixel(image, x, y, colour);
    return image;
}

bool near(RGBA8 a, RGBA8 b, int tolerance = 1) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance && std::abs(a.a - b.a) <= tolerance;
}

::testing::AssertionResult allPixelsNear(const Image& image, RGBA8 colour, int tolerance = 1) {
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const RGBA8 p = pixelAt(image, x, y);
            if (!near(p, colour, tolerance))
                return ::testing::AssertionFailure()
                       << "pixel " << x << "," << y << " is " << int{p.r} << "," << int{p.g} << ","
                       << int{p.b} << "," << int{p.a};
        }
    return ::testing::AssertionSuccess();
}

TEST(ImageOperationsTest, CropsToTheRectangleClippedToTheImage) {
    ColorSpace space{ColorSpace::Kind::displayP3, nullptr};
    struct Case {
        int x, y, width, height;
        int expectedX, expectedY, expectedWidth, expectedHeight; // 0 width: nothing
    };
    const Case cases[] = {
        {1, 2, 3, 2, 1, 2, 3, 2},   // inside
        {-2, -1, 4, 3, 0, 0, 2, 2}, // over the top-left corner
        {4, 3, 10, 10, 4, 3, 2, 2}, // over the bottom-right corner
        {0, 0, 6, 5, 0, 0, 6, 5},   // the whole image
        {6, 0, 2, 2, 0, 0, 0, 0},   // beside it
        {1, 1, 0, 3, 0, 0, 0, 0},   // empty
        {1, 1, -3, 3, 0, 0, 0, 0},  // negative
    };
    for (const PixelFormat format : {PixelFormat::argb32Premultiplied, PixelFormat::rgb24,
                                     PixelFormat::a8, PixelFormat::rgba64Premultiplied}) {
        Image image(6, 5, format, space);
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 6; ++x)
                setPixel(image, x, y,
                         {static_cast<std::uint8_t>(x * 40), static_cast<std::uint8_t>(y * 50), 7,
                          static_cast<std::uint8_t>(255 - x - y)});
        for (const auto& c : cases) {
            SCOPED_TRACE(::testing::Message() << static_cast<int>(format) << ": " << c.x << ","
                                              << c.y << " " << c.width << "x" << c.height);
            const auto part = crop(image, c.x, c.y, c.width, c.height);
            if (c.expectedWidth == 0) {
                EXPECT_FALSE(part);
                continue;
            }
            ASSERT_TRUE(part);
            ASSERT_EQ(part->width(), c.expectedWidth);
            ASSERT_EQ(part->height(), c.expectedHeight);
            EXPECT_EQ(part->format(), format);
            EXPECT_EQ(part->colorSpace(), space);
            for (int y = 0; y < part->height(); ++y)
                for (int x = 0; x < part->width(); ++x)
                    EXPECT_EQ(pixelAt(*part, x, y),
                              pixelAt(image, c.expectedX + x, c.expectedY + y));
        }
    }
    EXPECT_FALSE(crop(Image(), 0, 0, 1, 1));
}

TEST(ImageOperationsTest, ScalingKeepsFormatAndFlatColourAtEveryQuality) {
    const RGBA8 colour{200, 100, 50, 255};
    const RGBA8 translucent{200, 100, 50, 128};
    for (const PixelFormat format :
         {PixelFormat::argb32Premultiplied, PixelFormat::rgb24, PixelFormat::rgba64Premultiplied}) {
        const RGBA8 fill =
            format == PixelFormat::argb32Premultiplied || format == PixelFormat::rgba64Premultiplied
                ? translucent
                : colour;
        const Image image = filled(40, 30, format, fill);
        for (const auto quality : {InterpolationQuality::none, InterpolationQuality::low,
                                   InterpolationQuality::medium, InterpolationQuality::high}) {
            for (const auto& [width, height] :
                 {std::pair{13, 7}, std::pair{97, 61}, std::pair{1, 1}}) {
                SCOPED_TRACE(::testing::Message()
                             << static_cast<int>(format) << " quality " << static_cast<int>(quality)
                             << " to " << width << "x" << height);
                const Image result = scaled(image, width, height, quality);
                EXPECT_EQ(result.width(), width);
                EXPECT_EQ(result.height(), height);
                EXPECT_EQ(result.format(), format);
                EXPECT_TRUE(allPixelsNear(result, fill, 2)); // edges extend, never fade
            }
        }
    }
    const Image mask =
        scaled(filled(8, 8, PixelFormat::a8, {0, 0, 0, 90}), 3, 5, InterpolationQuality::high);
    EXPECT_EQ(mask.format(), PixelFormat::a8);
    EXPECT_TRUE(allPixelsNear(mask, {0, 0, 0, 90}));
}

TEST(ImageOperationsTest, ReducingAveragesAndNoneTakesTheNearestPixel) {
    for (const PixelFormat format :
         {PixelFormat::argb32Premultiplied, PixelFormat::rgba64Premultiplied}) {
        SCOPED_TRACE(static_cast<int>(format));
        // Two columns, red and blue: halved, they blend; doubled without interpolation, they
        // repeat.
        Image pair(2, 1, format);
        setPixel(pair, 0, 0, red);
        setPixel(pair, 1, 0, blue);
        const RGBA8 mixed = pixelAt(scaled(pair, 1, 1, InterpolationQuality::medium), 0, 0);
        EXPECT_TRUE(near(mixed, {128, 0, 128, 255}, 2)) << int{mixed.r} << "," << int{mixed.b};
        const Image doubled = scaled(pair, 4, 1, InterpolationQuality::none);
        EXPECT_EQ(pixelAt(doubled, 0, 0), red);
        EXPECT_EQ(pixelAt(doubled, 1, 0), red);
        EXPECT_EQ(pixelAt(doubled, 2, 0), blue);
        EXPECT_EQ(pixelAt(doubled, 3, 0), blue);
    }
}

TEST(ImageOperationsTest, RefusesSizesBelowOnePixelAndEmptyImages) {
    const Image image = filled(4, 4, PixelFormat::rgb24, red);
    EXPECT_THROW(scaled(image, 0, 4, InterpolationQuality::high), ImageError);
    EXPECT_THROW(scaled(image, 4, -1, InterpolationQuality::high), ImageError);
    EXPECT_THROW(scaled(Image(), 4, 4, InterpolationQuality::high), ImageError);
}

TEST(ImageOperationsTest, DrawsOverTheTargetInsideTheRectangle) {
    Image target = filled(6, 6, PixelFormat::argb32Premultiplied, white);
    draw(target, filled(1, 1, PixelFormat::rgb24, red), 2, 2, 2, 3, InterpolationQuality::none);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x) {
            const bool inside = x >= 2 && x < 4 && y >= 2 && y < 5;
            EXPECT_EQ(pixelAt(target, x, y), inside ? red : white) << x << "," << y;
        }

    // Half-covered blue over white blends; parts past the target's edge are cut off.
    draw(target, filled(2, 2, PixelFormat::argb32Premultiplied, {0, 0, 255, 128}), 4, 4, 4, 4,
         InterpolationQuality::high);
    EXPECT_TRUE(near(pixelAt(target, 5, 5), {127, 127, 255, 255}, 2));
    EXPECT_EQ(pixelAt(target, 3, 5), white);
}

TEST(ImageOperationsTest, RefusesToDrawSixteenBitImages) {
    Image wide(2, 2, PixelFormat::rgba64Premultiplied);
    Image narrow(2, 2, PixelFormat::argb32Premultiplied);
    EXPECT_THROW(draw(wide, narrow, 0, 0, 2, 2, InterpolationQuality::low), ImageError);
    EXPECT_THROW(draw(narrow, wide, 0, 0, 2, 2, InterpolationQuality::low), ImageError);
    Image null;
    EXPECT_THROW(draw(null, narrow, 0, 0, 2, 2, InterpolationQuality::low), ImageError);
}

} // namespace
} // namespace vorn::platform
