#include "VornRender/TextItems.hpp"

#include "DrawerFixtures.hpp"
#include "Support/GoldenRender.hpp"
#include "VornDocument/Markup/ItemStep.hpp"
#include "VornDocument/Markup/ItemText.hpp"
#include "VornRender/StepPlacement.hpp"
#include "VornRender/TextBox.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace vorn {
namespace {

using test::anchorTo;
using test::DrawerFixture;
using test::FakeTextResolver;

platform::FontDescription inter(double size) { return {"Inter", size, 400}; }
const platform::Color black = platform::Color::sRGB(0, 0, 0, 1);

TEST(TextBoxTest, WrapsOnlyWithAWidthAndRoundsItsSizeUp) {
    const std::string words = "alpha beta gamma delta";
    const TextBox unwrapped(words, inter(20), black, Style::TextAlign::left, std::nullopt);
    EXPECT_EQ(unwrapped.lineCount, 1);
    EXPECT_EQ(unwrapped.size.width, std::ceil(unwrapped.size.width));
    EXPECT_EQ(unwrapped.frameSize.width, unwrapped.size.width + 1);
    EXPECT_EQ(unwrapped.frameSize.height, unwrapped.size.height + 1);

    struct Case {
        std::optional<double> maxWidth;
        int lines;
    };
    for (const Case c : {Case{130, 2}, Case{80, 4}, Case{std::nullopt, 1}}) {
        const TextBox box(words, inter(20), black, Style::TextAlign::center, c.maxWidth);
        EXPECT_EQ(box.lineCount, c.lines) << c.maxWidth.value_or(-1);
    }
    // A width up to 1 is a width of 1, which breaks even inside words.
    EXPECT_EQ(TextBox(words, inter(20), black, Style::TextAlign::left, 0.5).lineCount,
              TextBox(words, inter(20), black, Style::TextAlign::left, 1).lineCount);
    EXPECT_GT(TextBox(words, inter(20), black, Style::TextAlign::left, 1).lineCount, 4);
    EXPECT_EQ(TextBox("one\ntwo", inter(20), black, Style::TextAlign::left, std::nullopt).lineCount,
              2);
}

TEST(TextItemMetricsTest, InkBoundsAndCoverage) {
    EXPECT_FALSE(TextItemMetrics::inkBounds("", "Inter", 20, FontWeight::regular));
    EXPECT_FALSE(TextItemMetrics::inkBounds("   ", "Inter", 20, FontWeight::regular));
    EXPECT_FALSE(TextItemMetrics::inkCoverage("   ", "Inter", 20, FontWeight::regular));

    const auto one = TextItemMetrics::inkBounds("Hg", "Inter", 20, FontWeight::regular);
    const auto two = TextItemMetrics::inkBounds("Hg\nHg", "Inter", 20, FontWeight::regular);
    ASSERT_TRUE(one && two);
    EXPECT_NEAR(two->minY(), one->minY(), 0.5); // the first line's ink is nearer the top
    EXPECT_GT(two->height, 1.8 * one->height);

    // A missing family measures like the fallback font, silently.
    EXPECT_EQ(TextItemMetrics::layoutSize("Hello", "No Such Family", 20, FontWeight::regular),
              TextItemMetrics::layoutSize("Hello", "system-ui", 20, FontWeight::regular));
    const auto size = TextItemMetrics::layoutSize("Hello", "Inter", 20, FontWeight::regular);
    EXPECT_EQ(size.width, std::ceil(size.width));

    // A bold block letter darkens more of its ink rectangle than a thin one.
    const auto bold = TextItemMetrics::inkCoverage("I", "Inter", 60, FontWeight::black);
    const auto thin = TextItemMetrics::inkCoverage("O", "Inter", 60, FontWeight::thin);
    ASSERT_TRUE(bold && thin);
    EXPECT_GT(*bold, 0.5);
    EXPECT_LE(*bold, 1.0);
    EXPECT_LT(*thin, *bold);
    // Rasters of 4,000,000 pixels or more are never made.
    EXPECT_FALSE(TextItemMetrics::inkCoverage("█", "Inter", 3000, FontWeight::regular));
}

Item textItem(std::string text, PixelPoint at, std::optional<RGBAColor> background = std::nullopt,
              std::optional<double> maxWidth = std::nullopt, double rotation = 0) {
    Style style;
    style.size = 20;
    style.background = background;
    style.font = "Inter";
    return Item("t", ItemText{Position(at), std::move(text), maxWidth, rotation}, style);
}

TEST(TextItemsTest, PillsArePaddedKeptInTheCanvasAndRegistered) {
    DrawerFixture f;
    const RGBAColor pill{255, 255, 255, 255};
    const ItemGeometry plain = f.run(textItem("Hello", {10, 10}));
    const ItemGeometry padded = f.run(textItem("Hello", {10, 10}, pill));
    EXPECT_EQ(padded.rects.at("box").width,
              plain.rects.at("box").width + 20); // 2 × round(0.5 × 20)
    EXPECT_EQ(padded.rects.at("box").height,
              plain.rects.at("box").height + 10); // 2 × round(0.26 × 20)
    EXPECT_EQ(f.session.geometry().placedBodies().size(), 1u);
    EXPECT_EQ(f.session.geometry().coverCheck().placedMarks().size(), 1u);

    // Wider than the canvas: a pill moves to the left edge and warns when painting; plain
    // words stay.
    const std::string wide = "a very long sentence that cannot fit inside two hundred pixels";
    DrawerFixture painted;
    EXPECT_EQ(painted.run(textItem(wide, {10, 10}, pill), true).points.at("at").x, 0);
    EXPECT_EQ(painted.warningTexts(),
              std::vector<std::string>{
                  "item_clipped: the text is larger than the visible canvas, so part of it "
                  "is cut off; shorten it, set maxWidth or use a smaller size"});
    DrawerFixture measured;
    EXPECT_EQ(measured.run(textItem(wide, {10, 10}, pill), false).points.at("at").x, 0);
    EXPECT_TRUE(measured.session.warnings().empty());
    EXPECT_EQ(measured.run(textItem(wide, {10, 10}), true).points.at("at").x, 10);
    EXPECT_TRUE(measured.session.warnings().empty());

    // A quarter turn keeps the box and turns the bounds.
    const ItemGeometry turned = f.run(textItem("Hello", {50, 50}, std::nullopt, std::nullopt, 90));
    const ItemGeometry flat = f.run(textItem("Hello", {50, 50}));
    EXPECT_EQ(turned.rects, flat.rects);
    EXPECT_NEAR(turned.bounds->width, flat.bounds->height, 1e-9);
    EXPECT_EQ(f.run(textItem("Hello", {50, 50}, std::nullopt, std::nullopt, -720)).bounds,
              flat.bounds);
}

TEST(TextItemsTest, FailuresAndFallbackFonts) {
    DrawerFixture f;
    EXPECT_EQ(f.failure(textItem(" \n\t ", {0, 0})), "render_invalid_geometry: text is empty");
    EXPECT_EQ(f.failure(textItem("x", {0, NAN})), "render_invalid_geometry: point is not finite");
    Item missing = textItem("x", {0, 0});
    missing.style->font = "No Such Family";
    f.run(missing, true);
    f.run(missing, false);
    EXPECT_EQ(f.warningTexts(),
              (std::vector<std::string>(
                  2, "font_fallback: font family 'No Such Family' is not installed; using the "
                     "system font")));
}

Item stepItem(Position at, std::int64_t number, std::optional<Position> target = std::nullopt,
              Style style = {}) {
    style.size = style.size.value_or(24);
    return Item("s", ItemStep{std::move(at), number, false, std::move(target), 0}, style);
}

TEST(StepItemsTest, BadgeSizesAndGeometry) {
    DrawerFixture f;
    const ItemGeometry g = f.run(stepItem(Position::at(100, 70), 7, Position::at(105, 70)));
    EXPECT_EQ(g.rects.at("box"), (PixelRect{82, 52, 36, 36})); // r = round(0.75 × 24) = 18
    EXPECT_EQ(g.number, 7);
    EXPECT_EQ(g.points.at("target"), (PixelPoint{105, 70}));
    EXPECT_NEAR(g.bounds->x, 82 - 1.17, 1e-9); // k = 2.34
    EXPECT_EQ(f.session.geometry().coverCheck().placedMarks().size(), 1u);
    EXPECT_TRUE(f.session.geometry().placedBodies().empty());

    Style small;
    small.size = 10;
    EXPECT_EQ(f.run(stepItem(Position::at(50, 50), 1, std::nullopt, small)).rects.at("box").width,
              16);
}

TEST(StepItemsTest, ABadgeAnchoredToTextSitsBesideIt) {
    EXPECT_EQ(besideCenters({10, 10, 20, 10}, AnchorEdge::top, 5),
              (std::vector<PixelPoint>{{20, 5}}));
    EXPECT_EQ(besideCenters({10, 10, 20, 10}, AnchorEdge::automatic, 5),
              (std::vector<PixelPoint>{{5, 15}, {35, 15}, {20, 5}, {20, 25}}));

    FakeTextResolver resolver;
    resolver.frames["Save"] = {80, 60, 40, 20};
    resolver.lines = {{80, 60, 40, 20}};
    resolver.labels = {"Save"};
    DrawerFixture f(&resolver);
    const ItemGeometry g = f.run(stepItem(anchorTo("Save"), 1), true);
    // Left of the text: R = 19.17, beside distance R + max(4, R / 4).
    const double outer = 18 + 2.34 / 2;
    EXPECT_NEAR(g.points.at("at").x, 80 - (outer + outer / 4), 1e-9);
    EXPECT_NEAR(g.points.at("at").y, 70, 1e-9);
    EXPECT_EQ(f.warningTexts(), std::vector<std::string>{});

    // Pixel badges over text are left there and warned about.
    DrawerFixture over(&resolver);
    over.run(stepItem(Position::at(100, 70), 2), true);
    ASSERT_EQ(over.session.warnings().size(), 1u);
    EXPECT_EQ(over.session.warnings()[0].code, "item_covers_text");
    EXPECT_NE(
        over.session.warnings()[0].message.find("move 'at' so the badge sits beside the text"),
        std::string::npos);
    DrawerFixture quiet(&resolver);
    quiet.run(stepItem(Position::at(100, 70), 2), false);
    EXPECT_TRUE(quiet.session.warnings().empty());
}

TEST(TextItemsTest, DrawsTextAndSteps) {
    Style white;
    white.color = RGBAColors::white;
    Style pill;
    pill.size = 14;
    pill.background = RGBAColor{0, 0, 0, 200};
    pill.color = RGBAColors::white;
    Style note;
    note.size = 16;
    note.align = Style::TextAlign::center;
    note.font = "Inter";
    std::vector<Item> items{
        Item("plain", ItemText{Position::at(10, 8), "Plain words", std::nullopt, 0}, note),
        Item("pill", ItemText{Position::at(10, 40), "On a pill", std::nullopt, 0}, pill),
        Item("wrapped", ItemText{Position::at(110, 10), "centred and wrapped text", 80.0, 0}, note),
        Item("turned", ItemText{Position::at(20, 90), "Turned", std::nullopt, -15}, pill),
        stepItem(Position::at(165, 100), 1, Position::at(190, 140)),
        stepItem(Position::at(110, 125), 12, std::nullopt, white),
    };
    test::expectRenderMatchesGolden(test::documentOf(200, 150, items), test::testPicture(200, 150),
                                    "render/text");
}

} // namespace
} // namespace vorn
