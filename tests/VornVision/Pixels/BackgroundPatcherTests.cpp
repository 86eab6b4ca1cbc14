#include "VornVision/Pixels/BackgroundPatcher.hpp"

#include <gtest/gtest.h>

namespace vorn {
namespace {

platform::Image painted(int width, int height,
                        const std::function<platform::RGBA8(int x, int y)>& colour) {
    platform::Image image(width, height, platform::PixelFormat::argb32Premultiplied);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) platform::setPixel(image, x, y, colour(x, y));
    return image;
}

TEST(BackgroundPatcherTest, AFlatBackdropGivesAFlatCleanPatch) {
    const auto image = painted(40, 30, [](int x, int y) {
        // An element to erase on a flat backdrop.
        return x >= 15 && x < 25 && y >= 10 && y < 20 ? platform::RGBA8{0, 0, 0, 255}
                                                      : platform::RGBA8{90, 160, 210, 255};
    });
    const auto patch = BackgroundPatcher::patch(image, {15, 10, 10, 10}, BackgroundPatcher::margin);
    ASSERT_TRUE(patch);
    EXPECT_EQ(patch->rect, (PixelRect{13, 8, 14, 14}));
    EXPECT_EQ(patch->sides, 4);
    EXPECT_EQ(patch->roughness, 0);
    EXPECT_TRUE(patch->looksClean());
    for (int y = 0; y < 14; ++y)
        for (int x = 0; x < 14; ++x)
            ASSERT_EQ(patch->color(x, y), SRGBColor::fromRGB8(90, 160, 210));
    EXPECT_EQ(patch->color(14, 0), std::nullopt);
    EXPECT_EQ(patch->color(0, -1), std::nullopt);
}

TEST(BackgroundPatcherTest, AGradientIsReproducedAcrossTheHole) {
    const auto image = painted(60, 20, [](int x, int y) {
        const auto red = static_cast<std::uint8_t>(60 + 3 * x);
        return x >= 20 && x < 30 && y >= 5 && y < 15 ? platform::RGBA8{255, 0, 255, 255}
                                                     : platform::RGBA8{red, 100, 100, 255};
    });
    // A negative size is the same hole flipped.
    const auto patch = BackgroundPatcher::patch(image, {30, 15, -10, -10}, 0);
    ASSERT_TRUE(patch);
    EXPECT_EQ(patch->rect, (PixelRect{20, 5, 10, 10}));
    EXPECT_LT(patch->roughness, 0.005);
    for (int x = 0; x < 10; ++x) {
        SCOPED_TRACE(x);
        const auto colour = patch->color(x, 4);
        ASSERT_TRUE(colour);
        EXPECT_NEAR(colour->red * 255, 60 + 3 * (20 + x), 2.5);
        EXPECT_NEAR(colour->green * 255, 100, 0.5);
    }
}

TEST(BackgroundPatcherTest, AHoleAtTheTopEdgeTakesItsTopFromTheBottom) {
    const auto image = painted(30, 30, [](int x, int y) {
        return y < 12 && x >= 10 && x < 20 ? platform::RGBA8{0, 0, 0, 255}
                                           : platform::RGBA8{200, 200, 200, 255};
    });
    const auto patch = BackgroundPatcher::patch(image, {10, 0, 10, 12}, 0);
    ASSERT_TRUE(patch);
    EXPECT_EQ(patch->sides, 3);
    EXPECT_EQ(patch->color(5, 0), SRGBColor::fromRGB8(200, 200, 200));
}

TEST(BackgroundPatcherTest, ATexturedBackdropLooksRough) {
    const auto image = painted(40, 40, [](int x, int y) {
        return (x / 2 + y / 2) % 2 ? platform::RGBA8{20, 20, 20, 255}
                                   : platform::RGBA8{230, 230, 230, 255};
    });
    const auto patch = BackgroundPatcher::patch(image, {15, 15, 10, 10}, 2);
    ASSERT_TRUE(patch);
    EXPECT_GT(patch->roughness, BackgroundPatcher::roughLimit);
    EXPECT_FALSE(patch->looksClean());
}

TEST(BackgroundPatcherTest, HolesWithoutSidesOrOutsideTheImageHaveNoPatch) {
    const auto image = painted(10, 10, [](int, int) { return platform::RGBA8{1, 2, 3, 255}; });
    EXPECT_EQ(BackgroundPatcher::patch(image, {0, 0, 10, 10}, 2), std::nullopt);
    EXPECT_EQ(BackgroundPatcher::patch(image, {20, 20, 5, 5}, 2), std::nullopt);
    // A two-pixel hole beside one edge still has the three other sides, each too short for a
    // residual.
    const auto small = BackgroundPatcher::patch(image, {0, 4, 1, 2}, 0);
    ASSERT_TRUE(small);
    EXPECT_EQ(small->roughness, 0);
}

} // namespace
} // namespace vorn
