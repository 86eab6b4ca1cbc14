#include "VornRender/WatermarkArt.hpp"

#include "Platform/Graphics/GraphicsContext.hpp"
#include "Support/ImageCompare.hpp"
#include "VornRender/DocumentRenderer.hpp"
#include "VornRender/RenderFixtures.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <unordered_set>

namespace vorn {
namespace {

using platform::Rect;
using test::documentOf;
using test::testPicture;
using WatermarkArt::Backdrop;

constexpr double tileAngle = -0.5235987755982988;

platform::Image filled(int width, int height, platform::RGBA8 color) {
    platform::Image image(width, height, platform::PixelFormat::argb32Premultiplied);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) platform::setPixel(image, x, y, color);
    return image;
}

// A two-colour logo: a dark square with a light bar through it.
platform::Image logoImage() {
    platform::Image image = filled(40, 20, {30, 60, 160, 255});
    for (int y = 8; y < 12; ++y)
        for (int x = 4; x < 36; ++x) platform::setPixel(image, x, y, {250, 200, 40, 255});
    return image;
}

CanvasWatermark textMark(std::string text = "Kivvo", CanvasWatermark::Parameters p = {}) {
    p.text = std::move(text);
    return CanvasWatermark(p);
}

WatermarkArt::BackdropSampler uniform(Backdrop backdrop) {
    return [backdrop](const Rect&) { return backdrop; };
}

const Backdrop darkGrey{{40, 40, 40, 255}, 1};
const Backdrop paleGrey{{235, 235, 235, 255}, 1};

auto planOf(const CanvasWatermark& watermark, Rect anchor, std::optional<Rect> clear = std::nullopt,
            std::map<std::string, platform::Image> assets = {}, Backdrop backdrop = darkGrey,
            double rasterScale = 1, WatermarkTextStyle style = WatermarkTextStyle::system()) {
    return WatermarkArt::plan(watermark, std::nullopt, anchor, clear, 1, rasterScale, assets, style,
                              uniform(backdrop));
}

TEST(WatermarkPlanTypesTest, SystemTextStyleIsTheInterfaceFontAtSemibold) {
    EXPECT_EQ(WatermarkTextStyle::system(),
              (WatermarkTextStyle{"", FontWeight::semibold, std::nullopt}));
    EXPECT_NE(WatermarkTextStyle::system(),
              (WatermarkTextStyle{"", FontWeight::semibold, RGBAColor{1, 2, 3, 255}}));
}

TEST(WatermarkPlanTypesTest, TextStylesKeyAHashedSetByEveryField) {
    const WatermarkTextStyle system = WatermarkTextStyle::system();
    const std::hash<WatermarkTextStyle> hash;
    EXPECT_EQ(hash(system), hash(WatermarkTextStyle{"", FontWeight::semibold, std::nullopt}));
    const std::unordered_set<WatermarkTextStyle> styles{
        system,
        {"Noto Serif", FontWeight::semibold, std::nullopt},
        {"", FontWeight::bold, std::nullopt},
        {"", FontWeight::semibold, RGBAColor{1, 2, 3, 255}},
        {"", FontWeight::semibold, std::nullopt},
    };
    EXPECT_EQ(styles.size(), 4u);
    EXPECT_EQ(styles.count(WatermarkTextStyle{"", FontWeight::bold, std::nullopt}), 1u);
}

TEST(WatermarkPlanningTest, MissingLogoDrawsTheTextAloneOrLeavesTheWatermarkOut) {
    CanvasWatermark::Parameters logoOnly;
    logoOnly.image = "assets/logo.png";
    auto [none, warnings] = planOf(CanvasWatermark(logoOnly), {0, 0, 400, 300});
    EXPECT_FALSE(none);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0].code, "watermark_missing_logo");
    EXPECT_EQ(warnings[0].message,
              "the watermark's logo 'assets/logo.png' is missing from the package; left it out");

    CanvasWatermark::Parameters both = logoOnly;
    both.text = "  ";
    EXPECT_FALSE(planOf(CanvasWatermark(both), {0, 0, 400, 300}).first);
    both.text = "Made by me";
    auto [plan, moreWarnings] = planOf(CanvasWatermark(both), {0, 0, 400, 300});
    ASSERT_TRUE(plan);
    ASSERT_EQ(moreWarnings.size(), 1u);
    EXPECT_EQ(moreWarnings[0].message, "the watermark's logo 'assets/logo.png' is missing from the "
                                       "package; drew the text alone");
    EXPECT_EQ(plan->warnings, moreWarnings);
}

TEST(WatermarkPlanningTest, NeedsAShorterSideOfEightyWithALogoAndSeventyWithText) {
    CanvasWatermark::Parameters logoParameters;
    logoParameters.image = "assets/logo.png";
    const CanvasWatermark logo(logoParameters);
    const std::map<std::string, platform::Image> assets{{"assets/logo.png", logoImage()}};
    struct Case {
        bool withLogo;
        double side;
        bool legible;
    };
    for (const Case c : {Case{true, 80, true}, Case{true, 79.5, false}, Case{false, 70, true},
                         Case{false, 69.5, false}}) {
        SCOPED_TRACE(testing::Message() << c.withLogo << " " << c.side);
        auto [plan, warnings] = planOf(c.withLogo ? logo : textMark(), {0, 0, 500, c.side},
                                       std::nullopt, assets, paleGrey);
        EXPECT_EQ(plan.has_value(), c.legible);
        if (c.legible) continue;
        ASSERT_EQ(warnings.size(), 1u);
        EXPECT_EQ(warnings[0].code, "watermark_skipped");
        EXPECT_EQ(
            warnings[0].message,
            std::string("the image is too small for a legible watermark, so it was left out (it "
                        "needs about ") +
                (c.withLogo ? "40" : "30") + " points on the shorter side)");
    }
}

TEST(WatermarkPlanningTest, SizeIsKeptBetweenTheMinimumAndTheCaps) {
    CanvasWatermark::Parameters p;
    p.size = 0.001;
    auto tiny = planOf(textMark("Kivvo", p), {0, 0, 800, 400}).first;
    ASSERT_TRUE(tiny);
    EXPECT_DOUBLE_EQ(tiny->rects[0].height, 12); // the text minimum at unit 1

    p.size = 0.4;
    auto large = planOf(textMark("K", p), {0, 0, 800, 400}).first;
    ASSERT_TRUE(large);
    EXPECT_NEAR(large->rects[0].height, 160, 1e-9); // 0.4 of the shorter side

    auto wide = planOf(textMark("a very long watermark line indeed", p), {0, 0, 800, 400}).first;
    ASSERT_TRUE(wide);
    EXPECT_LE(wide->rects[0].width, 640 + 1e-9);
    EXPECT_LT(wide->rects[0].height, 160);
}

TEST(WatermarkPlanningTest, PlacesByPositionWithAMarginOfAtLeastEightPoints) {
    using P = CanvasWatermark::Position;
    struct Case {
        P position;
        double margin;
        double expectedGap; // from the anchor's edges along the position's sides
    };
    const Rect anchor{10, 20, 400, 200};
    for (const Case c :
         {Case{P::bottomRight, 0, 8}, Case{P::topLeft, 0.1, 20}, Case{P::topRight, 0.02, 8}}) {
        CanvasWatermark::Parameters p;
        p.position = c.position;
        p.margin = c.margin;
        const auto plan = planOf(textMark("Kivvo", p), anchor).first;
        ASSERT_TRUE(plan);
        const Rect r = plan->rects[0];
        if (c.position == P::bottomRight) {
            EXPECT_NEAR(anchor.maxX() - r.maxX(), c.expectedGap, 1e-9);
            EXPECT_NEAR(anchor.maxY() - r.maxY(), c.expectedGap, 1e-9);
        } else if (c.position == P::topLeft) {
            EXPECT_NEAR(r.minX() - anchor.minX(), c.expectedGap, 1e-9);
            EXPECT_NEAR(r.minY() - anchor.minY(), c.expectedGap, 1e-9);
        } else {
            EXPECT_NEAR(anchor.maxX() - r.maxX(), c.expectedGap, 1e-9);
            EXPECT_NEAR(r.minY() - anchor.minY(), c.expectedGap, 1e-9);
        }
        EXPECT_DOUBLE_EQ(plan->angle, 0);
        EXPECT_FALSE(plan->painter);
        EXPECT_EQ(plan->rects.size(), 1u);
    }
}

TEST(WatermarkPlanningTest, FrameWatermarkMovesIntoTheBandBesideTheImage) {
    const Rect image{0, 0, 200, 200};
    CanvasWatermark::Parameters p;
    p.size = 0.2;
    // A 50-point band: too narrow for the 60-point watermark, so it shrinks into it.
    auto moved = planOf(textMark("Kivvo", p), {-50, -50, 300, 300}, image).first;
    ASSERT_TRUE(moved);
    EXPECT_NEAR(moved->rects[0].height, 38, 1e-9);
    EXPECT_NEAR(moved->rects[0].maxY(), 242, 1e-9);
    EXPECT_GE(moved->rects[0].minY(), image.maxY());

    // A 20-point band leaves less than the minimum height: it stays over the image.
    const Rect narrow{-20, -20, 240, 240};
    auto stays = planOf(textMark("Kivvo", p), narrow, image).first;
    auto unconstrained = planOf(textMark("Kivvo", p), narrow).first;
    ASSERT_TRUE(stays && unconstrained);
    EXPECT_EQ(stays->rects, unconstrained->rects);

    // The centre and tiled watermarks ignore the image.
    for (const bool tile : {false, true}) {
        CanvasWatermark::Parameters q = p;
        q.tile = tile;
        q.position =
            tile ? CanvasWatermark::Position::bottomRight : CanvasWatermark::Position::center;
        EXPECT_EQ(planOf(textMark("Kivvo", q), {-50, -50, 300, 300}, image).first->rects,
                  planOf(textMark("Kivvo", q), {-50, -50, 300, 300}).first->rects);
    }
}

TEST(WatermarkPlanningTest, ChoosesTheTextColourAndHaloFromTheBackdrop) {
    using Choice = CanvasWatermark::ColorChoice;
    const RGBAColor whiteText{255, 255, 255, 255}, darkText{0x11, 0x11, 0x11, 255};
    struct Case {
        Choice choice;
        Backdrop backdrop;
        RGBAColor expected;
        bool lowContrast;
    };
    const RGBAColor custom{40, 40, 40, 128};
    for (const Case& c :
         {Case{Choice::automatic(), darkGrey, whiteText, false},
          Case{Choice::automatic(), paleGrey, darkText, false},
          Case{Choice::custom(custom), darkGrey, custom, true},
          Case{Choice::custom(custom), Backdrop{{40, 40, 40, 255}, 0.3}, custom, false},
          Case{Choice::theme(), paleGrey, darkText, false}}) {
        CanvasWatermark::Parameters p;
        p.tile = true;
        p.color = c.choice;
        auto [plan, warnings] =
            planOf(textMark("Kivvo", p), {0, 0, 300, 200}, std::nullopt, {}, c.backdrop);
        ASSERT_TRUE(plan && plan->painter);
        EXPECT_EQ(plan->painter->textColor, c.expected);
        EXPECT_EQ(warnings.size(), c.lowContrast ? 1u : 0u);
        if (c.lowContrast) {
            EXPECT_EQ(warnings[0].code, "watermark_low_contrast");
        }
    }
    CanvasWatermark::Parameters p;
    p.tile = true;
    p.color = Choice::theme();
    auto themed = planOf(textMark("Kivvo", p), {0, 0, 300, 200}, std::nullopt, {}, darkGrey, 1,
                         {"", FontWeight::bold, RGBAColor{200, 30, 30, 90}})
                      .first;
    EXPECT_EQ(themed->painter->textColor, (RGBAColor{200, 30, 30, 255}));
}

TEST(WatermarkPlanningTest, DarkLogoOnlyOverAnOpaqueDarkBackdrop) {
    CanvasWatermark::Parameters p;
    p.image = "assets/logo.png";
    p.imageDark = "assets/dark.png";
    p.tile = true;
    const platform::Image light = logoImage();
    const platform::Image dark = filled(40, 20, {240, 240, 240, 255});
    const std::map<std::string, platform::Image> assets{{"assets/logo.png", light},
                                                        {"assets/dark.png", dark}};
    struct Case {
        Backdrop backdrop;
        bool darkChosen;
    };
    for (const Case& c : {Case{darkGrey, true}, Case{paleGrey, false},
                          Case{Backdrop{{40, 40, 40, 255}, 0.4}, false}}) {
        auto plan =
            planOf(CanvasWatermark(p), {0, 0, 400, 300}, std::nullopt, assets, c.backdrop).first;
        ASSERT_TRUE(plan && plan->painter && plan->painter->logo);
        const auto centre = platform::pixelAt(*plan->painter->logo, 1, 1);
        EXPECT_EQ(centre.r > 200, c.darkChosen);
    }
}

TEST(WatermarkPlanningTest, TiledPlanCoversTheAnchorInRows) {
    CanvasWatermark::Parameters p;
    p.tile = true;
    const Rect anchor{0, 0, 400, 300};
    auto plan = planOf(textMark("Kivvo", p), anchor).first;
    ASSERT_TRUE(plan && plan->painter);
    EXPECT_DOUBLE_EQ(plan->angle, tileAngle);
    ASSERT_GT(plan->rects.size(), 4u);
    for (const Rect& tile : plan->rects) {
        EXPECT_NEAR(tile.width, plan->rects[0].width, 1e-9);
        EXPECT_TRUE(tile.intersected(anchor.insetBy(-tile.width, -tile.width)));
    }
    // The first tile of a row lies below-left of the last one: rows rise to the right.
    const Rect first = plan->rects.front();
    const Rect second = plan->rects[1];
    EXPECT_GT(second.midX(), first.midX());
    EXPECT_LT(second.midY(), first.midY());
    EXPECT_EQ(plan->clip, anchor);
}

TEST(WatermarkPlanningTest, TilesAreEmptyForEmptySizes) {
    EXPECT_TRUE(WatermarkArt::tiles({0, 0, 100, 100}, {0, 10}).empty());
    EXPECT_TRUE(WatermarkArt::tiles({0, 0, 0, 100}, {10, 10}).empty());
    EXPECT_FALSE(WatermarkArt::tiles({0, 0, 100, 100}, {10, 10}).empty());
}

TEST(WatermarkPlanningTest, OversizedSpriteGivesNoPlanAndNoWarning) {
    auto [plan, warnings] = planOf(textMark(), {0, 0, 800, 600}, std::nullopt, {}, darkGrey, 1000);
    EXPECT_FALSE(plan);
    EXPECT_TRUE(warnings.empty());
}

TEST(WatermarkPlanningTest, ResizedNeverEnlargesAndBackdropAveragesCoverage) {
    const platform::Image image = filled(20, 10, {200, 0, 0, 255});
    EXPECT_FALSE(WatermarkArt::resized(image, 20, 10));
    EXPECT_FALSE(WatermarkArt::resized(image, 40, 10));
    const auto smaller = WatermarkArt::resized(image, 9.2, 5);
    ASSERT_TRUE(smaller);
    EXPECT_EQ(smaller->width(), 10);
    EXPECT_EQ(smaller->height(), 5);

    EXPECT_EQ(
        WatermarkArt::backdrop(platform::Image(8, 8, platform::PixelFormat::argb32Premultiplied)),
        (Backdrop{{255, 255, 255, 255}, 0}));
    EXPECT_EQ(WatermarkArt::backdrop(image), (Backdrop{{200, 0, 0, 255}, 1}));
    platform::Image half = filled(16, 16, {0, 0, 255, 255});
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 8; ++x) platform::setPixel(half, x, y, {0, 0, 0, 0});
    const Backdrop halfBlue = WatermarkArt::backdrop(half);
    EXPECT_EQ(halfBlue.color, (RGBAColor{0, 0, 255, 255}));
    EXPECT_NEAR(halfBlue.coverage, 0.5, 1e-9);
}

TEST(WatermarkPlanningTest, TurnedImageFitsItsRotatedBox) {
    const auto turned = WatermarkArt::turned(logoImage(), tileAngle, {40, 20}, 2);
    ASSERT_TRUE(turned);
    const double w = 40 * std::cos(M_PI / 6) + 20 * std::sin(M_PI / 6);
    EXPECT_EQ(turned->first.width(), int(std::ceil(2 * w)));
    EXPECT_NEAR(turned->second.width, turned->first.width() / 2.0, 1e-9);
    EXPECT_FALSE(WatermarkArt::turned(logoImage(), 0, {5000, 10}, 2));
}

// --- Drawing.

TEST(WatermarkDrawingTest, DrawnBoundsScaledPlansAndEmptyCases) {
    auto plan = planOf(textMark(), {0, 0, 400, 300}).first;
    ASSERT_TRUE(plan);
    const auto bounds = plan->drawnBounds();
    ASSERT_TRUE(bounds);
    EXPECT_EQ(*bounds, bounds->integral());
    EXPECT_LE(bounds->maxX(), 400 + 1);

    const WatermarkPlan doubled = plan->scaled(2);
    EXPECT_EQ(doubled.rects[0].width, 2 * plan->rects[0].width);
    EXPECT_EQ(doubled.rects[0].x, 2 * plan->rects[0].x);
    EXPECT_EQ(doubled.clip, (Rect{0, 0, 800, 600}));
    EXPECT_EQ(doubled.pad, 2 * plan->pad);
    EXPECT_EQ(doubled.spriteSize.height, 2 * plan->spriteSize.height);
    EXPECT_EQ(doubled.sprite.width(), plan->sprite.width());
    EXPECT_EQ(doubled.angle, plan->angle);

    WatermarkPlan invisible = *plan;
    invisible.opacity = 0;
    EXPECT_FALSE(invisible.drawnBounds());
    WatermarkPlan outside = *plan;
    outside.clip = {1000, 1000, 10, 10};
    EXPECT_FALSE(outside.drawnBounds());
}

TEST(WatermarkDrawingTest, SpriteAtItsOwnScaleLandsOnWholePixels) {
    CanvasWatermark::Parameters p;
    p.opacity = 1;
    auto plan = planOf(textMark("Kivvo", p), {0, 0, 300, 200}, std::nullopt, {}, darkGrey, 2).first;
    ASSERT_TRUE(plan);
    platform::GraphicsContext context(600, 400);
    context.scaleBy(2, 2);
    // The sprite size in plan units equals its pixel size at scale 2 only up to rounding up.
    plan->spriteSize = {plan->sprite.width() / 2.0, plan->sprite.height() / 2.0};
    plan->draw(context, {0.3, 0.2});
    const platform::Image out = context.makeImage();
    const Rect r = plan->rects[0];
    const int x0 = int(std::lround(2 * (r.midX() + 0.3 - plan->spriteSize.width / 2)));
    const int y0 = int(std::lround(2 * (r.midY() + 0.2 - plan->spriteSize.height / 2)));
    int same = 0, total = 0;
    for (int y = 0; y < plan->sprite.height(); y += 3)
        for (int x = 0; x < plan->sprite.width(); x += 3) {
            if (x0 + x >= 600 || y0 + y >= 400) continue;
            ++total;
            same += platform::pixelAt(out, x0 + x, y0 + y) == platform::pixelAt(plan->sprite, x, y);
        }
    EXPECT_EQ(same, total);
}

TEST(WatermarkDrawingTest, TiledPlanPaintsNothingOutsideItsClip) {
    CanvasWatermark::Parameters p;
    p.tile = true;
    p.opacity = 1;
    auto plan = planOf(textMark("Kivvo", p), {20, 20, 160, 120}).first;
    ASSERT_TRUE(plan);
    platform::GraphicsContext context(200, 160);
    plan->draw(context, {0, 0});
    const platform::Image out = context.makeImage();
    int inside = 0;
    for (int y = 0; y < 160; ++y)
        for (int x = 0; x < 200; ++x) {
            const bool in = x >= 20 && x < 180 && y >= 20 && y < 140;
            const auto a = platform::pixelAt(out, x, y).a;
            if (!in) {
                EXPECT_EQ(a, 0) << x << "," << y;
            }
            inside += in && a > 0;
        }
    EXPECT_GT(inside, 100);
}

TEST(WatermarkDrawingTest, PainterAtItsLayoutHeightAppliesNoScaling) {
    CanvasWatermark::Parameters p;
    p.tile = true;
    p.opacity = 1;
    auto plan = planOf(textMark("Kivvo", p), {0, 0, 300, 200}).first;
    ASSERT_TRUE(plan && plan->painter);
    const double h = plan->painter->layoutHeight;
    platform::GraphicsContext a(200, 60), b(200, 60);
    plan->painter->paint(a, h);
    plan->painter->paint(b, h + 0.0005);
    EXPECT_EQ(test::compareImages(a.makeImage(), b.makeImage(), 0).differingPixels, 0);
}

// --- Golden images.

platform::Image drawnOnGrey(const WatermarkPlan& plan, int width, int height) {
    platform::GraphicsContext context(width, height);
    context.setFillColor(platform::Color::sRGB(0.25, 0.27, 0.3, 1));
    context.fillRect({0, 0, double(width), double(height)});
    plan.draw(context, {0, 0});
    return context.makeImage();
}

TEST(WatermarkGoldenTest, TextLogoAndTiledWatermarks) {
    const std::map<std::string, platform::Image> assets{{"assets/logo.png", logoImage()}};
    CanvasWatermark::Parameters text;
    text.text = "Kivvo 2026";
    text.opacity = 1;
    auto textPlan = planOf(CanvasWatermark(text), {0, 0, 240, 120}).first;
    ASSERT_TRUE(textPlan);
    test::expectMatchesGolden(drawnOnGrey(*textPlan, 240, 120), "render/watermark-text", 24, 40);

    CanvasWatermark::Parameters logo = text;
    logo.image = "assets/logo.png";
    logo.position = CanvasWatermark::Position::topLeft;
    auto logoPlan = planOf(CanvasWatermark(logo), {0, 0, 240, 120}, std::nullopt, assets).first;
    ASSERT_TRUE(logoPlan);
    test::expectMatchesGolden(drawnOnGrey(*logoPlan, 240, 120), "render/watermark-logo", 24, 40);

    CanvasWatermark::Parameters tiled = logo;
    tiled.tile = true;
    tiled.opacity = 0.6;
    auto tiledPlan = planOf(CanvasWatermark(tiled), {0, 0, 240, 120}, std::nullopt, assets).first;
    ASSERT_TRUE(tiledPlan);
    test::expectMatchesGolden(drawnOnGrey(*tiledPlan, 240, 120), "render/watermark-tiled", 24, 60);
}

// --- In a render.

TEST(WatermarkRenderTest, FrameWatermarkIsPlannedOnceAndDrawnOverThePadding) {
    Document document = documentOf(120, 80, {});
    document.canvas.padding = 40;
    document.canvas.background = CanvasBackground::solid({20, 24, 40, 255});
    CanvasWatermark::Parameters p;
    p.text = "Kivvo";
    p.image = "assets/missing.png";
    p.opacity = 1;
    document.canvas.watermark = CanvasWatermark(p);
    const RenderResult result =
        DocumentRenderer::render(document, testPicture(120, 80), nullptr, {});
    int missing = 0;
    for (const RenderWarning& warning : result.warnings)
        missing += warning.code == "watermark_missing_logo";
    EXPECT_EQ(missing, 1);
    // The watermark sits in the bottom-right padding, below the image, in light text.
    int light = 0;
    for (int y = 122; y < 160; ++y)
        for (int x = 100; x < 200; ++x) light += platform::pixelAt(result.image, x, y).r > 120;
    EXPECT_GT(light, 20);
    test::expectMatchesGolden(result.image, "render/watermark-frame", 24, 40);

    const auto [plan, warnings] =
        DocumentRenderer::watermarkPlan(document, testPicture(120, 80), nullptr, {}, 1);
    ASSERT_TRUE(plan);
    EXPECT_EQ(plan->clip, (Rect{-40, -40, 200, 160}));
    EXPECT_EQ(warnings.size(), 1u);
}

} // namespace
} // namespace vorn
