#include "VornVision/Pixels/PixelRegion.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace vorn {
namespace {

platform::Image filled(int width, int height, platform::RGBA8 colour) {
    platform::Image image(width, height, platform::PixelFormat::argb32Premultiplied);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) platform::setPixel(image, x, y, colour);
    return image;
}

TEST(PixelRegionTest, RectanglesAreOrderedRoundedOutwardsAndCutToTheImage) {
    const auto image = filled(10, 8, {10, 20, 30, 255});
    const struct {
        PixelRect rect;
        std::optional<PixelRect> region;
    } cases[] = {
        {{5, 4, 10, 10}, PixelRect{5, 4, 5, 4}}, {{2.25, 3.25, 0.5, 0.5}, PixelRect{2, 3, 1, 1}},
        {{6, 6, -4, -3}, PixelRect{2, 3, 4, 3}}, {{20, 0, 4, 4}, std::nullopt},
        {{0, 0, std::nan(""), 4}, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rect.x << "," << c.rect.y);
        const auto region = PixelRegion::make(image, c.rect);
        ASSERT_EQ(region.has_value(), c.region.has_value());
        if (region) {
            EXPECT_EQ(region->rect(), *c.region);
        }
    }
}

TEST(PixelRegionTest, ReadsTransparencyAsWhiteAndClampsPoints) {
    auto image = filled(4, 3, {0, 0, 0, 0});
    platform::setPixel(image, 0, 2, {255, 0, 0, 255});
    platform::setPixel(image, 1, 2, {0, 0, 255, 128});
    const auto region = PixelRegion::make(image, {0, 0, 4, 3});
    ASSERT_TRUE(region);
    EXPECT_EQ(region->color(2, 0), SRGBColor::white);
    EXPECT_EQ(region->color(-5, 10000), (SRGBColor{1, 0, 0, 1}));
    // Half-covered blue over white.
    const auto blended = region->color(1, 2);
    EXPECT_NEAR(blended.red, 127 / 255.0, 0.01);
    EXPECT_EQ(blended.blue, 1.0);

    const auto part = PixelRegion::make(image, {1, 1, 3, 2});
    ASSERT_TRUE(part);
    EXPECT_EQ(part->colorAtImage(0, 2), std::nullopt);
    EXPECT_EQ(part->colorAtImage(1, 2), blended);
}

TEST(PixelRegionTest, AveragesInLinearLight) {
    platform::Image board(4, 4, platform::PixelFormat::argb32Premultiplied);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            platform::setPixel(board, x, y,
                               (x + y) % 2 ? platform::RGBA8{255, 255, 255, 255}
                                           : platform::RGBA8{0, 0, 0, 255});
    const auto average = PixelRegion::make(board, {0, 0, 4, 4})->average();
    EXPECT_NEAR(average.red, 0.735, 0.001);
    EXPECT_EQ(average.alpha, 1.0);
}

TEST(PixelRegionTest, DominantColourPrefersTheLowerBucketOnATie) {
    auto image = filled(4, 2, {200, 10, 10, 255});
    for (int x = 0; x < 4; ++x) platform::setPixel(image, x, 1, {10, 10, 200, 255});
    const auto region = PixelRegion::make(image, {0, 0, 4, 2});
    const auto dominant = region->dominant(6);
    EXPECT_EQ(dominant.color, SRGBColor::fromRGB8(10, 10, 200));
    EXPECT_DOUBLE_EQ(dominant.share, 0.5);
}

TEST(PixelRegionTest, DominantWithToleranceZeroCountsOnlyTheBucketMean) {
    // One bucket holding 16 and 18: its integer mean 17 matches neither exactly.
    auto image = filled(2, 1, {16, 16, 16, 255});
    platform::setPixel(image, 1, 0, {18, 18, 18, 255});
    const auto dominant = PixelRegion::make(image, {0, 0, 2, 1})->dominant(0);
    EXPECT_EQ(dominant.share, 0.0);
    EXPECT_EQ(dominant.color, SRGBColor::black);
    EXPECT_DOUBLE_EQ(PixelRegion::make(image, {0, 0, 2, 1})->dominant(1).share, 1.0);
}

TEST(PixelRegionTest, KnowsDisplayP3Images) {
    platform::Image image(1, 1, platform::PixelFormat::argb32Premultiplied,
                          {platform::ColorSpace::Kind::displayP3, nullptr});
    EXPECT_TRUE(PixelRegion::isDisplayP3(image));
    EXPECT_FALSE(PixelRegion::isDisplayP3(filled(1, 1, {0, 0, 0, 255})));
}

} // namespace
} // namespace vorn
