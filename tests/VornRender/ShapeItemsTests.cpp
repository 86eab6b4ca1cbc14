#include "VornRender/ShapeItems.hpp"

#include "DrawerFixtures.hpp"
#include "Support/GoldenRender.hpp"
#include "VornDocument/Markup/ItemEllipse.hpp"
#include "VornDocument/Markup/ItemHighlighter.hpp"
#include "VornDocument/Markup/ItemPen.hpp"
#include "VornDocument/Markup/ItemPolygon.hpp"
#include "VornDocument/Markup/ItemRectangle.hpp"
#include "VornDocument/Markup/ItemStar.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace vorn {
namespace {

using test::DrawerFixture;
using test::strokeStyle;

Item rectangle(PixelRect rect, double radius, double rotation, double strokeWidth = 4) {
    return Item(
        "r", ItemRectangle{Region::rect(rect.x, rect.y, rect.width, rect.height), radius, rotation},
        strokeStyle(strokeWidth));
}

TEST(ShapeItemsTest, RectanglesReportTheirRectAndBoundsGrownByHalfTheStroke) {
    DrawerFixture f;
    for (const double rotation : {0.0, 360.0, 720.0}) {
        const ItemGeometry g = f.run(rectangle({10, 20, 100, 40}, 8, rotation));
        EXPECT_EQ(g.rects.at("rect"), (PixelRect{10, 20, 100, 40}));
        EXPECT_EQ(g.bounds, (PixelRect{8, 18, 104, 44})) << rotation;
        EXPECT_TRUE(g.points.empty());
        EXPECT_FALSE(g.number);
    }
    // Turned by 45 degrees, the bounds are those of the turned outline plus half the stroke.
    const ItemGeometry turned = f.run(rectangle({0, 0, 100, 100}, 0, 45));
    EXPECT_EQ(turned.rects.at("rect"), (PixelRect{0, 0, 100, 100}));
    const double half = 50 * std::sqrt(2.0);
    EXPECT_NEAR(turned.bounds->x, 50 - half - 2, 1e-6);
    EXPECT_NEAR(turned.bounds->width, 2 * half + 4, 1e-6);
    // Without a stroke the bounds are the rectangle.
    EXPECT_EQ(f.run(rectangle({5, 5, 10, 10}, 0, 0, 0)).bounds, (PixelRect{5, 5, 10, 10}));
}

TEST(ShapeItemsTest, StarsAndPolygonsTakeTheirBoundsFromTheOutline) {
    DrawerFixture f;
    // A triangle does not reach the bottom corners' sides beyond its vertices: its outline box
    // is the rectangle, and the polygon reports it grown by half the stroke.
    const Item triangle("p", ItemPolygon(Region::rect(0, 0, 60, 30), 3, 0), strokeStyle(2));
    const ItemGeometry g = f.run(triangle);
    EXPECT_EQ(g.rects.at("rect"), (PixelRect{0, 0, 60, 30}));
    EXPECT_NEAR(g.bounds->x, -1, 1e-9);
    EXPECT_NEAR(g.bounds->y, -1, 1e-9);
    EXPECT_NEAR(g.bounds->width, 62, 1e-9);
    EXPECT_NEAR(g.bounds->height, 32, 1e-9);

    // A vertex polygon reports no "rect" and ignores its rotation.
    const Item vertices("v", ItemPolygon(ItemPolygon::Vertices{{{10, 10}, {50, 10}, {30, 40}}}, 45),
                        strokeStyle(2));
    const ItemGeometry v = f.run(vertices);
    EXPECT_TRUE(v.rects.empty());
    EXPECT_EQ(v.bounds, (PixelRect{9, 9, 42, 32}));

    const Item star("s", ItemStar{Region::rect(0, 0, 100, 100), 5, 0.5, 0}, strokeStyle(0));
    EXPECT_EQ(f.run(star).bounds, (PixelRect{0, 0, 100, 100}));
}

TEST(ShapeItemsTest, FreehandStrokesHaveMinimumWidthsAndNoRects) {
    DrawerFixture f;
    const Item pen("pen", ItemPen{{{10, 10}, {50, 10}}, 0}, strokeStyle(0.1));
    const ItemGeometry g = f.run(pen);
    EXPECT_TRUE(g.rects.empty());
    EXPECT_EQ(g.bounds, (PixelRect{9.75, 9.75, 40.5, 0.5}));

    const Item stroke("h", ItemHighlighter{std::vector<PixelPoint>{{0, 0}, {20, 0}}, false},
                      strokeStyle(0.2));
    EXPECT_EQ(f.run(stroke).bounds, (PixelRect{-0.5, -0.5, 21, 1}));

    // Text-only over a picture without recognised text covers the whole rectangle.
    const Item region("h", ItemHighlighter{Region::rect(10, 10, 30, 20), true});
    const ItemGeometry r = f.run(region, true);
    EXPECT_EQ(r.rects.at("rect"), (PixelRect{10, 10, 30, 20}));
    EXPECT_FALSE(r.rects.count("effect"));
    EXPECT_EQ(r.bounds, (PixelRect{10, 10, 30, 20}));
}

TEST(ShapeItemsTest, BadGeometryFailsWithTheFieldsMessage) {
    DrawerFixture f;
    struct Case {
        Item item;
        std::string expected;
    };
    const Case cases[] = {
        {Item("a", ItemPolygon(ItemPolygon::Vertices{{{0, 0}, {5, 5}}})),
         "render_invalid_geometry: a polygon needs at least 3 points"},
        {Item("b", ItemPen{{{0, 0}}, 0.5}),
         "render_invalid_geometry: path needs at least 2 points"},
        {Item("c", ItemPen{{{0, 0}, {NAN, 1}}, 0.5}),
         "render_invalid_geometry: path has non-finite points"},
        {Item("d", ItemEllipse{Region::rect(0, 0, 0, 10), 0}),
         "render_invalid_geometry: rect has zero size"},
        {Item("e", ItemStar{Region::anchored(VornAnchor::ocr("Total")), 5, 0.5, 0}),
         "anchor_not_resolved: the document uses anchors but no anchor resolver was given"},
    };
    for (const Case& c : cases) EXPECT_EQ(f.failure(c.item), c.expected) << c.item.id;
}

TEST(ShapeItemsTest, HighlighterMultipliesItsOpaqueColourOntoThePicture) {
    DrawerFixture f;
    Style yellow = strokeStyle(1);
    yellow.color = RGBAColor{255, 255, 0, 0}; // the colour's alpha is ignored
    f.context.setFillColor(platform::Color::sRGB(0.5, 0.5, 0.5, 1));
    f.context.fillRect({0, 0, 200, 150});
    f.run(Item("h", ItemHighlighter{Region::rect(10, 10, 30, 20), false}, yellow), true);
    const platform::Image image = f.context.makeImage();
    const auto inside = platform::pixelAt(image, 20, 20);
    const auto outside = platform::pixelAt(image, 60, 60);
    // Multiplying by a blue of 0 takes blue away (as far as the layer's opacity lets it);
    // multiplying by a red of 1 leaves red as it was.
    EXPECT_LT(inside.b, outside.b - 40);
    EXPECT_NEAR(inside.r, outside.r, 1);
}

TEST(ShapeItemsTest, DrawsEveryShapeKind) {
    Style filled = strokeStyle(3, RGBAColor{0, 122, 255, 128});
    Style dashed = strokeStyle(3);
    dashed.stroke->dash = std::vector<double>{8, 6};
    Style highlight;
    highlight.color = RGBAColor{255, 204, 0, 255};
    highlight.stroke = Stroke{.width = 12};
    std::vector<Item> items{
        Item("rect", ItemRectangle{Region::rect(10, 10, 60, 40), 10, 0}, filled),
        Item("turned", ItemRectangle{Region::rect(90, 15, 50, 30), 0, 30}, dashed),
        Item("ellipse", ItemEllipse{Region::rect(150, 10, 40, 50), 0}, filled),
        Item("star", ItemStar{Region::rect(10, 65, 50, 50), 5, 0.45, 0}, filled),
        Item("hexagon", ItemPolygon(Region::rect(70, 65, 50, 45), 6, 0), strokeStyle(2)),
        Item("vertices", ItemPolygon(ItemPolygon::Vertices{{{130, 70}, {190, 80}, {150, 115}}}),
             filled),
        Item("marker", ItemHighlighter{Region::rect(10, 125, 80, 15), false}, highlight),
        Item("stroke",
             ItemHighlighter{std::vector<PixelPoint>{{100, 130}, {130, 120}, {160, 135}}, false},
             highlight),
        Item("pen", ItemPen{{{165, 120}, {175, 140}, {185, 118}, {195, 140}}, 1}, strokeStyle(2)),
    };
    test::expectRenderMatchesGolden(test::documentOf(200, 150, items), test::testPicture(200, 150),
                                    "render/shapes");
}

} // namespace
} // namespace vorn
