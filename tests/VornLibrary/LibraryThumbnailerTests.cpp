#include "VornLibrary/LibraryThumbnailer.hpp"

#include "VornCore/Image/ImageCodec.hpp"
#include "VornCore/VornError.hpp"

#include <gtest/gtest.h>

namespace vorn {
namespace {

using platform::Image;
using platform::PixelFormat;

Image filled(int width, int height, PixelFormat format, platform::RGBA8 colour) {
    Image image(width, height, format);
    if (format == PixelFormat::a8) {
        std::fill_n(image.mutablePixels(), image.byteCount(), colour.a);
        return image;
    }
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) platform::setPixel(image, x, y, colour);
    return image;
}

TEST(LibraryThumbnailerTest, FitsTheLongerSideAndPicksTheFormatByAlpha) {
    struct Case {
        const char* name;
        Image image;
        std::int64_t maxDimension;
        ImageFormat format;
        PixelSize size;
    };
    const platform::RGBA8 opaque{200, 40, 40, 255};
    const platform::RGBA8 translucent{10, 120, 200, 128};
    const Case cases[] = {
        {"wide opaque",
         filled(4000, 1000, PixelFormat::rgb24, opaque),
         LibraryThumbnailer::defaultMaxDimension,
         ImageFormat::jpeg,
         {512, 128}},
        {"small opaque kept",
         filled(300, 200, PixelFormat::rgb24, opaque),
         LibraryThumbnailer::defaultMaxDimension,
         ImageFormat::jpeg,
         {300, 200}},
        {"tall transparent",
         filled(300, 900, PixelFormat::argb32Premultiplied, translucent),
         LibraryThumbnailer::defaultMaxDimension,
         ImageFormat::png,
         {171, 512}},
        {"alpha only", filled(64, 32, PixelFormat::a8, translucent), 16, ImageFormat::png, {16, 8}},
        {"zero counts as one",
         filled(40, 20, PixelFormat::rgb24, opaque),
         0,
         ImageFormat::jpeg,
         {1, 1}},
        {"negative counts as one",
         filled(20, 40, PixelFormat::argb32Premultiplied, opaque),
         -7,
         ImageFormat::png,
         {1, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto thumbnail = LibraryThumbnailer::thumbnail(c.image, c.maxDimension);
        EXPECT_EQ(thumbnail.format, c.format);
        const auto info = ImageCodec::inspect(thumbnail.data);
        EXPECT_EQ(info.format, c.format);
        EXPECT_EQ(info.pixelSize, c.size);
        EXPECT_NEAR(info.dpi.value_or(72), 72, 0.05); // PNG stores dots per metre
    }
}

TEST(LibraryThumbnailerTest, KeepsTheColoursItShrinks) {
    const auto thumbnail = LibraryThumbnailer::thumbnail(
        filled(1024, 512, PixelFormat::argb32Premultiplied, {10, 120, 200, 128}), 512);
    const auto decoded = ImageCodec::decode(thumbnail.data, true);
    const auto pixel = platform::pixelAt(decoded, 100, 100);
    EXPECT_NEAR(pixel.a, 128, 1);
    EXPECT_NEAR(pixel.b, 200, 3);
}

TEST(LibraryThumbnailerTest, FailsWithTheCodecsErrorForAnEmptyImage) {
    EXPECT_THROW(LibraryThumbnailer::thumbnail(Image(), 512), VornError);
}

} // namespace
} // namespace vorn
