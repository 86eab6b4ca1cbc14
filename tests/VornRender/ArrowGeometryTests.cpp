#include "VornRender/ArrowGeometry.hpp"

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
        {100, 1, 4, 18}, {20, 2, 2, 6}, {30, 2, 3, 9}, {0, 2, 4, 18}, {1000, 1, 8, 27.2},
        {30, 1, 4, 18}, // 0.6 × 30 = 18 equals the base: the base stays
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

} // namespace
} // namespace vorn
