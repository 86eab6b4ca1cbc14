#include "VornCore/Image/ImageDownscaler.hpp"

#include "Support/VornErrorExpectations.hpp"
#include "VornCore/VornError.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace vorn {
namespace {

using platform::ColorSpace;
using platform::Image;
using platform::PixelFormat;

TEST(ImageDownscalerTest, FitsTheLongerSideRoundingHalvesAwayFromZero) {
    struct Case {
        PixelSize size;
        std::int64_t maxDimension;
        PixelSize fitted;
    };
    const Case cases[] = {
        {{3000, 2000}, 1500, {1500, 1000}},
        {{2000, 3000}, 1500, {1000, 1500}},
        {{1000, 1000}, 1500, {1000, 1000}},
        {{1000, 1000}, 500, {500, 500}},
        {{1000, 1000}, 1000, {1000, 1000}},
        {{5000, 1}, 100, {100, 1}}, // 0.02 is raised to 1
        {{1, 5000}, 100, {1, 100}},
        {{1001, 3}, 500, {500, 1}}, // 1.4985… rounds down
        {{4, 2}, 3, {3, 2}},        // 1.5 rounds up
        {{3000, 2000}, 0, {3000, 2000}},
        {{3000, 2000}, -7, {3000, 2000}},
        {{0, 0}, 10, {0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << c.size.width << "x" << c.size.height << " max " << c.maxDimension);
        EXPECT_EQ(ImageDownscaler::fittedSize(c.size, c.maxDimension), c.fitted);
    }
}

TEST(ImageDownscalerTest, AxisFactorsCompareEachSide) {
    EXPECT_EQ(ImageDownscaler::axisFactors({3000, 2000}, {1500, 1000}), (std::pair{0.5, 0.5}));
    EXPECT_EQ(ImageDownscaler::axisFactors({1001, 3}, {500, 1}),
              (std::pair{500.0 / 1001, 1.0 / 3}));
    EXPECT_EQ(ImageDownscaler::axisFactors({0, 100}, {50, 50}), (std::pair{1.0, 1.0}));
    EXPECT_EQ(ImageDownscaler::axisFactors({100, -1}, {50, 50}), (std::pair{1.0, 1.0}));
}

TEST(ImageDownscalerTest, ReturnsAnImageThatFitsUntouched) {
    Image image(400, 300, PixelFormat::argb32Premultiplied);
    const auto result = ImageDownscaler::downscale(image, 800, 2);
    EXPECT_EQ(result.image.pixels(), image.pixels()); // the same pixels, not a copy
    EXPECT_EQ(result.factor, 1);
    EXPECT_EQ(result.factorX, 1);
    EXPECT_EQ(result.factorY, 1);
    EXPECT_EQ(result.scale, 2);
    EXPECT_FALSE(result.didResize());
    EXPECT_EQ(result.pixelSize(), (PixelSize{400, 300}));
}

TEST(ImageDownscalerTest, ReducesAndReportsTheFactors) {
    Image image(3000, 2000, PixelFormat::rgb24);
    platform::setPixel(image, 0, 0, {10, 20, 30, 255});
    const auto result = ImageDownscaler::downscale(image, 1500, 2);
    EXPECT_EQ(result.pixelSize(), (PixelSize{1500, 1000}));
    EXPECT_EQ(result.factor, 0.5);
    EXPECT_EQ(result.scale, 1.0);
    EXPECT_EQ(result.factorX, 0.5);
    EXPECT_EQ(result.factorY, 0.5);
    EXPECT_TRUE(result.didResize());
    EXPECT_EQ(result.image.format(), PixelFormat::rgb24);

    // Rounding makes the axes differ; the overall factor follows the longer side.
    const auto thin =
        ImageDownscaler::downscale(Image(1001, 3, PixelFormat::argb32Premultiplied), 500, 1);
    EXPECT_EQ(thin.pixelSize(), (PixelSize{500, 1}));
    EXPECT_EQ(thin.factor, 500.0 / 1001);
    EXPECT_EQ(thin.factorX, 500.0 / 1001);
    EXPECT_EQ(thin.factorY, 1.0 / 3);
}

TEST(ImageDownscalerTest, KeepsDepthAndColourModelWhereItCan) {
    const auto icc =
        std::make_shared<const std::vector<std::uint8_t>>(std::vector<std::uint8_t>{1, 2, 3});
    struct Case {
        const char* name;
        PixelFormat format;
        ColorSpace space;
        ColorSpace expectedSpace;
    };
    const Case cases[] = {
        {"16-bit stays 16-bit",
         PixelFormat::rgba64Premultiplied,
         {ColorSpace::Kind::displayP3, icc},
         {ColorSpace::Kind::displayP3, icc}},
        {"RGB with a profile",
         PixelFormat::argb32Premultiplied,
         {ColorSpace::Kind::otherRGB, icc},
         {ColorSpace::Kind::otherRGB, icc}},
        {"grey mask",
         PixelFormat::a8,
         {ColorSpace::Kind::grey, nullptr},
         {ColorSpace::Kind::grey, nullptr}},
        {"other colour model becomes sRGB",
         PixelFormat::rgb24,
         {ColorSpace::Kind::other, icc},
         ColorSpace::sRGB()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Image image(64, 32, c.format, c.space);
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 64; ++x) platform::setPixel(image, x, y, {90, 180, 45, 200});
        const auto result = ImageDownscaler::downscale(image, 16, 1);
        EXPECT_EQ(result.pixelSize(), (PixelSize{16, 8}));
        EXPECT_EQ(result.image.format(), c.format);
        EXPECT_EQ(result.image.colorSpace(), c.expectedSpace);
        const auto expected = platform::pixelAt(image, 0, 0);
        const auto got = platform::pixelAt(result.image, 7, 3);
        EXPECT_NEAR(got.r, expected.r, 2);
        EXPECT_NEAR(got.g, expected.g, 2);
        EXPECT_NEAR(got.a, expected.a, 2);
    }
}

TEST(ImageDownscalerTest, RefusesABadLimitOrScale) {
    const Image image(10, 10, PixelFormat::argb32Premultiplied);
    struct Case {
        std::int64_t maxDimension;
        double scale;
        const char* message;
    };
    const Case cases[] = {
        {0, 1, "maxDimension must be at least 1, got 0"},
        {-3, 0, "maxDimension must be at least 1, got -3"}, // the limit is checked first
        {5, 0, "scale must be positive, got 0.0"},
        {5, -2, "scale must be positive, got -2.0"},
        {5, -0.25, "scale must be positive, got -0.25"},
        {5, std::nan(""), "scale must be positive, got nan"},
        {5, std::numeric_limits<double>::infinity(), "scale must be positive, got inf"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        test::expectVornError([&] { ImageDownscaler::downscale(image, c.maxDimension, c.scale); },
                              VornError(VornError::Code::invalidArgument, c.message));
    }
}

TEST(ImageDownscalerTest, MissingAxisFactorsTakeTheOverallFactor) {
    const DownscaleResult result(Image(2, 1, PixelFormat::a8), 1.5, 0.25);
    EXPECT_EQ(result.factorX, 0.25);
    EXPECT_EQ(result.factorY, 0.25);
    EXPECT_EQ(DownscaleResult(Image(), 1, 0.5, 0.4).factorY, 0.5);
    EXPECT_EQ(result.pixelSize(), (PixelSize{2, 1}));
}

} // namespace
} // namespace vorn
