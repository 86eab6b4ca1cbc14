#include "VornRender/ArrowGeometry.hpp"

#include "Platform/Graphics/GraphicsContext.hpp"
#include "Support/ImageCompare.hpp"

#include <gtest/gtest.h>

namespace vorn {
namespace {

using platform::PathElement;
using platform::Point;

TEST(ArrowGeometryTest, HeadLengthsShareSixtyPercentOfTheChord) {
    struct Case {
        double chord;
        int heads;
        double thickness;
        double expected;
    };
    const Case cases[] = {
        {100, 1, 4, 18},    {20, 2, 2, 6},  {30, 2, 3, 9}, {0, 2, 4, 18},
        {1000, 1, 8, 27.2}, {30, 1, 4, 18}, // 0.6 × 30 = 18 equals the base: the base stays
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chord);
        EXPECT_NEAR(ArrowGeometry::headLength(c.chord, c.heads, c.thickness), c.expected, 1e-12);
    }
}

TEST(ArrowGeometryTest, AFilledHeadSweepsBackAndShortensTheShaft) {
    const ArrowGeometry arrow({0, 0}, {100, 0}, std::nullopt, ItemArrowHead::none,
                              ItemArrowHead::filled, 4);
    ASSERT_EQ(arrow.shaft.elements().size(), 2u);
    EXPECT_EQ(arrow.shaft.elements()[1].points[0], (Point{100 - 12.6, 0}));
    const auto& head = arrow.fill.elements();
    ASSERT_EQ(head.size(), 5u);
    EXPECT_EQ(head[0].points[0], (Point{100, 0}));
    EXPECT_NEAR(head[1].points[0].x, 82, 1e-12);
    EXPECT_NEAR(head[1].points[0].y, 0.62 * 18, 1e-12);
    EXPECT_NEAR(head[2].points[0].x, 100 - 0.78 * 18, 1e-12);
    EXPECT_TRUE(arrow.outline.isEmpty());
    // The head is 22.32 wide; its softening stroke adds 0.6 on each side.
    EXPECT_NEAR(arrow.bounds.height, 22.32 + 1.2, 1e-9);
    EXPECT_NEAR(arrow.bounds.minX(), -2, 1e-9);
}

TEST(ArrowGeometryTest, DegenerateDirectionsFallBack) {
    // Both points equal: the end head points along +x, the start head along −x.
    const ArrowGeometry point({5, 5}, {5, 5}, std::nullopt, ItemArrowHead::open,
                              ItemArrowHead::open, 2);
    const auto& chevrons = point.outline.elements();
    ASSERT_EQ(chevrons.size(), 6u);
    EXPECT_LT(chevrons[0].points[0].x, 5); // end chevron's arms lie behind, to the left
    EXPECT_GT(chevrons[3].points[0].x, 5); // start chevron's arms to the right
    EXPECT_NEAR(chevrons[0].points[0].x, 5 - 0.9 * 14, 1e-12);

    // Control on the end point: the end follows the chord; the start follows from − control.
    const ArrowGeometry curved({0, 0}, {0, 100}, Point{0, 100}, ItemArrowHead::bar,
                               ItemArrowHead::bar, 2);
    const auto& bars = curved.outline.elements();
    ASSERT_EQ(bars.size(), 4u);
    EXPECT_NEAR(bars[0].points[0].y, 100, 1e-12); // across the chord at the tip
    EXPECT_EQ(curved.shaft.elements()[1].kind, PathElement::Kind::quadCurveTo);
    EXPECT_EQ(curved.shaft.elements()[1].points[1], (Point{0, 100})); // bars never move the end
}

TEST(ArrowGeometryTest, WithoutHeadsTheBoundsAreTheShaftGrownByHalfTheWidth) {
    const ArrowGeometry plain({10, 10}, {110, 10}, std::nullopt, ItemArrowHead::none,
                              ItemArrowHead::none, 6);
    EXPECT_TRUE(plain.fill.isEmpty());
    EXPECT_TRUE(plain.outline.isEmpty());
    EXPECT_EQ(plain.bounds, (platform::Rect{7, 7, 106, 6}));
    // A dot counts as a head but keeps the shaft's end on its centre.
    const ArrowGeometry dotted({0, 0}, {10, 0}, std::nullopt, ItemArrowHead::dot,
                               ItemArrowHead::filled, 2);
    EXPECT_EQ(dotted.shaft.elements()[0].points[0], (Point{0, 0}));
    EXPECT_NEAR(dotted.shaft.elements()[1].points[0].x, 10 - 0.7 * 3, 1e-12);
}

// Draws the geometry as the arrow item does: shaft stroked, outline stroked with round caps,
// fill filled and softened with a thin stroke.
void drawArrow(platform::GraphicsContext& context, const ArrowGeometry& arrow, double thickness,
               platform::Color color) {
    context.saveState();
    context.setStrokeColor(color);
    context.setFillColor(color);
    context.setLineWidth(thickness);
    context.setLineJoin(platform::LineJoin::round);
    context.setLineCap(platform::LineCap::butt);
    context.strokePath(arrow.shaft);
    context.setLineCap(platform::LineCap::round);
    context.strokePath(arrow.outline);
    context.fillPath(arrow.fill);
    context.setLineWidth(0.3 * thickness);
    context.strokePath(arrow.fill);
    context.restoreState();
}

TEST(ArrowGeometryTest, DrawsEveryHeadStyleWithinItsBounds) {
    struct Case {
        Point from, to;
        std::optional<Point> control;
        ItemArrowHead start, end;
        double thickness;
    };
    const Case cases[] = {
        {{10, 15}, {150, 15}, std::nullopt, ItemArrowHead::none, ItemArrowHead::filled, 4},
        {{10, 45}, {150, 45}, std::nullopt, ItemArrowHead::open, ItemArrowHead::open, 3},
        {{10, 75}, {150, 75}, std::nullopt, ItemArrowHead::dot, ItemArrowHead::bar, 3},
        {{20, 150}, {150, 110}, Point{40, 90}, ItemArrowHead::none, ItemArrowHead::filled, 5},
        {{170, 20}, {185, 170}, std::nullopt, ItemArrowHead::filled, ItemArrowHead::filled, 2},
    };
    platform::GraphicsContext context(200, 180);
    context.setFillColor(platform::Color::sRGB(1, 1, 1));
    context.fillRect({0, 0, 200, 180});
    for (const Case& c : cases) {
        const ArrowGeometry arrow(c.from, c.to, c.control, c.start, c.end, c.thickness);
        drawArrow(context, arrow, c.thickness, platform::Color::sRGB(0.85, 0.1, 0.2));

        // Nothing drawn for this arrow alone reaches past its bounds.
        platform::GraphicsContext alone(200, 180);
        drawArrow(alone, arrow, c.thickness, platform::Color::sRGB(0, 0, 0));
        const platform::Image image = alone.makeImage();
        const platform::Rect outer =
            arrow.bounds.insetBy(-1, -1); // grown by a pixel of antialiasing
        for (int y = 0; y < 180; ++y) {
            for (int x = 0; x < 200; ++x) {
                if (platform::pixelAt(image, x, y).a > 0) {
                    ASSERT_TRUE(outer.contains({x + 0.5, y + 0.5})) << x << ", " << y;
                }
            }
        }
    }
    test::expectMatchesGolden(context.makeImage(), "render/arrows", 2, 0);
}

} // namespace
} // namespace vorn
