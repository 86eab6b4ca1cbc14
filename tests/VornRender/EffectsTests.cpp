#include "VornRender/Effects.hpp"

#include "VornRender/ShadowCompositing.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace vorn {
namespace {

using platform::ColorSpace;
using platform::Image;
using platform::PixelFormat;
using platform::RGBA8;

Image filled(int width, int height, RGBA8 colour) {
    Image image(width, height, PixelFormat::argb32Premultiplied);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) setPixel(image, x, y, colour);
    return image;
}

// A picture with detail everywhere, so that means and noise are visible.
Image gradient(int width, int height) {
    Image image(width, height, PixelFormat::argb32Premultiplied);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            setPixel(image, x, y,
                     {static_cast<std::uint8_t>(x * 7 % 256),
                      static_cast<std::uint8_t>(y * 5 % 256),
                      static_cast<std::uint8_t>((x + y) % 256), 255});
    return image;
}

TEST(EffectsTest, SeedsFollowTheItemAndTheAreaSizeButNotItsPlace) {
    const auto a = Effects::seed("a", {0, 0, 100, 50});
    EXPECT_EQ(a, Effects::seed("a", {300, 20, 100, 50}));
    EXPECT_NE(a, Effects::seed("a", {0, 0, 100, 51}));
    EXPECT_NE(a, Effects::seed("b", {0, 0, 100, 50}));
    EXPECT_EQ(Effects::seed("a", {0, 0, 99.5, 50}), a); // sizes are rounded
    EXPECT_EQ(Effects::processSecret(), Effects::processSecret());
    // Sizes that are not finite count as 0 and never crash.
    EXPECT_EQ(Effects::seed("", {0, 0, NAN, INFINITY}), Effects::seed("", {0, 0, 0, 0}));
}

TEST(EffectsTest, MosaicCellsAreMeansCutAtTheEdge) {
    Image source = gradient(10, 10);
    const auto result = Effects::mosaic(source, {0, 0, 10, 10}, 4, ColorSpace::sRGB(), 0, 1);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->width(), 10);
    // The last column of cells is 2 pixels wide: pixels 8 and 9 share one colour, 7 another.
    EXPECT_EQ(pixelAt(*result, 8, 0), pixelAt(*result, 9, 3));
    EXPECT_NE(pixelAt(*result, 7, 0), pixelAt(*result, 8, 0));
    // The mean of the first cell's red: x * 7 for x in 0..3 → 10.5, rounded half up to 11.
    EXPECT_EQ(pixelAt(*result, 0, 0).r, 11);
    EXPECT_EQ(pixelAt(*result, 3, 3), pixelAt(*result, 0, 0));
}

TEST(EffectsTest, MosaicWithoutJitterKeepsAUniformColourExactly) {
    const RGBA8 colour{40, 120, 200, 255};
    const auto result =
        Effects::mosaic(filled(20, 20, colour), {3, 3, 12, 12}, 5, ColorSpace::sRGB(), 0, 9);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->width(), 12);
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 12; ++x) ASSERT_EQ(pixelAt(*result, x, y), colour);
}

TEST(EffectsTest, MosaicJitterStaysWithinItsRangeAndFollowsTheSeed) {
    const RGBA8 colour{100, 100, 100, 255};
    const Image source = filled(64, 64, colour);
    const auto first = Effects::mosaic(source, {0, 0, 64, 64}, 8, ColorSpace::sRGB(), 6, 42);
    const auto again = Effects::mosaic(source, {0, 0, 64, 64}, 8, ColorSpace::sRGB(), 6, 42);
    const auto other = Effects::mosaic(source, {0, 0, 64, 64}, 8, ColorSpace::sRGB(), 6, 43);
    ASSERT_TRUE(first && again && other);
    EXPECT_TRUE(first->samePixels(*again));
    EXPECT_FALSE(first->samePixels(*other));
    bool moved = false;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const RGBA8 p = pixelAt(*first, x, y);
            ASSERT_LE(std::abs(p.r - 100), 6);
            ASSERT_LE(std::abs(p.b - 100), 6);
            moved = moved || p.r != 100;
        }
    EXPECT_TRUE(moved);
}

TEST(EffectsTest, TransparentAreasStayTransparent) {
    const Image clear(30, 30, PixelFormat::argb32Premultiplied);
    const auto tiles = Effects::mosaic(clear, {0, 0, 30, 30}, 4, ColorSpace::sRGB(), 6, 5);
    const auto hidden = Effects::secureBlur(clear, {0, 0, 30, 30}, 10, ColorSpace::sRGB(), 5);
    ASSERT_TRUE(tiles && hidden);
    EXPECT_TRUE(tiles->samePixels(clear));
    EXPECT_TRUE(hidden->samePixels(clear));
}

TEST(EffectsTest, RefusesEmptyAreasAndCells) {
    const Image source = gradient(10, 10);
    EXPECT_FALSE(Effects::mosaic(source, {0, 0, 0.9, 5}, 4, ColorSpace::sRGB(), 0, 1));
    EXPECT_FALSE(Effects::mosaic(source, {0, 0, 5, 5}, 0, ColorSpace::sRGB(), 0, 1));
    EXPECT_FALSE(Effects::mosaic(source, {0, 0, NAN, 5}, 4, ColorSpace::sRGB(), 0, 1));
    EXPECT_FALSE(Effects::mosaic(Image(), {0, 0, 5, 5}, 4, ColorSpace::sRGB(), 0, 1));
}

TEST(EffectsTest, SecureBlurCellsAndSigmas) {
    struct Case {
        double radius;
        int cell;
        double sigma;
    };
    const Case cases[] = {
        {3, 8, 4}, {8.4, 8, 4}, {9.5, 10, 5}, {30, 30, 15}, {INFINITY, 65536, 32768}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.radius);
        EXPECT_EQ(Effects::secureBlurCell(c.radius), c.cell);
        EXPECT_EQ(Effects::secureBlurSigma(Effects::secureBlurCell(c.radius)), c.sigma);
    }
}

TEST(EffectsTest, SecureBlurHidesDetailAndIsStableWithinAProcess) {
    const Image source = gradient(48, 32);
    const auto seed = Effects::seed("blur-1", {0, 0, 48, 32});
    const auto first = Effects::secureBlur(source, {0, 0, 48, 32}, 12, ColorSpace::sRGB(), seed);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->width(), 48);
    EXPECT_EQ(first->height(), 32);
    // Inside a render hold, the blur gives the hold up and takes it back.
    const auto second = ShadowCompositing::hold([&] {
        return Effects::secureBlur(source, {0, 0, 48, 32}, 12, ColorSpace::sRGB(), seed);
    });
    ASSERT_TRUE(second);
    EXPECT_TRUE(first->samePixels(*second));
    // Neighbouring pixels differ by little: the 7-level steps of the source are gone.
    int bigSteps = 0;
    for (int x = 1; x < 48; ++x)
        bigSteps += std::abs(pixelAt(*first, x, 16).r - pixelAt(*first, x - 1, 16).r) > 30;
    EXPECT_LE(bigSteps, 2);
}

TEST(EffectsTest, DimMaskIsWhiteOutsideAndBlackInHardAndSoftHoles) {
    const PixelRect visible{100, 50, 200, 100};
    std::vector<Effects::Hole> holes{{platform::Path::rect({110, 60, 40, 40}), 0},     // hard
                                     {platform::Path::ellipse({200, 60, 80, 80}), 8}}; // soft
    const auto mask = Effects::dimMask(visible, holes, 0.5);
    ASSERT_TRUE(mask);
    EXPECT_EQ(mask->width(), 100);
    EXPECT_EQ(mask->height(), 50);
    EXPECT_EQ(mask->format(), PixelFormat::a8);
    const auto grey = [&](double x, double y) { // render coordinates
        return int(mask->row(int((y - 50) * 0.5))[int((x - 100) * 0.5)]);
    };
    EXPECT_EQ(grey(102, 52), 255);
    EXPECT_EQ(grey(130, 80), 0);
    EXPECT_EQ(grey(170, 80), 255);
    EXPECT_LT(grey(240, 100), 20);   // the soft hole's middle
    const int edge = grey(202, 100); // its rim: part way
    EXPECT_GT(edge, 40);
    EXPECT_LT(edge, 230);
    EXPECT_EQ(grey(298, 148), 255);

    // Each side is at least one pixel; absurd sizes give no mask instead of an allocation.
    const auto tiny = Effects::dimMask({0, 0, 0.2, 0.2}, {}, 1);
    ASSERT_TRUE(tiny);
    EXPECT_EQ(tiny->width(), 1);
    EXPECT_FALSE(Effects::dimMask({0, 0, 100000, 100000}, {}, 1));
}

} // namespace
} // namespace vorn
