#include "VornRender/AutoPlacement.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace vorn {
namespace {

using Move = AutoPlacement::Move;

TEST(AutoPlacementTest, FitsRectanglesIntoBounds) {
    struct Case {
        PixelRect rect;
        Move offset;
        bool fits;
    };
    const PixelRect bounds{0, 0, 100, 100};
    const Case cases[] = {
        {{-10, 20, 50, 50}, {10, 0}, true}, {{-10, 20, 120, 50}, {10, 0}, false},
        {{0, 20, 120, 50}, {0, 0}, false},  {{80, 90, 50, 20}, {-30, -10}, true},
        {{10, -5, 10, 130}, {0, 5}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rect.x << "," << c.rect.width);
        const auto fit = AutoPlacement::fit(c.rect, bounds);
        EXPECT_EQ(fit.offset, c.offset);
        EXPECT_EQ(fit.fits, c.fits);
    }
    // Within the tolerance a rectangle still fits (it is only nudged).
    EXPECT_TRUE(AutoPlacement::fit({0, 0, 100.005, 10}, bounds).fits);
    EXPECT_FALSE(AutoPlacement::fit({0, 0, 100.02, 10}, bounds).fits);
    EXPECT_EQ(AutoPlacement::fit({INFINITY, 0, 10, 10}, bounds),
              (AutoPlacement::Fit{{0, 0}, true}));
}

TEST(AutoPlacementTest, SubtractsAHoleIntoBandsAndSidePieces) {
    const auto pieces = AutoPlacement::subtracting({40, 40, 20, 20}, {0, 0, 100, 100});
    const std::vector<PixelRect> expected{
        {0, 0, 100, 40}, {0, 60, 100, 40}, {0, 40, 40, 20}, {60, 40, 40, 20}};
    EXPECT_EQ(pieces, expected);
    // Touching only an edge leaves the rectangle whole; covering it leaves nothing.
    const std::vector<PixelRect> whole{{0, 0, 100, 100}};
    EXPECT_EQ(AutoPlacement::subtracting({100, 0, 10, 100}, {0, 0, 100, 100}), whole);
    EXPECT_TRUE(AutoPlacement::subtracting({-1, -1, 200, 200}, {0, 0, 100, 100}).empty());
}

TEST(AutoPlacementTest, ObstaclesDropSliversAndKeepTheHalvesAroundAnExclusion) {
    const std::vector<PixelRect> candidates{{0, 0, 100, 0.4}, {0, 10, 100, 10}, {500, 500, 10, 10}};
    const auto result = AutoPlacement::obstacles(candidates, {0, 0, 200, 200}, {{40, 0, 20, 100}});
    const std::vector<PixelRect> expected{{0, 10, 40, 10}, {60, 10, 40, 10}};
    EXPECT_EQ(result, expected);
}

TEST(AutoPlacementTest, ConvexPolygonsOverlapOnlyBeyondTheTolerance) {
    const PixelRect rect{10, 10, 20, 20};
    // A horizontal stroke whose outline touches the top edge exactly.
    EXPECT_FALSE(
        AutoPlacement::convexPolygon(AutoPlacement::strokeOutline({0, 8}, {40, 8}, 2), rect, 0.5));
    EXPECT_FALSE(AutoPlacement::convexPolygon(AutoPlacement::strokeOutline({0, 8.4}, {40, 8.4}, 2),
                                              rect, 0.5));
    EXPECT_TRUE(
        AutoPlacement::convexPolygon(AutoPlacement::strokeOutline({0, 9}, {40, 9}, 2), rect, 0.5));
    // A diagonal passing the corner: the boxes overlap but the stroke's own normal separates.
    EXPECT_FALSE(AutoPlacement::convexPolygon(AutoPlacement::strokeOutline({0, 10}, {10, 0}, 1),
                                              {9, 9, 10, 10}, 0.5));
    EXPECT_FALSE(AutoPlacement::convexPolygon({{1, 1}}, rect, 0.5));
}

TEST(AutoPlacementTest, StrokeOutlinesAndEdgeCandidates) {
    const std::vector<PixelPoint> flat{{3, 5}, {3, 5}, {-3, 5}, {-3, 5}};
    EXPECT_EQ(AutoPlacement::strokeOutline({0, 5}, {0, 5}, 3), flat);
    const std::vector<PixelPoint> horizontal{{0, 2}, {10, 2}, {10, -2}, {0, -2}};
    EXPECT_EQ(AutoPlacement::strokeOutline({0, 0}, {10, 0}, 2), horizontal);

    const auto points = AutoPlacement::edgeCandidates({10, 20, 40, 20}, 10);
    ASSERT_EQ(points.size(), 8u);
    EXPECT_EQ(points[0], (PixelPoint{30, 10}));
    EXPECT_EQ(points[1], (PixelPoint{30, 50}));
    EXPECT_EQ(points[2], (PixelPoint{0, 30}));
    EXPECT_EQ(points[3], (PixelPoint{60, 30}));
    const double g = 10 / std::sqrt(2.0);
    EXPECT_NEAR(points[7].x, 50 + g, 1e-12);
    EXPECT_NEAR(points[7].y, 40 + g, 1e-12);
}

TEST(AutoPlacementTest, ClearSpotFindsTheShortestMovePreferringUpThenLeft) {
    const PixelRect box{50, 50, 10, 10};
    EXPECT_EQ(AutoPlacement::clearSpot(box, {}, std::nullopt, 20), Move{});
    EXPECT_EQ(AutoPlacement::clearSpot(box, {}, std::nullopt, -1), std::nullopt);
    EXPECT_EQ(AutoPlacement::clearSpot(box, {}, std::nullopt, NAN), std::nullopt);

    // An obstacle that needs a 12-pixel move at the least cannot be escaped within 10.
    const PixelRect wide{0, 48, 200, 14};
    EXPECT_EQ(AutoPlacement::clearSpot({50, 50, 10, 10}, {{30, 40, 50, 30}}, std::nullopt, 10),
              std::nullopt);
    // Beside the obstacle with 1.5 pixels of overlap, upwards.
    const auto up = AutoPlacement::clearSpot(box, {wide}, std::nullopt, 20);
    ASSERT_TRUE(up);
    EXPECT_DOUBLE_EQ(up->dx, 0);
    EXPECT_DOUBLE_EQ(up->dy, 48 - 60 + 1.5);

    // Up by 5 and left by 5 are both clear: the upward move wins.
    const auto clear = [](const Move& m) {
        return (m.dx == 0 && m.dy == -5) || (m.dx == -5 && m.dy == 0);
    };
    const auto tie = AutoPlacement::clearSpot(box, {{55, 55, 10, 10}}, std::nullopt, 20, clear);
    ASSERT_TRUE(tie);
    EXPECT_EQ(*tie, (Move{0, -5}));
    // Bounds keep the box inside: moving down out of the bounds is not accepted.
    const auto bounded =
        AutoPlacement::clearSpot({0, 90, 10, 10}, {{0, 80, 10, 30}}, PixelRect{0, 0, 15, 100}, 50);
    ASSERT_TRUE(bounded);
    EXPECT_EQ(*bounded, (Move{0, -18.5}));
}

} // namespace
} // namespace vorn
