#include "Platform/Graphics/ImageFilters.hpp"

#include "Platform/Image/ImageOperations.hpp"

#include <gtest/gtest.h>

#include <cmath>

using namespace vorn::platform;

namespace {

// A direct two-dimensional Gaussian with the same radius, computed in doubles.
double referenceBlur(const Image& image, int x, int y, int channel, double sigma, bool clamp) {
    const int radius = static_cast<int>(std::ceil(3 * sigma));
    double sum = 0, weights = 0;
    for (int dy = -radius; dy <= radius; ++dy)
        for (int dx = -radius; dx <= radius; ++dx) {
            const double w = std::exp(-(dx * dx + dy * dy) / (2 * sigma * sigma));
            weights += w;
            int sx = x + dx, sy = y + dy;
            if (sx < 0 || sy < 0 || sx >= image.width() || sy >= image.height()) {
                if (!clamp) continue;
                sx = std::clamp(sx, 0, image.width() - 1);
                sy = std::clamp(sy, 0, image.height() - 1);
            }
            const int step = bytesPerPixel(image.format());
            sum += w * image.row(sy)[sx * step + channel];
        }
    return sum / weights;
}

Image pattern(PixelFormat format) {
    Image image(13, 9, format);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            if (format == PixelFormat::a8) {
                image.mutableRow(y)[x] = static_cast<std::uint8_t>((x * 37 + y * 91) % 256);
            } else {
                const int a = (x * 29 + y * 13) % 256;
                setPixel(image, x, y,
                         {static_cast<std::uint8_t>((x * 40) % 256),
                          static_cast<std::uint8_t>((y * 60) % 256), 200,
                          static_cast<std::uint8_t>(a)});
            }
        }
    return image;
}

} // namespace

TEST(GaussianBlurTest, MatchesADirectTwoDimensionalGaussian) {
    struct Case {
        PixelFormat format;
        double sigma;
        FilterEdges edges;
    };
    const Case cases[] = {
        {PixelFormat::a8, 1.0, FilterEdges::clamp},
        {PixelFormat::a8, 2.5, FilterEdges::transparent},
        {PixelFormat::argb32Premultiplied, 1.5, FilterEdges::clamp},
        {PixelFormat::argb32Premultiplied, 4.0, FilterEdges::transparent}, // reach > image
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sigma);
        const Image source = pattern(c.format);
        const Image blurred = gaussianBlur(source, c.sigma, c.edges);
        ASSERT_EQ(blurred.format(), source.format());
        const int channels = bytesPerPixel(c.format);
        for (int y = 0; y < source.height(); ++y)
            for (int x = 0; x < source.width(); ++x)
                for (int ch = 0; ch < channels; ++ch) {
                    const double expected =
                        referenceBlur(source, x, y, ch, c.sigma, c.edges == FilterEdges::clamp);
                    EXPECT_NEAR(blurred.row(y)[x * channels + ch], expected, 0.5 + 1e-4)
                        << "at " << x << "," << y << " channel " << ch;
                }
    }
}

TEST(GaussianBlurTest, BlursEveryRowOfAnImageLargeEnoughToSplitAmongThreads) {
    // 400 rows of a8 at sigma 3 is enough work to be shared among several threads; every row
    // of the result must be blurred, and the source must stay as it was.
    Image source(300, 400, PixelFormat::a8);
    for (int y = 0; y < source.height(); ++y)
        for (int x = 0; x < source.width(); ++x)
            source.mutableRow(y)[x] = static_cast<std::uint8_t>((x * 37 + y * 91) % 256);
    const Image before = source;
    const Image blurred = gaussianBlur(source, 3, FilterEdges::clamp);
    EXPECT_TRUE(source.samePixels(before));
    for (int y = 0; y < source.height(); y += 7) {
        SCOPED_TRACE(y);
        for (int x : {0, 150, 299})
            EXPECT_NEAR(blurred.row(y)[x], referenceBlur(source, x, y, 0, 3, true), 0.5 + 1e-4);
    }
}

TEST(GaussianBlurTest, BlursTheColoursOfAnRGB24ImageAndKeepsItsUnusedByte) {
    // Wide enough that whole vectors and a remainder of lanes are both filtered.
    Image source(41, 6, PixelFormat::rgb24);
    for (int y = 0; y < source.height(); ++y)
        for (int x = 0; x < source.width(); ++x) {
            std::uint8_t* p = source.mutableRow(y) + x * 4;
            p[0] = static_cast<std::uint8_t>(x * 6);
            p[1] = static_cast<std::uint8_t>(y * 40);
            p[2] = static_cast<std::uint8_t>((x * 17 + y * 29) % 256);
            p[3] = static_cast<std::uint8_t>(x * 5 + y); // unused, and must survive as it is
        }
    const Image blurred = gaussianBlur(source, 2, FilterEdges::clamp);
    ASSERT_EQ(blurred.format(), PixelFormat::rgb24);
    for (int y = 0; y < source.height(); ++y)
        for (int x = 0; x < source.width(); ++x) {
            for (int ch = 0; ch < 3; ++ch)
                EXPECT_NEAR(blurred.row(y)[x * 4 + ch], referenceBlur(source, x, y, ch, 2, true),
                            0.5 + 1e-4)
                    << "at " << x << "," << y << " channel " << ch;
            EXPECT_EQ(blurred.row(y)[x * 4 + 3], source.row(y)[x * 4 + 3]);
        }
}

TEST(GaussianBlurTest, AnAreaComesOutAsInTheWholeBlurredImage) {
    // The kernel's reach runs past the image's edges on some sides of these areas and stays
    // inside on others; either way the area must match the whole image's blur exactly.
    struct Case {
        PixelFormat format;
        FilterEdges edges;
        int x, y, width, height;
    };
    const Case cases[] = {
        {PixelFormat::argb32Premultiplied, FilterEdges::clamp, 3, 2, 7, 5},
        {PixelFormat::argb32Premultiplied, FilterEdges::transparent, 0, 0, 13, 9},
        {PixelFormat::a8, FilterEdges::clamp, 9, 4, 4, 5},
        {PixelFormat::a8, FilterEdges::transparent, 5, 0, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << c.x << "," << c.y << " " << c.width << "x" << c.height);
        const Image source = pattern(c.format);
        const auto whole = crop(gaussianBlur(source, 1.5, c.edges), c.x, c.y, c.width, c.height);
        const auto area = gaussianBlur(source, 1.5, c.edges, c.x, c.y, c.width, c.height);
        ASSERT_TRUE(area && whole);
        EXPECT_TRUE(area->samePixels(*whole));
    }
    const Image source = pattern(PixelFormat::a8);
    EXPECT_FALSE(gaussianBlur(source, 1.5, FilterEdges::clamp, 10, 0, 4, 2)); // past the right
    EXPECT_FALSE(gaussianBlur(source, 1.5, FilterEdges::clamp, -1, 0, 4, 2));
    EXPECT_FALSE(gaussianBlur(source, 1.5, FilterEdges::clamp, 0, 0, 0, 2));
}

TEST(GaussianBlurTest, KeepsUniformImagesAndIgnoresNonPositiveSigmas) {
    Image flat(20, 20, PixelFormat::argb32Premultiplied);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) setPixel(flat, x, y, {10, 200, 90, 255});
    EXPECT_TRUE(gaussianBlur(flat, 6, FilterEdges::clamp).samePixels(flat));
    const Image source = pattern(PixelFormat::a8);
    EXPECT_TRUE(gaussianBlur(source, 0).samePixels(source));
    EXPECT_TRUE(gaussianBlur(source, NAN).samePixels(source));
    EXPECT_THROW(gaussianBlur(Image(2, 2, PixelFormat::rgba64Premultiplied), 1), ImageError);
}

TEST(GaussianBlurTest, KernelIsNormalisedOverThreeSigmas) {
    const auto kernel = gaussianKernel(2);
    ASSERT_EQ(kernel.size(), 13u);
    double sum = 0;
    for (double w : kernel) sum += w;
    EXPECT_NEAR(sum, 1, 1e-12);
    EXPECT_EQ(kernel[0], kernel[12]);
    EXPECT_EQ(gaussianKernel(0), std::vector<double>{1.0});
}

TEST(ColorMatrixTest, TransformsStraightComponents) {
    Image image(2, 1, PixelFormat::argb32Premultiplied);
    setPixel(image, 0, 0, {255, 0, 0, 255});
    setPixel(image, 1, 0, {0, 0, 255, 128});

    EXPECT_TRUE(applyColorMatrix(image, ColorMatrix{}).samePixels(image));

    ColorMatrix swapRedBlue;
    swapRedBlue.m = {0, 0, 1, 0, 0, //
                     0, 1, 0, 0, 0, //
                     1, 0, 0, 0, 0, //
                     0, 0, 0, 1, 0};
    const Image swapped = applyColorMatrix(image, swapRedBlue);
    EXPECT_EQ(pixelAt(swapped, 0, 0), (RGBA8{0, 0, 255, 255}));
    EXPECT_EQ(pixelAt(swapped, 1, 0).r, 255);
    EXPECT_EQ(pixelAt(swapped, 1, 0).a, 128);

    ColorMatrix invert;
    invert.m = {-1, 0, 0, 0, 1, 0, -1, 0, 0, 1, 0, 0, -1, 0, 1, 0, 0, 0, 1, 0};
    EXPECT_EQ(pixelAt(applyColorMatrix(image, invert), 0, 0), (RGBA8{0, 255, 255, 255}));
}

TEST(ColorMatrixTest, TurnsAGreyMaskIntoCoverage) {
    Image mask(3, 1, PixelFormat::a8);
    mask.mutableRow(0)[0] = 0;
    mask.mutableRow(0)[1] = 128;
    mask.mutableRow(0)[2] = 255;
    ColorMatrix greyToAlpha;
    greyToAlpha.m = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0};
    const Image coverage = applyColorMatrix(mask, greyToAlpha);
    ASSERT_EQ(coverage.format(), PixelFormat::a8);
    EXPECT_EQ(coverage.row(0)[0], 0);
    EXPECT_EQ(coverage.row(0)[1], 128);
    EXPECT_EQ(coverage.row(0)[2], 255);
}
