#include "VornRender/ShapeGeometry.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace vorn {
namespace {

using platform::Point;

void expectNear(Point actual, Point expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-9);
    EXPECT_NEAR(actual.y, expected.y, 1e-9);
}

TEST(ShapeOutlineTest, AFivePointStarFillsItsRectangleFromTheTopTip) {
    const auto star = ShapeOutline::star({0, 0, 100, 100}, 5, 0.5);
    ASSERT_EQ(star.size(), 10u);
    EXPECT_NEAR(star[0].x, 50, 1e-9);
    EXPECT_NEAR(star[0].y, 0, 1e-9);
    double minX = 1e9, maxX = -1e9, maxY = -1e9;
    for (const PixelPoint& p : star)
        minX = std::min(minX, p.x), maxX = std::max(maxX, p.x), maxY = std::max(maxY, p.y);
    EXPECT_NEAR(minX, 0, 1e-9);
    EXPECT_NEAR(maxX, 100, 1e-9);
    EXPECT_NEAR(maxY, 100, 1e-9);
    // Vertex 1 is an inner one, clockwise from the top tip: right of it and above the centre.
    EXPECT_GT(star[1].x, 50);
    EXPECT_LT(star[1].y, 50);
}

TEST(ShapeOutlineTest, ClampsPointsSidesAndInnerRatio) {
    struct Case {
        int points;
        std::size_t vertices;
    };
    for (const Case c : {Case{0, 6}, Case{1, 6}, Case{2, 6}, Case{-5, 6}, Case{3, 6}, Case{4, 8},
                         Case{100, 200}, Case{101, 200}, Case{5000, 200}})
        EXPECT_EQ(ShapeOutline::star({0, 0, 10, 10}, c.points, 0.5).size(), c.vertices) << c.points;
    for (const Case c : {Case{2, 3}, Case{-1, 3}, Case{6, 6}, Case{101, 100}})
        EXPECT_EQ(ShapeOutline::polygon({0, 0, 10, 10}, c.points).size(), c.vertices) << c.points;

    // The inner ratio shows as the inner vertices' distance from the unit centre.
    struct Ratio {
        double given;
        double used;
    };
    for (const Ratio r : {Ratio{0, 0.01}, Ratio{-1, 0.01}, Ratio{0.001, 0.01}, Ratio{7, 1},
                          Ratio{NAN, 0.5}, Ratio{INFINITY, 0.5}, Ratio{0.3, 0.3}}) {
        const auto v = ShapeGeometry::starVertices(5, r.given);
        EXPECT_NEAR(std::hypot(v[1].x, v[1].y), r.used, 1e-12) << r.given;
    }
}

TEST(ShapeOutlineTest, AFourSidedPolygonIsADiamondStretchedToItsRectangle) {
    const auto diamond = ShapeOutline::polygon({0, 0, 100, 50}, 4);
    const std::vector<PixelPoint> expected{{50, 0}, {100, 25}, {50, 50}, {0, 25}};
    ASSERT_EQ(diamond.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_NEAR(diamond[i].x, expected[i].x, 1e-9);
        EXPECT_NEAR(diamond[i].y, expected[i].y, 1e-9);
    }
}

TEST(ShapeGeometryTest, FittingKeepsOffsetsOnAnAxisWithoutSpread) {
    EXPECT_TRUE(ShapeGeometry::fitted({}, {0, 0, 10, 10}).empty());
    const auto fitted = ShapeGeometry::fitted({{5, 0}, {5, 10}, {5, 20}}, {100, 50, 40, 40});
    expectNear(fitted[0], {100, 50});
    expectNear(fitted[1], {100, 70});
    expectNear(fitted[2], {100, 90});
    EXPECT_TRUE(ShapeGeometry::closedPath({}).isEmpty());
    const auto closed = ShapeGeometry::closedPath({{0, 0}, {1, 0}, {1, 1}}).elements();
    ASSERT_EQ(closed.size(), 4u);
    EXPECT_EQ(closed.back().kind, platform::PathElement::Kind::closeSubpath);
}

TEST(SmoothPathTest, SmoothsOnlyWithThreePointsAndAPositiveSmoothing) {
    using Kind = platform::PathElement::Kind;
    const std::vector<Point> three{{0, 0}, {30, 0}, {30, 30}};
    struct Case {
        std::vector<Point> points;
        double smoothing;
        Kind segment;
    };
    for (const Case& c : {Case{{{0, 0}, {10, 10}}, 1, Kind::lineTo}, Case{three, 0, Kind::lineTo},
                          Case{three, -2, Kind::lineTo}, Case{three, 5e-324, Kind::lineTo},
                          Case{three, 0.5, Kind::curveTo}, Case{three, NAN, Kind::curveTo}}) {
        const auto elements = SmoothPath::make(c.points, c.smoothing).elements();
        ASSERT_EQ(elements.size(), c.points.size());
        EXPECT_EQ(elements[0].kind, Kind::moveTo);
        EXPECT_EQ(elements[1].kind, c.segment) << c.smoothing;
    }
    EXPECT_TRUE(SmoothPath::make({}, 1).isEmpty());

    // Smoothing 1 gives tension 1/3, and the ends repeat their end points.
    const auto curve = SmoothPath::make(three, 1).elements();
    ASSERT_EQ(curve.size(), 3u);
    expectNear(curve[1].points[0], {10, 0});   // p0 + (p1 − p0) / 3
    expectNear(curve[1].points[1], {20, -10}); // p1 − (p2 − p0) / 3
    expectNear(curve[2].points[1], {30, 20});  // p2 − (p2 − p1) / 3
    expectNear(curve[2].points[2], {30, 30});
    // Above 1 counts as 1, not finite as 0.5.
    EXPECT_EQ(SmoothPath::make(three, 7), SmoothPath::make(three, 1));
    EXPECT_EQ(SmoothPath::make(three, INFINITY), SmoothPath::make(three, 0.5));
}

TEST(SegmentTurnTest, TurnsClockwiseAboutTheMidpointOrNotAtAll) {
    for (const double degrees : {0.0, 360.0, -720.0, double(NAN), double(INFINITY)})
        EXPECT_TRUE(segmentTurn(degrees, {0, 0}, {10, 0}).isIdentity()) << degrees;
    const auto quarter = segmentTurn(90, {0, 0}, {10, 0});
    expectNear(quarter.apply(Point{0, 0}), {5, -5});
    expectNear(quarter.apply(Point{10, 0}), {5, 5});
    const platform::Path path = platform::Path::rect({0, 0, 10, 10});
    EXPECT_EQ(applying(path, {}), path);
}

} // namespace
} // namespace vorn
