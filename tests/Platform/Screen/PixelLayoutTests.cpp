#include "Platform/Screen/Detail/PixelLayout.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace vorn::platform::detail {
namespace {

// Two rows of two pixels, rows padded to `stride` with bytes that must not show.
std::vector<std::uint8_t> zpixmap(const std::vector<std::uint32_t>& pixels, int bytesPerPixel,
                                  std::size_t stride) {
    std::vector<std::uint8_t> data(stride * 2, 0xEE);
    for (std::size_t i = 0; i < 4; ++i)
        std::memcpy(data.data() + (i / 2) * stride + (i % 2) * bytesPerPixel, &pixels[i],
                    bytesPerPixel);
    return data;
}

TEST(PixelLayoutTest, ScreenPixelsComeOutOpaqueAndWindowAlphaIsKept) {
    PixelLayout rgb565;
    rgb565.depth = 16;
    rgb565.bitsPerPixel = 16;
    rgb565.redMask = 0xf800;
    rgb565.greenMask = 0x07e0;
    rgb565.blueMask = 0x001f;
    PixelLayout argb;
    argb.depth = 32;
    struct Case {
        const char* name;
        PixelLayout layout;
        std::vector<std::uint32_t> pixels;
        PixelFormat format;
        std::uint32_t words[4]; // what the image holds, 0xAARRGGBB
    };
    const Case cases[] = {
        // The server leaves the top byte of a depth-24 pixel undefined.
        {"depth 24",
         PixelLayout{},
         {0x00112233, 0x7f445566, 0xff000000, 0x00ffffff},
         PixelFormat::rgb24,
         {0xff112233, 0xff445566, 0xff000000, 0xffffffff}},
        {"depth 16",
         rgb565,
         {0xf800, 0x07e0, 0x001f, 0x0000},
         PixelFormat::rgb24,
         {0xffff0000, 0xff00ff00, 0xff0000ff, 0xff000000}},
        {"depth 32",
         argb,
         {0x80402010, 0x00000000, 0xff0000ff, 0x01010101},
         PixelFormat::argb32Premultiplied,
         {0x80402010, 0x00000000, 0xff0000ff, 0x01010101}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const int bytes = c.layout.bitsPerPixel / 8;
        const std::size_t stride = 2 * bytes + 4;
        const auto data = zpixmap(c.pixels, bytes, stride);
        const Image image = imageFromZPixmap(data.data(), stride, 2, 2, c.layout);
        ASSERT_EQ(image.format(), c.format);
        for (int i = 0; i < 4; ++i) {
            std::uint32_t word = 0;
            std::memcpy(&word, image.row(i / 2) + (i % 2) * 4, 4);
            EXPECT_EQ(word, c.words[i]) << i;
        }
    }
}

TEST(PixelLayoutTest, NativeWordsAtAnImageStrideBecomeTheImageWithoutACopy) {
    PixelLayout argb;
    argb.depth = 32;
    PixelLayout swapped;
    swapped.redMask = 0x0000ff;
    swapped.blueMask = 0xff0000;
    struct Case {
        const char* name;
        PixelLayout layout;
        std::size_t stride;
        bool adopted;
        PixelFormat format;
        std::uint32_t firstWord; // what the image holds, 0xAARRGGBB
    };
    const Case cases[] = {
        {"depth 24", PixelLayout{}, 8, true, PixelFormat::rgb24, 0xff112233},
        {"depth 32", argb, 8, true, PixelFormat::argb32Premultiplied, 0x00112233},
        {"padded rows", PixelLayout{}, 12, false, PixelFormat::rgb24, 0},
        {"other channel order", swapped, 8, false, PixelFormat::rgb24, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto bytes = zpixmap({0x00112233, 0x7f445566, 0xff000000, 0x00ffffff}, 4, c.stride);
        std::shared_ptr<std::uint8_t[]> data(new std::uint8_t[bytes.size()]);
        std::memcpy(data.get(), bytes.data(), bytes.size());
        const auto image = imageOverZPixmap(data, c.stride, 2, 2, c.layout);
        ASSERT_EQ(image.has_value(), c.adopted);
        if (!image) continue;
        EXPECT_EQ(image->format(), c.format);
        EXPECT_EQ(image->pixels(), data.get());
        std::uint32_t word = 0;
        std::memcpy(&word, image->row(0), 4);
        EXPECT_EQ(word, c.firstWord);
        std::memcpy(&word, image->row(1) + 4, 4);
        EXPECT_EQ(word, c.format == PixelFormat::rgb24 ? 0xffffffffu : 0x00ffffffu);
    }
}

} // namespace
} // namespace vorn::platform::detail
