#include "VornRender/CalloutItems.hpp"

#include "DrawerFixtures.hpp"
#include "Support/GoldenRender.hpp"
#include "VornDocument/Markup/ItemCallout.hpp"
#include "VornRender/DocumentRenderer.hpp"
#include "VornRender/TextBox.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace vorn {
namespace {

using test::anchorTo;
using test::DrawerFixture;
using test::FakeTextResolver;

Style calloutStyle() {
    Style style;
    style.size = 20;
    style.font = "Inter";
    style.stroke = Stroke{.width = 4};
    return style;
}

Item callout(Position at, Position tail, std::string text = "Note",
             ItemCallout::TailShape shape = ItemCallout::TailShape::automatic, double rotation = 0,
             Style style = calloutStyle()) {
    return Item(
        "c1",
        ItemCallout{std::move(at), std::move(text), std::move(tail), std::nullopt, rotation, shape},
        std::move(style));
}

bool overlaps(const PixelRect& a, const PixelRect& b) {
    return std::min(a.maxX(), b.maxX()) - std::max(a.minX(), b.minX()) > 0.01 &&
           std::min(a.maxY(), b.maxY()) - std::max(a.minY(), b.minY()) > 0.01;
}

TEST(CalloutItemsTest, BubbleSizeGeometryAndRegistration) {
    DrawerFixture f(nullptr, 300, 200);
    const TextBox words("Note", {"Inter", 20, 400}, platform::Color::sRGB(0, 0, 0, 1),
                        Style::TextAlign::left, std::nullopt);
    const ItemGeometry g = f.run(callout(Position::at(20, 20), Position::at(200, 150)), true);
    // Padding round(0.7 × 20) across and round(0.5 × 20) down, on both sides.
    EXPECT_EQ(g.rects.at("box"),
              (PixelRect{20, 20, words.size.width + 28, words.size.height + 20}));
    EXPECT_EQ(g.points.at("at"), (PixelPoint{20, 20}));
    EXPECT_EQ(g.points.at("tail"), (PixelPoint{200, 150}));
    ASSERT_TRUE(g.bounds);
    EXPECT_GE(g.bounds->maxX(), 200); // the tail is drawn
    EXPECT_GE(g.bounds->maxY(), 150);
    EXPECT_TRUE(f.session.warnings().empty());
    // The bubble's zone (border width 2.4) is registered for later items.
    const PixelRect zone = g.rects.at("box").outset(2.4);
    ASSERT_EQ(f.session.geometry().placedBodies().size(), 1u);
    EXPECT_NEAR(f.session.geometry().placedBodies()[0].x, zone.x, 1e-9);
    EXPECT_NEAR(f.session.geometry().placedBodies()[0].width, zone.width, 1e-9);
    ASSERT_EQ(f.session.geometry().coverCheck().placedMarks().size(), 1u);
    EXPECT_EQ(f.session.geometry().coverCheck().placedMarks()[0].kind, "callout");

    // A tail equal to `at`, or a tip within half a pixel of it, draws no tail.
    for (const PixelPoint tail : {PixelPoint{20, 20}, PixelPoint{20.3, 20.2}}) {
        const ItemGeometry plain = f.run(callout(Position::at(20, 20), Position(tail)), true);
        EXPECT_EQ(plain.points.at("tail"), tail);
        EXPECT_NEAR(plain.bounds->x, 20 - 2.4, 1e-9);
        EXPECT_NEAR(plain.bounds->width, plain.rects.at("box").width + 4.8, 1e-9);
    }

    // A quarter turn keeps the box and turns the bounds.
    const ItemGeometry flat = f.run(callout(Position::at(100, 60), Position::at(100, 60)));
    const ItemGeometry turned = f.run(callout(Position::at(100, 60), Position::at(100, 60), "Note",
                                              ItemCallout::TailShape::automatic, 90));
    EXPECT_EQ(turned.rects, flat.rects);
    EXPECT_NEAR(turned.bounds->width, flat.bounds->height, 1e-6);
}

TEST(CalloutItemsTest, BadInputThrowsWithTheField) {
    DrawerFixture f(nullptr, 300, 200);
    struct Case {
        const char* name;
        Item item;
        std::string failure;
    };
    const Case cases[] = {
        {"blank text", callout(Position::at(10, 10), Position::at(50, 80), " \n\t "),
         "render_invalid_geometry: callout text is empty"},
        {"at not finite", callout(Position::at(NAN, 10), Position::at(50, 80)),
         "render_invalid_geometry: point is not finite"},
        {"tail not finite", callout(Position::at(10, 10), Position::at(50, INFINITY)),
         "render_invalid_geometry: point is not finite"},
    };
    for (const Case& c : cases) EXPECT_EQ(f.failure(c.item), c.failure) << c.name;
    // An anchored tail needs a resolver.
    EXPECT_EQ(f.failure(callout(Position::at(10, 10), anchorTo("Save")))
                  .rfind("anchor_not_resolved: ", 0),
              0u);
    // Nothing was registered by the failed calls.
    EXPECT_TRUE(f.session.geometry().placedBodies().empty());

    // The draw pass turns the failure into a warning with the item's id.
    const RenderResult result = DocumentRenderer::render(
        test::documentOf(300, 200, {callout(Position::at(10, 10), Position::at(5, 5), "  ")}),
        test::testPicture(300, 200), nullptr, RenderOptions::editor());
    ASSERT_EQ(result.resolvedItems.size(), 1u);
    EXPECT_EQ(result.resolvedItems[0].status, ResolvedItem::Status::skipped);
    ASSERT_EQ(result.warnings.size(), 1u);
    EXPECT_EQ(result.warnings[0].itemID, std::optional<std::string>("c1"));
}

TEST(CalloutItemsTest, ABubbleOverItsTargetMovesOffIt) {
    FakeTextResolver resolver;
    resolver.frames["Save"] = {120, 80, 40, 20};
    DrawerFixture painted(&resolver, 300, 200);
    const Item item = callout(Position::at(110, 75), anchorTo("Save"));
    const ItemGeometry g = painted.run(item, true);
    const PixelRect targetZone = resolver.frames["Save"].outset(6);
    EXPECT_FALSE(overlaps(g.rects.at("box").outset(2.4), targetZone));
    ASSERT_EQ(painted.session.warnings().size(), 1u);
    const std::string text = painted.warningTexts()[0];
    EXPECT_EQ(
        text.rfind("item_moved: the bubble covered the target its tail points at, so it was moved ",
                   0),
        0u)
        << text;
    EXPECT_NE(text.find(" px clear of it; give 'at' a spot beside the target"), std::string::npos);

    // Measuring places the same way, warning nothing.
    DrawerFixture measured(&resolver, 300, 200);
    const ItemGeometry m = measured.run(item, false);
    EXPECT_EQ(m, g);
    EXPECT_TRUE(measured.session.warnings().empty());
    EXPECT_EQ(measured.session.geometry().placedBodies(),
              painted.session.geometry().placedBodies());
    EXPECT_EQ(measured.session.geometry().coverCheck().placedMarks(),
              painted.session.geometry().coverCheck().placedMarks());

    // With no room beside the target inside the canvas the bubble stays over it, and says so once.
    FakeTextResolver big;
    big.frames["Save"] = {10, 10, 180, 130};
    DrawerFixture cramped(&big, 200, 150);
    cramped.run(callout(Position::at(40, 40), anchorTo("Save")), true);
    EXPECT_EQ(cramped.warningTexts(),
              std::vector<std::string>{
                  "item_moved: the bubble covers the target its tail points at and there is "
                  "no room beside it inside the canvas; give 'at' a spot beside the target"});
}

TEST(CalloutItemsTest, PlacementBesideItsAnchorAndTextWarnings) {
    FakeTextResolver resolver;
    resolver.frames["Save"] = {40, 80, 40, 20};
    DrawerFixture f(&resolver, 300, 200);
    // An automatic `at` goes to the right of its frame, the beside gap away:
    // round(0.9 × 20) + 2 × 2.4 + 6.
    const ItemGeometry beside =
        f.run(callout(anchorTo("Save", AnchorEdge::automatic), anchorTo("Save")), true);
    EXPECT_NEAR(beside.rects.at("box").x, 80 + 28.8, 1e-9);
    EXPECT_NEAR(beside.rects.at("box").y + beside.rects.at("box").height / 2, 90, 0.5);
    EXPECT_TRUE(f.session.warnings().empty()) << f.warningTexts()[0];

    // A pixel bubble over recognised text warns, naming the text.
    FakeTextResolver lines;
    lines.frames["Save"] = {200, 150, 40, 20};
    lines.lines = {{10, 10, 60, 12}, {10, 30, 60, 12}, {10, 50, 60, 12}};
    lines.labels = {"Alpha", "Beta", "Gamma"};
    DrawerFixture covered(&lines, 300, 200);
    covered.run(callout(Position::at(5, 5), Position::at(5, 5), "Covering\nmany lines"), true);
    ASSERT_EQ(covered.session.warnings().size(), 1u);
    const std::string text = covered.warningTexts()[0];
    EXPECT_EQ(text.rfind("item_covers_text: the bubble covers ", 0), 0u) << text;
    EXPECT_NE(
        text.find(
            "1 more; give 'at' a spot where nothing is under the bubble ('at' is its top-left "
            "corner)"),
        std::string::npos)
        << text;

    // A tail that cannot reach its target without crossing a line of text warns.
    FakeTextResolver wall;
    wall.frames["Save"] = {130, 20, 40, 20};
    wall.lines = {{0, 90, 300, 12}};
    DrawerFixture crossed(&wall, 300, 200);
    crossed.run(callout(Position::at(120, 150), anchorTo("Save")), true);
    EXPECT_EQ(crossed.warningTexts(),
              std::vector<std::string>{
                  "item_overlaps_text: the tail crosses other text or a bubble on its way to "
                  "the target, and no side of the target has a clear path; give 'at' a spot "
                  "with nothing between the bubble and the target"});
}

TEST(CalloutItemsTest, DrawsCallouts) {
    Style dark = calloutStyle(); // white words without a fill: a dark bubble
    dark.size = 14;
    dark.color = RGBAColors::white;
    Style blue = calloutStyle();
    blue.size = 14;
    blue.color = RGBAColors::white; // a solid fill hands the leader line its colour
    blue.fill = RGBAColor{20, 60, 200, 255};
    Style plain = calloutStyle();
    plain.size = 14;
    plain.color = RGBAColor{0, 0, 0, 255};
    std::vector<Item> items{
        Item("wedge",
             ItemCallout{Position::at(10, 10), "Wedge tail", Position::at(60, 90), std::nullopt, 0,
                         ItemCallout::TailShape::wedge},
             plain),
        Item("line",
             ItemCallout{Position::at(110, 10), "Leader", Position::at(180, 130), std::nullopt, 0,
                         ItemCallout::TailShape::line},
             blue),
        Item("turned",
             ItemCallout{Position::at(20, 110), "Turned", Position::at(120, 140), std::nullopt, -10,
                         ItemCallout::TailShape::automatic},
             dark),
    };
    test::expectRenderMatchesGolden(test::documentOf(200, 150, items), test::testPicture(200, 150),
                                    "render/callouts");
}

} // namespace
} // namespace vorn
