#include "VornCapture/ImageCompositor.hpp"

#include "VornCore/VornError.hpp"

#include <gtest/gtest.h>

namespace vorn {
namespace {

using platform::ColorSpace;
using platform::Image;
using platform::PixelFormat;

Image filled(int width, int height, platform::RGBA8 colour,
             PixelFormat format = PixelFormat::argb32Premultiplied) {
    Image image(width, height, format);
    if (format != PixelFormat::rgba64Premultiplied)
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) platform::setPixel(image, x, y, colour);
    return image;
}

DisplaySlice slice(std::uint32_t id, ScreenRect displayFrame, ScreenRect source,
                   PixelRect destination) {
    DisplaySlice s;
    s.displayID = id;
    s.displayFrame = displayFrame;
    s.sourceRect = source;
    s.destination = destination;
    return s;
}

CompositePlan plan(PixelSize canvas, PixelSize output, std::vector<DisplaySlice> slices) {
    return CompositePlan{CaptureTarget::region({0, 0, 1, 1}),
                         {0, 0, 1, 1},
                         1,
                         canvas,
                         output,
                         std::move(slices),
                         ExclusionPolicy()};
}

std::string failure(const std::function<void()>& body) {
    try {
        body();
    } catch (const VornError& error) {
        EXPECT_EQ(error.code(), VornError::Code::internalError);
        return error.message();
    }
    return "no error";
}

TEST(CanvasFormatTest, KeepsRangeAndColourSpace) {
    EXPECT_FALSE(CanvasFormat({}).extendedRange);
    EXPECT_EQ(CanvasFormat({}).colorSpace, ColorSpace::sRGB());

    Image p3 = filled(1, 1, {});
    p3.setColorSpace(ColorSpace{ColorSpace::Kind::displayP3, nullptr});
    const CanvasFormat standard({p3, filled(1, 1, {})});
    EXPECT_FALSE(standard.extendedRange);
    EXPECT_EQ(standard.colorSpace.kind, ColorSpace::Kind::displayP3);

    const CanvasFormat extended({p3, Image(1, 1, PixelFormat::rgba64Premultiplied)});
    EXPECT_TRUE(extended.extendedRange);
    EXPECT_EQ(extended.colorSpace.kind, ColorSpace::Kind::linearSRGB);
    EXPECT_EQ(extended.pixelFormat(), PixelFormat::rgba64Premultiplied);
}

TEST(ImageCompositorTest, RenderChecksCountsAndPassesANativePictureThrough) {
    EXPECT_EQ(failure([] {
                  ImageCompositor::render(plan({1, 1}, {1, 1}, {}), {});
              }),
              "Composite expected 0 slice images, got 0.");
    const auto one = plan({4, 3}, {4, 3}, {slice(1, {0, 0, 4, 3}, {0, 0, 4, 3}, {0, 0, 4, 3})});
    EXPECT_EQ(failure([&] { ImageCompositor::render(one, {}); }),
              "Composite expected 1 slice images, got 0.");
    const Image native = filled(4, 3, {1, 2, 3, 255});
    const Image out = ImageCompositor::render(one, {native});
    EXPECT_EQ(out.pixels(), native.pixels()); // the very same pixels, no copy
}

TEST(ImageCompositorTest, DrawsSlicesAtTheirDestinationsAndLeavesGapsTransparent) {
    const auto p = plan({6, 2}, {6, 2},
                        {slice(1, {0, 0, 2, 2}, {0, 0, 2, 2}, {0, 0, 2, 2}),
                         slice(2, {2, 0, 1, 1}, {0, 0, 1, 1}, {4, 0, 2, 2})});
    const Image out = ImageCompositor::render(
        p, {filled(2, 2, {255, 0, 0, 255}), filled(1, 1, {0, 0, 255, 255})});
    EXPECT_EQ(platform::pixelAt(out, 1, 1), (platform::RGBA8{255, 0, 0, 255}));
    EXPECT_EQ(platform::pixelAt(out, 3, 0).a, 0);
    EXPECT_EQ(platform::pixelAt(out, 5, 1), (platform::RGBA8{0, 0, 255, 255}));
}

TEST(ImageCompositorTest, OpaqueSlicesCoveringTheCanvasMakeAnOpaquePicture) {
    const platform::RGBA8 red{255, 0, 0, 255}, blue{0, 0, 255, 255};
    const auto covering = plan({4, 2}, {4, 2},
                               {slice(1, {0, 0, 2, 2}, {0, 0, 2, 2}, {0, 0, 2, 2}),
                                slice(2, {2, 0, 2, 2}, {0, 0, 2, 2}, {2, 0, 2, 2})});
    const auto gapped = plan({5, 2}, {5, 2},
                             {slice(1, {0, 0, 2, 2}, {0, 0, 2, 2}, {0, 0, 2, 2}),
                              slice(2, {2, 0, 2, 2}, {0, 0, 2, 2}, {3, 0, 2, 2})});
    struct Case {
        const char* name;
        CompositePlan plan;
        PixelFormat second;
        PixelFormat expected;
    };
    const Case cases[] = {
        {"opaque slices cover it", covering, PixelFormat::rgb24, PixelFormat::rgb24},
        {"a gap between displays", gapped, PixelFormat::rgb24, PixelFormat::argb32Premultiplied},
        {"a slice with alpha", covering, PixelFormat::argb32Premultiplied,
         PixelFormat::argb32Premultiplied},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Image out = ImageCompositor::render(
            c.plan, {filled(2, 2, red, PixelFormat::rgb24), filled(2, 2, blue, c.second)});
        EXPECT_EQ(out.format(), c.expected);
        EXPECT_EQ(platform::pixelAt(out, 1, 1), red);
        EXPECT_EQ(platform::pixelAt(out, out.width() - 1, 1), blue);
    }
}

TEST(ImageCompositorTest, MixedRangesComposeIntoASixteenBitCanvasAndScaleToTheOutput) {
    const auto p = plan({4, 2}, {2, 1},
                        {slice(1, {0, 0, 2, 2}, {0, 0, 2, 2}, {0, 0, 2, 2}),
                         slice(2, {2, 0, 2, 2}, {0, 0, 2, 2}, {2, 0, 2, 2})});
    const Image out = ImageCompositor::render(
        p, {filled(2, 2, {255, 255, 255, 255}), Image(2, 2, PixelFormat::rgba64Premultiplied)});
    EXPECT_EQ(out.format(), PixelFormat::rgba64Premultiplied);
    EXPECT_EQ(out.width(), 2);
    EXPECT_EQ(out.height(), 1);
    const auto* first = reinterpret_cast<const std::uint16_t*>(out.row(0));
    EXPECT_GT(first[3], 32768); // mostly the opaque white slice, softened by the resampling
}

TEST(ImageCompositorTest, CropsBySourceRectangle) {
    const Image display = filled(200, 100, {9, 9, 9, 255}); // a 100 x 50 point display at scale 2
    const auto cut = ImageCompositor::crop(display, slice(3, {0, 0, 100, 50}, {10, 5, 20, 10}, {}));
    EXPECT_EQ(cut.width(), 40);
    EXPECT_EQ(cut.height(), 20);
    const auto thin =
        ImageCompositor::crop(display, slice(3, {0, 0, 100, 50}, {10, 5, 0.1, 10}, {}));
    EXPECT_EQ(thin.width(), 1);
    EXPECT_EQ(failure([&] {
                  ImageCompositor::crop(display, slice(3, {0, 0, 100, 50}, {0, 25, 800, 600}, {}));
              }),
              "no error"); // overlaps the picture's lower half: clipped, not refused
    EXPECT_EQ(
        failure([&] {
            ImageCompositor::crop(display, slice(3, {0, 0, 100, 50}, {0, 60, 800, 600}, {}));
        }),
        "Could not crop display 3 to ScreenRect(x: 0.0, y: 60.0, width: 800.0, height: 600.0).");
}

TEST(ImageCompositorTest, ResizeAndDownscaleLeaveFittingImagesAlone) {
    const Image image = filled(40, 20, {1, 1, 1, 255});
    EXPECT_EQ(ImageCompositor::resize(image, {40, 20}).pixels(), image.pixels());
    const auto smaller = ImageCompositor::resize(image, {10, 10});
    EXPECT_EQ(smaller.width(), 10);
    EXPECT_EQ(smaller.height(), 10);
    for (const auto maximum : {std::optional<std::int64_t>{}, std::optional<std::int64_t>{0},
                               std::optional<std::int64_t>{-4}})
        EXPECT_EQ(ImageCompositor::downscale(image, maximum).pixels(), image.pixels());
    const auto down = ImageCompositor::downscale(image, 10);
    EXPECT_EQ(down.width(), 10);
    EXPECT_EQ(down.height(), 5);
}

} // namespace
} // namespace vorn
