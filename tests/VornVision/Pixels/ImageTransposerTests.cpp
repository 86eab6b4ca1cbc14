#include "VornVision/Pixels/ImageTransposer.hpp"

#include <gtest/gtest.h>

namespace vorn {
namespace {

platform::Image numbered(int width, int height) {
    platform::Image image(width, height, platform::PixelFormat::argb32Premultiplied);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            platform::setPixel(image, x, y,
                               {static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y),
                                static_cast<std::uint8_t>((x + y) & 0xff), 255});
    return image;
}

TEST(ImageTransposerTest, SwapsRowsAndColumnsAcrossTileBorders) {
    for (const auto& [width, height] : {std::pair{3, 2}, {65, 1}, {1, 130}, {130, 70}}) {
        SCOPED_TRACE(testing::Message() << width << "x" << height);
        const auto source = numbered(width, height);
        const auto once = ImageTransposer::transpose(source);
        ASSERT_TRUE(once);
        ASSERT_EQ(once->width(), height);
        ASSERT_EQ(once->height(), width);
        for (int y = 0; y < once->height(); ++y)
            for (int x = 0; x < once->width(); ++x)
                ASSERT_EQ(platform::pixelAt(*once, x, y), platform::pixelAt(source, y, x));
        const auto twice = ImageTransposer::transpose(*once);
        ASSERT_TRUE(twice);
        EXPECT_TRUE(twice->samePixels(source));
    }
}

TEST(ImageTransposerTest, ImagesWithoutPixelsHaveNoTranspose) {
    EXPECT_FALSE(ImageTransposer::transpose(platform::Image()));
    EXPECT_FALSE(ImageTransposer::transpose(
        platform::Image(0, 5, platform::PixelFormat::argb32Premultiplied)));
}

} // namespace
} // namespace vorn
