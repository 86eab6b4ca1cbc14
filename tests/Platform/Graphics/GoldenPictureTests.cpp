#include "Platform/Graphics/GraphicsContext.hpp"

#include "Support/ImageCompare.hpp"

#include <gtest/gtest.h>

#include <numbers>
#include <thread>

using namespace vorn::platform;

namespace {

// One picture using most of the layer: joins, caps and dashes, an even-odd clip, a shadowed
// layer at half alpha, gradients, a clip mask, a scaled image and a few blend modes.
Image drawPicture() {
    GraphicsContext context(160, 120);
    context.setFillColor(Color::sRGB(0.96, 0.95, 0.9));
    context.fillRect({0, 0, 160, 120});

    context.saveState();
    context.setStrokeColor(Color::sRGB(0.1, 0.2, 0.6));
    context.setLineWidth(6);
    const LineJoin joins[] = {LineJoin::miter, LineJoin::round, LineJoin::bevel};
    for (int i = 0; i < 3; ++i) {
        context.setLineJoin(joins[i]);
        Path zigzag;
        zigzag.moveTo({10 + i * 25.0, 30});
        zigzag.lineTo({20 + i * 25.0, 10});
        zigzag.lineTo({30 + i * 25.0, 30});
        context.strokePath(zigzag);
    }
    context.setLineWidth(3);
    context.setLineCap(LineCap::round);
    context.setLineDash({2, {8, 6}});
    Path curve;
    curve.moveTo({90, 30});
    curve.quadCurveTo({120, -10}, {150, 30});
    context.strokePath(curve);
    context.restoreState();

    context.saveState();
    Path ring;
    ring.addEllipse({10, 45, 50, 50});
    ring.addEllipse({25, 60, 20, 20});
    context.clipToPath(ring, FillRule::evenOdd);
    context.drawLinearGradient({{{0, Color::sRGB(1, 0.5, 0)}, {1, Color::sRGB(0.5, 0, 1)}}},
                               {10, 45}, {60, 95});
    context.restoreState();

    context.saveState();
    context.setAlpha(0.5);
    context.setShadow(Shadow{3, 3, 4, Color::sRGB(0, 0, 0, 0.6)});
    context.beginTransparencyLayer(Rect{65, 40, 50, 60});
    context.setFillColor(Color::sRGB(0, 0.6, 0.3));
    context.fillPath(Path::roundedRect({70, 45, 35, 35}, 8, 8));
    context.setFillColor(Color::sRGB(0.8, 0.1, 0.1));
    context.fillPath(Path::ellipse({80, 60, 25, 25}));
    context.endTransparencyLayer();
    context.restoreState();

    context.saveState();
    Image mask(4, 1, PixelFormat::a8);
    for (int x = 0; x < 4; ++x) mask.mutableRow(0)[x] = static_cast<std::uint8_t>(60 * x + 60);
    context.clipToMask(mask, {115, 45, 40, 30});
    context.drawRadialGradient({{{0, Color::sRGB(1, 1, 0)}, {1, Color::sRGB(0, 0.4, 0.8)}}},
                               {135, 60}, 0, {135, 60}, 20);
    context.restoreState();

    Image checker(4, 4, PixelFormat::argb32Premultiplied);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            setPixel(checker, x, y,
                     (x + y) % 2 ? RGBA8{255, 255, 255, 255} : RGBA8{30, 30, 30, 255});
    context.saveState();
    context.setInterpolationQuality(InterpolationQuality::none);
    context.translateBy(130, 95);
    context.rotateBy(std::numbers::pi / 12);
    context.drawImage(checker, {-12, -12, 24, 24});
    context.restoreState();

    const BlendMode modes[] = {BlendMode::multiply, BlendMode::screen, BlendMode::difference};
    for (int i = 0; i < 3; ++i) {
        context.saveState();
        context.setBlendMode(modes[i]);
        context.setFillColor(Color::sRGB(0.2, 0.7, 0.9));
        context.fillRect({10 + i * 20.0, 100, 25, 15});
        context.restoreState();
    }
    return context.makeImage();
}

} // namespace

TEST(GoldenPictureTest, DrawsTheReferencePicture) {
    vorn::test::expectMatchesGolden(drawPicture(), "graphics/picture", 2, 0);
}

TEST(GoldenPictureTest, DrawsTheSameOnEightThreadsAtOnce) {
    const Image reference = drawPicture();
    std::vector<Image> results(8);
    {
        std::vector<std::jthread> threads;
        for (int i = 0; i < 8; ++i)
            threads.emplace_back([&results, i] { results[i] = drawPicture(); });
    }
    for (const Image& result : results) EXPECT_TRUE(result.samePixels(reference));
}
