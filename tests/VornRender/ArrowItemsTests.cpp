#include "VornRender/ArrowItems.hpp"

#include "DrawerFixtures.hpp"
#include "Support/GoldenRender.hpp"
#include "VornDocument/Markup/ItemArrow.hpp"
#include "VornDocument/Markup/ItemLine.hpp"
#include "VornRender/ConnectorRouting.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace vorn {
namespace {

using test::anchorTo;
using test::DrawerFixture;
using test::FakeTextResolver;
using test::strokeStyle;

Item arrow(Position from, Position to, ItemArrowHead endHead = ItemArrowHead::filled,
           double strokeWidth = 4, std::optional<ItemArrow::Path> path = std::nullopt,
           std::optional<Position> control = std::nullopt, double rotation = 0) {
    return Item("a",
                ItemArrow(std::move(from), std::move(to), path, std::move(control),
                          ItemArrowHead::none, endHead, rotation),
                strokeStyle(strokeWidth));
}

TEST(ArrowItemsTest, AnArrowStopsShortOfItsTargetByGapAndHeadAllowance) {
    FakeTextResolver resolver;
    resolver.frames["Save"] = {100, 50, 40, 20};
    DrawerFixture f(&resolver);
    struct Case {
        ItemArrowHead head;
        double strokeWidth;
        double gap;
    };
    for (const Case c : {Case{ItemArrowHead::filled, 4, 6.6}, Case{ItemArrowHead::dot, 4, 12},
                         Case{ItemArrowHead::open, 4, 8}, Case{ItemArrowHead::none, 0, 6.25}}) {
        const ItemGeometry g =
            f.run(arrow(PixelPoint{10, 60}, anchorTo("Save"), c.head, c.strokeWidth));
        EXPECT_NEAR(g.points.at("to").x, 100 - c.gap, 1e-9) << int(c.head);
        EXPECT_NEAR(g.points.at("to").y, 60, 1e-9);
        EXPECT_EQ(g.points.at("from"), (PixelPoint{10, 60}));
        EXPECT_FALSE(g.points.count("control"));
    }
    // A line between two anchors without edges joins their centres.
    resolver.frames["Cancel"] = {10, 100, 20, 10};
    const ItemGeometry line = f.run(Item("l", ItemLine{anchorTo("Cancel"), anchorTo("Save"), 0}));
    EXPECT_EQ(line.points.at("from"), (PixelPoint{20, 105}));
    EXPECT_EQ(line.points.at("to"), (PixelPoint{120, 60}));
    EXPECT_EQ(line.rects.at("box"), (PixelRect{20, 60, 100, 45}));
}

TEST(ArrowItemsTest, CurvesStraightsAndRotations) {
    DrawerFixture f;
    const ItemGeometry curved = f.run(arrow(PixelPoint{0, 0}, PixelPoint{100, 0},
                                            ItemArrowHead::filled, 4, ItemArrow::Path::curved));
    EXPECT_EQ(curved.points.at("control"), (PixelPoint{50, -25}));

    // A straight arrow ignores a stored control point.
    const ItemGeometry straight =
        f.run(arrow(PixelPoint{0, 0}, PixelPoint{100, 0}, ItemArrowHead::filled, 4,
                    ItemArrow::Path::straight, Position::at(50, 50)));
    EXPECT_FALSE(straight.points.count("control"));

    // Rotation changes only the bounds.
    const ItemGeometry turned =
        f.run(arrow(PixelPoint{0, 50}, PixelPoint{100, 50}, ItemArrowHead::none, 4,
                    ItemArrow::Path::straight, std::nullopt, 90));
    const ItemGeometry flat =
        f.run(arrow(PixelPoint{0, 50}, PixelPoint{100, 50}, ItemArrowHead::none, 4));
    EXPECT_EQ(turned.points, flat.points);
    EXPECT_EQ(turned.rects, flat.rects);
    EXPECT_LT(turned.bounds->width, 10);
    EXPECT_GT(turned.bounds->height, 99);

    const ItemGeometry line =
        f.run(Item("l", ItemLine{Position::at(10, 10), Position::at(30, 10), 0}, strokeStyle(0.2)));
    EXPECT_EQ(line.bounds, (PixelRect{9.75, 9.75, 20.5, 0.5}));
}

TEST(ArrowItemsTest, AStraightArrowIsReroutedAroundTextOrWarns) {
    FakeTextResolver resolver;
    resolver.frames["Save"] = {100, 50, 40, 20};
    resolver.lines = {{60, 55, 10, 10}}; // a text line between the start and the target's left side
    DrawerFixture f(&resolver);
    const ItemGeometry g =
        f.run(arrow(PixelPoint{10, 60}, anchorTo("Save", AnchorEdge::automatic)), true);
    // The top-left and bottom-left corners are clear and nearest; the earlier one wins.
    EXPECT_TRUE(f.session.warnings().empty());
    EXPECT_NEAR(g.points.at("to").x, 100 - 6.6 / std::sqrt(2.0), 1e-9);
    EXPECT_NEAR(g.points.at("to").y, 50 - 6.6 / std::sqrt(2.0), 1e-9);

    // Blocked everywhere: the end stays and the arrow warns.
    resolver.lines = {{40, 0, 10, 150}};
    DrawerFixture blocked(&resolver);
    const ItemGeometry b =
        blocked.run(arrow(PixelPoint{10, 60}, anchorTo("Save", AnchorEdge::automatic)), true);
    EXPECT_NEAR(b.points.at("to").x, 100 - 6.6, 1e-9);
    EXPECT_EQ(blocked.warningTexts(),
              std::vector<std::string>{
                  "item_overlaps_text: the arrow crosses other text or a bubble on its way "
                  "to its target, and no side of the target has a clear path; move the "
                  "other end so nothing is in between"});
    // Measuring adds no placement warning.
    DrawerFixture measured(&resolver);
    measured.run(arrow(PixelPoint{10, 60}, anchorTo("Save", AnchorEdge::automatic)), false);
    EXPECT_TRUE(measured.session.warnings().empty());
}

TEST(ConnectorRoutingTest, PixelEndsComeBackUnchangedAndCurvesTestTheirSamples) {
    FakeTextResolver resolver;
    resolver.lines = {{40, 20, 20, 10}};
    DrawerFixture f(&resolver);
    const auto ends =
        ConnectorRouting::segmentEnds(f.session, Position::at(1, 2), Position::at(3, 4),
                                      AnchorEdge::automatic, std::nullopt, 50, 50, 2.0);
    EXPECT_EQ(ends, (ConnectorRouting::Ends{{1, 2}, {3, 4}, false}));
    // A curve bulging through the text line crosses it; one passing below does not.
    EXPECT_TRUE(ConnectorRouting::curveCrossesText(f.session, {0, 50}, {50, 0}, {100, 50}, 1, {}));
    EXPECT_FALSE(
        ConnectorRouting::curveCrossesText(f.session, {0, 50}, {50, 80}, {100, 50}, 1, {}));
    // A hole over the text line takes it out of the test.
    EXPECT_FALSE(ConnectorRouting::curveCrossesText(f.session, {0, 50}, {50, 0}, {100, 50}, 1,
                                                    {{30, 10, 40, 30}}));
}

TEST(ArrowItemsTest, FailuresNameTheirCause) {
    DrawerFixture f;
    struct Case {
        Item item;
        std::string expected;
    };
    const Case cases[] = {
        {arrow(anchorTo("Save"), PixelPoint{0, 0}),
         "anchor_not_resolved: the document uses anchors but no anchor resolver was given"},
        {arrow(PixelPoint{NAN, 0}, PixelPoint{0, 0}),
         "render_invalid_geometry: point is not finite"},
        {arrow(PixelPoint{0, 0}, PixelPoint{9, 9}, ItemArrowHead::filled, 4,
               ItemArrow::Path::curved, Position::at(INFINITY, 0)),
         "render_invalid_geometry: point is not finite"},
        {Item("l", ItemLine{Position::at(0, 0), Position::at(0, NAN), 0}),
         "render_invalid_geometry: point is not finite"},
    };
    for (const Case& c : cases) EXPECT_EQ(f.failure(c.item), c.expected);
}

TEST(ArrowItemsTest, DrawsEveryConnector) {
    Style dashed = strokeStyle(3);
    dashed.stroke->dash = std::vector<double>{10, 6};
    dashed.color = RGBAColor{0, 122, 255, 255};
    std::vector<Item> items{
        arrow(PixelPoint{15, 20}, PixelPoint{120, 20}),
        Item("both",
             ItemArrow(Position::at(15, 50), Position::at(120, 60), std::nullopt, std::nullopt,
                       ItemArrowHead::dot, ItemArrowHead::open),
             strokeStyle(3)),
        Item("bar",
             ItemArrow(Position::at(15, 80), Position::at(120, 80), std::nullopt, std::nullopt,
                       ItemArrowHead::bar, ItemArrowHead::bar),
             dashed),
        arrow(PixelPoint{20, 140}, PixelPoint{180, 140}, ItemArrowHead::filled, 4,
              ItemArrow::Path::curved),
        Item("line", ItemLine{Position::at(150, 10), Position::at(190, 100), 0}, dashed),
    };
    test::expectRenderMatchesGolden(test::documentOf(200, 150, items), test::testPicture(200, 150),
                                    "render/arrow-items");
}

} // namespace
} // namespace vorn
