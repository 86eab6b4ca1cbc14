#include "Platform/Graphics/GraphicsContext.hpp"

#include "Platform/Graphics/GraphicsError.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>

using namespace vorn::platform;

namespace {

const Color red = Color::sRGB(1, 0, 0);
const Color white = Color::sRGB(1, 1, 1);

RGBA8 at(const GraphicsContext& context, int x, int y) {
    return pixelAt(context.makeImage(), x, y);
}

void expectNear(RGBA8 actual, RGBA8 expected, int tolerance = 1) {
    EXPECT_NEAR(actual.r, expected.r, tolerance);
    EXPECT_NEAR(actual.g, expected.g, tolerance);
    EXPECT_NEAR(actual.b, expected.b, tolerance);
    EXPECT_NEAR(actual.a, expected.a, tolerance);
}

} // namespace

TEST(GraphicsContextTest, DrawsWithATopLeftOriginThroughTheTransform) {
    GraphicsContext context(20, 20);
    context.setFillColor(red);
    context.fillRect({2, 3, 4, 5});
    EXPECT_EQ(at(context, 2, 3), (RGBA8{255, 0, 0, 255}));
    EXPECT_EQ(at(context, 5, 7), (RGBA8{255, 0, 0, 255}));
    EXPECT_EQ(at(context, 6, 3).a, 0);
    EXPECT_EQ(at(context, 2, 8).a, 0);

    context.translateBy(10, 10);
    context.scaleBy(2, 2);
    context.fillRect({0, 0, 1, 1});
    EXPECT_EQ(at(context, 11, 11), (RGBA8{255, 0, 0, 255}));
    EXPECT_EQ(at(context, 12, 12).a, 0);
    EXPECT_EQ(context.convertToDevice(Point{1, 1}), (Point{12, 12}));
}

TEST(GraphicsContextTest, GreyAndAlphaBitmapsGiveA8Images) {
    GraphicsContext grey(4, 1, BitmapFormat::grey8);
    grey.setFillColor(white);
    grey.fillRect({0, 0, 1, 1});
    grey.setFillColor(red); // drawn as its luminance
    grey.fillRect({1, 0, 1, 1});
    grey.setFillColor(Color::grey(1, 0.5)); // over black
    grey.fillRect({2, 0, 1, 1});
    const Image greyImage = grey.makeImage();
    ASSERT_EQ(greyImage.format(), PixelFormat::a8);
    EXPECT_EQ(greyImage.colorSpace().kind, ColorSpace::Kind::grey);
    EXPECT_EQ(greyImage.row(0)[0], 255);
    EXPECT_NEAR(greyImage.row(0)[1], 127, 1);
    EXPECT_NEAR(greyImage.row(0)[2], 128, 1);
    EXPECT_EQ(greyImage.row(0)[3], 0);

    GraphicsContext alpha(2, 1, BitmapFormat::alpha8);
    alpha.setFillColor(Color::sRGB(0.2, 0.9, 0.1, 0.5));
    alpha.fillRect({0, 0, 1, 1});
    const Image mask = alpha.makeImage();
    EXPECT_NEAR(mask.row(0)[0], 128, 1);
    EXPECT_EQ(mask.row(0)[1], 0);
}

TEST(GraphicsContextTest, MakeImageCopiesWhileDrawingGoesOnAndHandsOverAtTheEnd) {
    for (const auto format :
         {BitmapFormat::argb32Premultiplied, BitmapFormat::grey8, BitmapFormat::alpha8}) {
        SCOPED_TRACE(static_cast<int>(format));
        GraphicsContext context(5, 3, format, ColorSpaceName::displayP3);
        context.setFillColor(white);
        context.fillRect({0, 0, 2, 3});
        const Image early = context.makeImage();
        context.fillRect({0, 0, 5, 3});
        EXPECT_EQ(pixelAt(early, 4, 1).a, 0); // untouched by the later drawing

        const Image copied = context.makeImage();
        const Image handed = std::move(context).makeImage();
        EXPECT_TRUE(handed.samePixels(copied));
        EXPECT_FALSE(handed.samePixels(early));
        EXPECT_EQ(handed.format(), format == BitmapFormat::argb32Premultiplied
                                       ? PixelFormat::argb32Premultiplied
                                       : PixelFormat::a8);
    }
}

TEST(GraphicsContextTest, StartsFromAnImageAndRefusesBadSizes) {
    Image image(3, 3, PixelFormat::rgb24, ColorSpace{ColorSpace::Kind::displayP3, nullptr});
    setPixel(image, 1, 1, {10, 20, 30, 255});
    GraphicsContext context(image);
    const Image out = context.makeImage();
    EXPECT_EQ(pixelAt(out, 1, 1), (RGBA8{10, 20, 30, 255}));
    EXPECT_EQ(pixelAt(out, 0, 0), (RGBA8{0, 0, 0, 255}));
    EXPECT_EQ(out.colorSpace().kind, ColorSpace::Kind::displayP3);
    EXPECT_EQ(context.colorSpace(), ColorSpaceName::displayP3);

    EXPECT_THROW(GraphicsContext(0, 5), GraphicsError);
    EXPECT_THROW(GraphicsContext(5, -1), GraphicsError);
}

TEST(GraphicsContextTest, StrokeCapsExtendTheLineEnds) {
    struct Case {
        LineCap cap;
        bool coversBeforeStart;
    };
    for (const Case& c :
         {Case{LineCap::butt, false}, Case{LineCap::square, true}, Case{LineCap::round, true}}) {
        SCOPED_TRACE(static_cast<int>(c.cap));
        GraphicsContext context(40, 20);
        context.setStrokeColor(red);
        context.setLineWidth(4);
        context.setLineCap(c.cap);
        Path line;
        line.moveTo({10, 10});
        line.lineTo({30, 10});
        context.strokePath(line);
        EXPECT_EQ(at(context, 20, 9).a, 255);
        EXPECT_EQ(at(context, 20, 12).a, 0);
        EXPECT_EQ(at(context, 8, 9).a > 128, c.coversBeforeStart);
    }
}

TEST(GraphicsContextTest, DashesFollowTheirLengthsAndPhase) {
    struct Case {
        double phase;
        std::vector<int> drawnAt, skippedAt;
    };
    const Case cases[] = {{0, {2, 12, 22}, {7, 17}}, {5, {7, 17}, {2, 12}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.phase);
        GraphicsContext context(40, 10);
        context.setStrokeColor(red);
        context.setLineWidth(2);
        context.setLineDash({c.phase, {5, 5}});
        Path line;
        line.moveTo({0, 5});
        line.lineTo({40, 5});
        context.strokePath(line);
        for (int x : c.drawnAt) EXPECT_EQ(at(context, x, 4).a, 255) << x;
        for (int x : c.skippedAt) EXPECT_EQ(at(context, x, 4).a, 0) << x;
    }
    // A dash of zeros cannot be drawn by Cairo; it strokes solid.
    GraphicsContext context(40, 10);
    context.setStrokeColor(red);
    context.setLineDash({0, {0, 0}});
    Path line;
    line.moveTo({0, 5});
    line.lineTo({40, 5});
    context.strokePath(line);
    EXPECT_EQ(at(context, 7, 4).a, 128);
}

TEST(GraphicsContextTest, ClipsNarrowAndRestoreWidensAgain) {
    GraphicsContext context(20, 20);
    context.setFillColor(red);
    context.saveState();
    context.clipToRect({0, 0, 10, 10});
    Path ring;
    ring.addRect({0, 0, 20, 20});
    ring.addRect({4, 4, 4, 4});
    context.clipToPath(ring, FillRule::evenOdd);
    EXPECT_EQ(context.clipBoundingBox(), (Rect{0, 0, 10, 10}));
    context.fillRect({0, 0, 20, 20});
    EXPECT_EQ(at(context, 1, 1).a, 255);
    EXPECT_EQ(at(context, 5, 5).a, 0);   // the even-odd hole
    EXPECT_EQ(at(context, 15, 15).a, 0); // outside the rectangle
    context.restoreState();
    context.restoreState(); // unbalanced: ignored
    context.fillRect({14, 14, 2, 2});
    EXPECT_EQ(at(context, 15, 15).a, 255);
}

TEST(GraphicsContextTest, ClipMasksScaleCoverageAndCombine) {
    Image mask(2, 1, PixelFormat::a8);
    mask.mutableRow(0)[0] = 255;
    mask.mutableRow(0)[1] = 128;
    GraphicsContext context(8, 4);
    context.setInterpolationQuality(InterpolationQuality::none);
    context.clipToMask(mask, {0, 0, 4, 4});
    context.setFillColor(red);
    context.fillRect({0, 0, 8, 4});
    EXPECT_EQ(at(context, 1, 1).a, 255);
    EXPECT_NEAR(at(context, 3, 1).a, 128, 1);
    EXPECT_EQ(at(context, 6, 1).a, 0); // outside the mask's rectangle

    GraphicsContext twice(4, 4);
    twice.setInterpolationQuality(InterpolationQuality::none);
    twice.clipToMask(mask, {0, 0, 4, 4});
    twice.clipToMask(mask, {0, 0, 4, 4});
    twice.setFillColor(red);
    twice.fillRect({0, 0, 4, 4});
    EXPECT_NEAR(at(twice, 3, 1).a, 64, 1); // 0.5 × 0.5

    EXPECT_THROW(context.clipToMask(Image(2, 2, PixelFormat::rgb24), {0, 0, 1, 1}), GraphicsError);
}

TEST(GraphicsContextTest, BlendModesCombineWithTheirFormulas) {
    // Destination (204, 102, 51) opaque, source mid grey (128) opaque.
    const double dst[3] = {0.8, 0.4, 0.2};
    const double src = 128 / 255.0;
    struct Case {
        BlendMode mode;
        double (*formula)(double s, double d);
    };
    const Case cases[] = {
        {BlendMode::normal, [](double s, double) { return s; }},
        {BlendMode::copy, [](double s, double) { return s; }},
        {BlendMode::multiply, [](double s, double d) { return s * d; }},
        {BlendMode::screen, [](double s, double d) { return s + d - s * d; }},
        {BlendMode::darken, [](double s, double d) { return std::min(s, d); }},
        {BlendMode::lighten, [](double s, double d) { return std::max(s, d); }},
        {BlendMode::difference, [](double s, double d) { return std::abs(s - d); }},
        {BlendMode::exclusion, [](double s, double d) { return s + d - 2 * s * d; }},
        {BlendMode::plusLighter, [](double s, double d) { return std::min(1.0, s + d); }},
        {BlendMode::hardLight,
         [](double s, double d) { return s <= 0.5 ? 2 * s * d : 1 - 2 * (1 - s) * (1 - d); }},
        {BlendMode::overlay,
         [](double s, double d) { return d <= 0.5 ? 2 * s * d : 1 - 2 * (1 - s) * (1 - d); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        GraphicsContext context(2, 2);
        context.setFillColor(Color::sRGB(dst[0], dst[1], dst[2]));
        context.fillRect({0, 0, 2, 2});
        context.setBlendMode(c.mode);
        context.setFillColor(Color::sRGB(src, src, src));
        context.fillRect({0, 0, 2, 2});
        const RGBA8 p = at(context, 0, 0);
        EXPECT_NEAR(p.r, c.formula(src, dst[0]) * 255, 2);
        EXPECT_NEAR(p.g, c.formula(src, dst[1]) * 255, 2);
        EXPECT_NEAR(p.b, c.formula(src, dst[2]) * 255, 2);
        EXPECT_EQ(p.a, 255);
    }
    GraphicsContext cleared(2, 2);
    cleared.setFillColor(red);
    cleared.fillRect({0, 0, 2, 2});
    cleared.setBlendMode(BlendMode::clear);
    cleared.fillRect({0, 0, 1, 2});
    EXPECT_EQ(at(cleared, 0, 0).a, 0);
    EXPECT_EQ(at(cleared, 1, 0).a, 255);
}

TEST(GraphicsContextTest, AlphaAppliesToEachDrawingAndALayerBlendsOnce) {
    GraphicsContext plain(20, 10);
    plain.setAlpha(0.5);
    plain.setFillColor(red);
    plain.fillRect({0, 0, 12, 10});
    plain.fillRect({8, 0, 12, 10});
    EXPECT_NEAR(at(plain, 2, 5).a, 128, 1);
    EXPECT_NEAR(at(plain, 10, 5).a, 191, 1); // the overlap adds up

    GraphicsContext layered(20, 10);
    layered.setAlpha(0.5);
    layered.beginTransparencyLayer();
    layered.setFillColor(red);
    layered.fillRect({0, 0, 12, 10});
    layered.fillRect({8, 0, 12, 10});
    layered.endTransparencyLayer();
    EXPECT_NEAR(at(layered, 2, 5).a, 128, 1);
    EXPECT_NEAR(at(layered, 10, 5).a, 128, 1); // one layer, one alpha

    // The layer's bounds clip its content; the end restores the state of the begin.
    GraphicsContext bounded(20, 10);
    bounded.beginTransparencyLayer(Rect{0, 0, 5, 10});
    bounded.setFillColor(red);
    bounded.fillRect({0, 0, 20, 10});
    bounded.endTransparencyLayer();
    bounded.endTransparencyLayer(); // without a begin: ignored
    EXPECT_EQ(at(bounded, 2, 5).a, 255);
    EXPECT_EQ(at(bounded, 8, 5).a, 0);
    bounded.fillRect({8, 0, 1, 1}); // fill colour back to black
    EXPECT_EQ(at(bounded, 8, 0), (RGBA8{0, 0, 0, 255}));
}

TEST(GraphicsContextTest, ShadowsAreOffsetInDevicePixelsAndBlurred) {
    GraphicsContext hard(40, 20);
    hard.scaleBy(2, 2); // the offset ignores the transform
    hard.setShadow(Shadow{10, 4, 0, Color::sRGB(0, 0, 1, 1)});
    hard.setFillColor(red);
    hard.fillRect({2, 2, 3, 3}); // device 4..10
    EXPECT_EQ(at(hard, 5, 5), (RGBA8{255, 0, 0, 255}));
    EXPECT_EQ(at(hard, 16, 12), (RGBA8{0, 0, 255, 255}));
    EXPECT_EQ(at(hard, 21, 12).a, 0);
    EXPECT_EQ(at(hard, 5, 15).a, 0);

    GraphicsContext soft(60, 60);
    soft.setShadow(Shadow{0, 0, 8, Color::sRGB(0, 0, 0, 1)});
    soft.setFillColor(white);
    soft.fillRect({20, 20, 20, 20});
    EXPECT_NEAR(at(soft, 19, 30).a, 128, 30); // just outside the edge: about half
    EXPECT_GT(at(soft, 14, 30).a, 0);         // a few sigmas out still shaded
    EXPECT_EQ(at(soft, 2, 30).a, 0);
    EXPECT_EQ(at(soft, 30, 30), (RGBA8{255, 255, 255, 255}));

    // A layer casts one shadow for all of its content.
    GraphicsContext layer(40, 20);
    layer.setShadow(Shadow{0, 10, 0, Color::sRGB(0, 0, 0, 0.5)});
    layer.beginTransparencyLayer();
    layer.setFillColor(red);
    layer.fillRect({0, 0, 10, 5});
    layer.fillRect({5, 0, 10, 5});
    layer.endTransparencyLayer();
    EXPECT_NEAR(at(layer, 7, 12).a, 128, 1);
}

TEST(GraphicsContextTest, GradientsRunBetweenTheirEnds) {
    Gradient gradient{{{0, red}, {1, Color::sRGB(0, 0, 1)}}};
    GraphicsContext padded(100, 1);
    padded.drawLinearGradient(gradient, {10, 0}, {90, 0});
    expectNear(at(padded, 2, 0), {255, 0, 0, 255});
    expectNear(at(padded, 50, 0), {128, 0, 127, 255}, 2);
    expectNear(at(padded, 97, 0), {0, 0, 255, 255});

    GraphicsContext bare(100, 1);
    bare.drawLinearGradient(gradient, {10, 0}, {90, 0}, GradientExtend::none);
    EXPECT_EQ(at(bare, 2, 0).a, 0);
    EXPECT_EQ(at(bare, 97, 0).a, 0);

    GraphicsContext radial(21, 21);
    radial.drawRadialGradient(gradient, {10.5, 10.5}, 0, {10.5, 10.5}, 10, GradientExtend::none);
    expectNear(at(radial, 10, 10), {255, 0, 0, 255}, 1);
    EXPECT_EQ(at(radial, 0, 0).a, 0);
}

TEST(GraphicsContextTest, ImagesStretchIntoTheirRectangle) {
    Image image(2, 2, PixelFormat::argb32Premultiplied);
    setPixel(image, 0, 0, {255, 0, 0, 255});
    setPixel(image, 1, 1, {0, 0, 255, 255});
    GraphicsContext context(8, 8);
    context.setInterpolationQuality(InterpolationQuality::none);
    context.drawImage(image, {2, 2, 4, 4});
    EXPECT_EQ(at(context, 2, 2), (RGBA8{255, 0, 0, 255}));
    EXPECT_EQ(at(context, 3, 3), (RGBA8{255, 0, 0, 255}));
    EXPECT_EQ(at(context, 5, 5), (RGBA8{0, 0, 255, 255}));
    EXPECT_EQ(at(context, 4, 2).a, 0);
    EXPECT_EQ(at(context, 1, 1).a, 0);

    Image coverage(1, 1, PixelFormat::a8);
    coverage.mutableRow(0)[0] = 255;
    context.setFillColor(Color::sRGB(0, 1, 0));
    context.drawImage(coverage, {0, 0, 1, 1});
    EXPECT_EQ(at(context, 0, 0), (RGBA8{0, 255, 0, 255}));
    EXPECT_THROW(context.drawImage(Image(1, 1, PixelFormat::rgba64Premultiplied), {0, 0, 1, 1}),
                 GraphicsError);
}

TEST(GraphicsContextTest, ADegenerateTransformDrawsNothingUntilRestored) {
    GraphicsContext context(4, 4);
    context.setFillColor(red);
    context.saveState();
    context.scaleBy(0, 1);
    context.fillRect({0, 0, 4, 4});
    EXPECT_EQ(at(context, 1, 1).a, 0);
    context.restoreState();
    context.fillRect({0, 0, 4, 4});
    EXPECT_EQ(at(context, 1, 1).a, 255);
}

TEST(ColorTest, ConvertsBetweenNamedSpaces) {
    const Color p3 = Color::sRGB(1, 0, 0).converted(ColorSpaceName::displayP3);
    EXPECT_NEAR(p3.red, 0.9175, 1e-3);
    EXPECT_NEAR(p3.green, 0.2003, 1e-3);
    EXPECT_NEAR(p3.blue, 0.1386, 1e-3);
    const Color back = p3.converted(ColorSpaceName::sRGB);
    EXPECT_NEAR(back.red, 1, 1e-4);
    EXPECT_NEAR(back.green, 0, 1e-4);
    // A saturated P3 green lies outside sRGB: extended range, not clipped.
    EXPECT_LT(Color::displayP3(0, 1, 0).converted(ColorSpaceName::sRGB).red, 0);
    EXPECT_NEAR(Color::sRGB(1, 1, 1).converted(ColorSpaceName::deviceGrey).red, 1, 1e-4);
    EXPECT_EQ(Color::grey(0.3, 0.5).converted(ColorSpaceName::sRGB),
              (Color{0.3, 0.3, 0.3, 0.5, ColorSpaceName::sRGB}));
    EXPECT_TRUE(isWideGamut(ColorSpaceName::displayP3));
    EXPECT_FALSE(isWideGamut(ColorSpaceName::sRGB));
}

TEST(GraphicsContextTest, AScaledLayerWithBoundsCastsItsShadowOutsideTheBounds) {
    GraphicsContext layer(80, 80);
    layer.scaleBy(2, 2);
    layer.setShadow(Shadow{0, 6, 4, Color::sRGB(0, 0, 0, 1)});
    layer.beginTransparencyLayer(Rect{20, 20, 30, 30});
    layer.setFillColor(red);
    layer.fillRect({25, 25, 10, 10}); // device 50..70
    layer.endTransparencyLayer();
    EXPECT_EQ(at(layer, 60, 60), (RGBA8{255, 0, 0, 255}));
    EXPECT_GT(at(layer, 60, 74).a, 128); // the shadow, 6 device pixels below the body
}

TEST(RectTest, InsetShrinksAndANegativeInsetGrows) {
    const Rect r{10, 20, 30, 40};
    EXPECT_EQ(r.insetBy(2, 3), (Rect{12, 23, 26, 34}));
    EXPECT_EQ(r.insetBy(-2, -3), (Rect{8, 17, 34, 46}));
}
