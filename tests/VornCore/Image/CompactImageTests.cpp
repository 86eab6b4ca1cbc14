#include "VornCore/Image/CompactImage.hpp"

#include "VornCore/Image/PNGTestSupport.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

namespace vorn {
namespace {

using platform::Image;
using platform::PixelFormat;

void fillWithNoise(Image& image, std::uint32_t seed) {
    std::uint8_t* pixels = image.mutablePixels();
    for (std::size_t i = 0; i < image.byteCount(); ++i) {
        seed = seed * 1664525 + 1013904223;
        pixels[i] = static_cast<std::uint8_t>(seed >> 24);
    }
}

TEST(CompactImageTest, GivesBackTheSamePixelsFormatAndColourSpace) {
    struct Case {
        const char* name;
        int width, height;
        PixelFormat format;
        int bitsPerComponent, bitsPerPixel;
    };
    const Case cases[] = {
        {"premultiplied colour", 300, 200, PixelFormat::argb32Premultiplied, 8, 32},
        {"opaque colour", 301, 17, PixelFormat::rgb24, 8, 32},
        {"mask with padded rows", 33, 40, PixelFormat::a8, 8, 8},
        {"16-bit components", 50, 30, PixelFormat::rgba64Premultiplied, 16, 64},
        // Rows of 2 MiB and more: one band per row.
        {"rows longer than a band", 600'000, 3, PixelFormat::argb32Premultiplied, 8, 32},
        // 2 MiB ÷ 4,000 bytes leaves a short last band.
        {"many bands", 1000, 1200, PixelFormat::rgb24, 8, 32},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Image source = testing::sampleImage(c.width, c.height, c.format);
        const auto compact = CompactImage::make(source);
        ASSERT_TRUE(compact);
        EXPECT_EQ(compact->width(), c.width);
        EXPECT_EQ(compact->height(), c.height);
        EXPECT_EQ(compact->format(), c.format);
        EXPECT_EQ(compact->bitsPerComponent(), c.bitsPerComponent);
        EXPECT_EQ(compact->bitsPerPixel(), c.bitsPerPixel);
        EXPECT_EQ(compact->bytesPerRow(), source.stride());
        EXPECT_EQ(compact->colorSpace(), source.colorSpace());
        EXPECT_EQ(compact->decodedByteCount(), source.byteCount());
        const auto image = compact->image();
        ASSERT_TRUE(image);
        EXPECT_TRUE(image->samePixels(source));
        EXPECT_EQ(std::memcmp(image->pixels(), source.pixels(), source.byteCount()), 0)
            << "padding too";
    }
}

TEST(CompactImageTest, EachImageOwnsItsPixels) {
    const auto compact =
        CompactImage::make(testing::sampleImage(40, 30, PixelFormat::argb32Premultiplied));
    ASSERT_TRUE(compact);
    auto first = compact->image();
    const auto second = compact->image();
    ASSERT_TRUE(first && second);
    EXPECT_NE(first->pixels(), second->pixels());
    platform::setPixel(*first, 0, 0, {1, 2, 3, 255});
    EXPECT_NE(platform::pixelAt(*second, 0, 0), platform::pixelAt(*first, 0, 0));
    EXPECT_TRUE(compact->image()->samePixels(*second));
}

TEST(CompactImageTest, KeepsBandsThatDoNotShrinkRaw) {
    Image noise(1000, 1100, PixelFormat::argb32Premultiplied); // two bands and a bit
    fillWithNoise(noise, 99);
    const auto stored = CompactImage::make(noise);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->compressedByteCount(), stored->decodedByteCount());
    EXPECT_TRUE(stored->image()->samePixels(noise));

    Image uniform(1000, 1100, PixelFormat::argb32Premultiplied);
    platform::setPixel(uniform, 500, 500, {255, 0, 0, 255});
    const auto packed = CompactImage::make(uniform);
    ASSERT_TRUE(packed);
    EXPECT_LT(packed->compressedByteCount() * 100, packed->decodedByteCount());
    EXPECT_TRUE(packed->image()->samePixels(uniform));
}

TEST(CompactImageTest, CannotCompactAnEmptyImage) {
    EXPECT_FALSE(CompactImage::make(Image()));
    EXPECT_FALSE(CompactImage::make(Image(0, 10, PixelFormat::argb32Premultiplied)));
    EXPECT_FALSE(CompactImage::make(Image(10, 0, PixelFormat::rgb24)));
}

TEST(CompactImageTest, APurgeIsReportedOnEveryLaterCall) {
    const auto compact = CompactImage::make(testing::sampleImage(20, 20, PixelFormat::rgb24));
    ASSERT_TRUE(compact);
    EXPECT_FALSE(compact->isPurged());
    compact->purge();
    for (int call = 0; call < 2; ++call) {
        EXPECT_TRUE(compact->isPurged());
        EXPECT_FALSE(compact->image());
    }
    compact->purge(); // a second request changes nothing
    EXPECT_TRUE(compact->isPurged());
}

TEST(CompactImageTest, ServesManyThreadsWhileOnePurges) {
    const Image source = testing::sampleImage(700, 800, PixelFormat::argb32Premultiplied);
    const auto compact = CompactImage::make(source);
    ASSERT_TRUE(compact);
    std::atomic<int> wrong = 0, served = 0;
    std::atomic<bool> purged = false;
    {
        std::vector<std::jthread> readers;
        for (int t = 0; t < 6; ++t) {
            readers.emplace_back([&] {
                bool sawLoss = false;
                for (int call = 0; call < 6; ++call) {
                    const bool purgedBefore = purged;
                    const auto image = compact->image();
                    const bool lost = compact->isPurged();
                    if (image) {
                        ++served;
                        if (purgedBefore || sawLoss || !image->samePixels(source)) ++wrong;
                    } else {
                        sawLoss = true;
                        if (!lost) ++wrong; // nothing comes back only after a purge
                    }
                }
            });
        }
        std::jthread purger([&] {
            while (served < 6) std::this_thread::yield();
            compact->purge();
            purged = true;
        });
    }
    EXPECT_EQ(wrong, 0);
    EXPECT_GE(served, 6);
    EXPECT_TRUE(compact->isPurged());
    EXPECT_FALSE(compact->image());
}

} // namespace
} // namespace vorn
