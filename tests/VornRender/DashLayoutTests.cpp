#include "VornRender/DashLayout.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace vorn {
namespace {

using Pattern = DashLayout::Pattern;

Polyline square(double side) {
    return Polyline({{0, 0}, {side, 0}, {side, side}, {0, side}}, {}, true);
}

Polyline circle(double radius, int samples = 128) {
    std::vector<PixelPoint> points;
    for (int i = 0; i < samples; ++i) {
        const double angle = 2 * M_PI * i / samples;
        points.push_back({radius * std::cos(angle), radius * std::sin(angle)});
    }
    return Polyline(points, std::vector<bool>(points.size(), true), true);
}

TEST(DashLayoutTest, NormalizesAndWidensPatterns) {
    const double inf = INFINITY;
    EXPECT_EQ(DashLayout::normalized({}), std::nullopt);
    EXPECT_EQ(DashLayout::normalized({0}), std::nullopt);
    EXPECT_EQ(DashLayout::normalized({-1, 2}), std::nullopt);
    EXPECT_EQ(DashLayout::normalized({inf, 2}), std::nullopt);
    EXPECT_EQ(DashLayout::normalized({6}), (Pattern{6, 6}));
    EXPECT_EQ(DashLayout::normalized({4, 2, 1}), (Pattern{4, 2, 1, 4, 2, 1}));
    EXPECT_EQ(DashLayout::visible({0, 8}, 4), (Pattern{4, 8}));
    EXPECT_EQ(DashLayout::visible({10, 5}, NAN), (Pattern{10, 5}));
}

TEST(DashLayoutTest, HandsTheDrawingLayerLengthsWithoutTheCaps) {
    const auto dash = DashLayout::coreGraphicsDash(0, {4, 8}, 4);
    ASSERT_EQ(dash.lengths.size(), 2u);
    EXPECT_DOUBLE_EQ(dash.lengths[0], 0.01);
    EXPECT_DOUBLE_EQ(dash.lengths[1], 11.99);
    EXPECT_DOUBLE_EQ(dash.phase, 10); // (0 − 2) modulo 12
    // Butt caps: unchanged.
    EXPECT_EQ(DashLayout::coreGraphicsDash(3, {10, 5}, 0), (DashLayout::Dash{3, {10, 5}}));
}

TEST(DashLayoutTest, MergesIntervalsAcrossTheSeam) {
    using V = std::vector<DashLayout::Interval>;
    EXPECT_EQ(DashLayout::merge({{10, 20}, {95, 112}}, 100), (V{{95, 120}}));
    EXPECT_EQ(DashLayout::merge({{10, 20}, {95, 105}}, 100), (V{{10, 20}, {95, 105}}));
    EXPECT_EQ(DashLayout::merge({{-3, 2}}, 100), (V{{97, 102}}));
    EXPECT_TRUE(DashLayout::merge({}, 100).empty());
}

TEST(DashLayoutTest, PolylinesDropDuplicatesAndKeepTheClosingFlag) {
    const Polyline line({{0, 0}, {0, 0}, {10, 0}, {10, 5}, {0, 0}},
                        {false, false, false, true, true}, true);
    ASSERT_EQ(line.points.size(), 3u);
    EXPECT_EQ(line.curved, (std::vector<bool>{false, true, true}));
    EXPECT_NEAR(line.length(), 15 + std::hypot(10, 5), 1e-12);
    EXPECT_EQ(line.point(5), (PixelPoint{5, 0}));
    EXPECT_EQ(line.point(line.length() + 5), (PixelPoint{5, 0}));
    const Polyline open({{0, 0}, {10, 0}}, {}, false);
    EXPECT_EQ(open.point(-5), (PixelPoint{0, 0}));
    EXPECT_EQ(open.point(50), (PixelPoint{10, 0}));
}

TEST(DashLayoutTest, FindsSharpCornersButNotGentleOrCurvedOnes) {
    const auto corners = square(100).corners(15);
    ASSERT_EQ(corners.size(), 4u);
    EXPECT_EQ(corners[1], (Polyline::Bend{100, 100, M_PI / 2}));
    // A 30-degree turn is dashed through.
    const Polyline gentle(
        {{0, 0}, {100, 0}, {100 + 100 * std::cos(M_PI / 6), 100 * std::sin(M_PI / 6)}, {0, 200}},
        {}, true);
    for (const auto& corner : gentle.corners(15)) EXPECT_NE(corner.start, 100);
    EXPECT_TRUE(circle(50).corners(15).empty());
}

TEST(DashLayoutTest, OpenStrokesStartAndEndWithAWholeDash) {
    const Polyline hundred({{0, 0}, {100, 0}}, {}, false);
    const auto runs = DashLayout::openRuns(hundred, {10, 5}, 0);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_TRUE(runs[0].whole);
    EXPECT_EQ(runs[0].dash, (DashLayout::Dash{0, {10, 5}}));

    const auto twenty = DashLayout::openRuns(Polyline({{0, 0}, {20, 0}}, {}, false), {10, 10}, 0);
    ASSERT_EQ(twenty[0].dash.lengths.size(), 2u);
    EXPECT_DOUBLE_EQ(twenty[0].dash.lengths[0], 10.0 * 20 / 30);
    // Too short for dash, gap and dash: solid.
    const auto twelve = DashLayout::openRuns(Polyline({{0, 0}, {12, 0}}, {}, false), {10, 10}, 0);
    EXPECT_TRUE(twelve[0].dash.lengths.empty());
}

TEST(DashLayoutTest, CurvesHoldWholePeriodsWithTheSeamInAGap) {
    const Polyline ring = circle(100 / (2 * M_PI), 512);
    const auto runs = DashLayout::closedRuns(ring, {10, 5}, 0);
    ASSERT_EQ(runs.size(), 1u);
    const double scale = ring.length() / (15 * 7);
    ASSERT_EQ(runs[0].dash.lengths.size(), 2u);
    EXPECT_NEAR(runs[0].dash.lengths[0], 10 * scale, 1e-9);
    EXPECT_NEAR(runs[0].dash.phase, scale * 12.5, 1e-9);
}

TEST(DashLayoutTest, SquaresCarryADashOnEveryCorner) {
    const auto runs = DashLayout::closedRuns(square(100), {10, 5}, 0);
    // Four solid corner pieces, then four side runs.
    ASSERT_EQ(runs.size(), 8u);
    const double scale = 100.0 / 105;
    const double half = 10 * scale / 2;
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(runs[i].dash.lengths.empty());
        EXPECT_EQ(runs[i].points.size(), 3u); // through the corner vertex
    }
    EXPECT_NEAR(runs[4].points.front().x, half, 1e-9);
    EXPECT_NEAR(runs[4].points.back().x, 100 - half, 1e-9);
    EXPECT_NEAR(runs[4].dash.phase, 10 * scale, 1e-9);

    // Sides too short for one period join into one solid stroke.
    const auto tiny = DashLayout::closedRuns(square(5), {10, 5}, 0);
    ASSERT_EQ(tiny.size(), 1u);
    EXPECT_TRUE(tiny[0].whole);
    EXPECT_TRUE(tiny[0].dash.lengths.empty());
}

TEST(DashLayoutTest, SplitsPathsIntoSubpathsWithTheirPolylines) {
    platform::Path path;
    path.moveTo({0, 0}); // a lone move is dropped
    path.moveTo({10, 10});
    path.lineTo({30, 10});
    path.lineTo({30, 30});
    path.closeSubpath();
    path.moveTo({0, 50});
    path.quadCurveTo({50, 0}, {100, 50}); // control polygon ~141 long: 71 samples
    path.moveTo({5, 5});
    path.curveTo({5, 5}, {6, 5}, {6, 5}); // tiny: at least 4 samples

    const auto subpaths = Subpath::split(path);
    ASSERT_EQ(subpaths.size(), 3u);
    EXPECT_TRUE(subpaths[0].closed);
    EXPECT_EQ(subpaths[0].polyline.points.size(), 3u);
    EXPECT_NEAR(subpaths[0].polyline.length(), 20 + 20 + std::hypot(20, 20), 1e-9);
    EXPECT_EQ(subpaths[0].path.elements().size(), 4u);
    EXPECT_EQ(subpaths[0].path.elements().back().kind, platform::PathElement::Kind::closeSubpath);

    EXPECT_FALSE(subpaths[1].closed);
    EXPECT_EQ(subpaths[1].polyline.points.size(), 1u + 71u);
    EXPECT_EQ(subpaths[1].polyline.points.back(), (PixelPoint{100, 50}));
    EXPECT_TRUE(subpaths[1].polyline.curved.front());
    EXPECT_NEAR(subpaths[1].polyline.point(subpaths[1].polyline.length() / 2).y, 25, 0.5);
    EXPECT_EQ(subpaths[1].path.elements()[1].kind, platform::PathElement::Kind::quadCurveTo);

    EXPECT_EQ(subpaths[2].polyline.points.size(), 5u);
}

TEST(DashLayoutTest, RunsStrokeEverySubpathWithItsOwnDash) {
    platform::Path path;
    path.moveTo({0, 0});
    path.lineTo({100, 0});
    path.addRect({0, 20, 100, 100});

    // No visible pattern: the whole path in one solid run.
    const auto solid = DashLayout::runs(path, {}, 0);
    ASSERT_EQ(solid.size(), 1u);
    EXPECT_EQ(solid[0].path, path);
    EXPECT_TRUE(solid[0].lengths.empty());

    const auto dashed = DashLayout::runs(path, {10, 5}, 0);
    // The open line first (one run over its own elements), then the square's corner pieces
    // and sides.
    ASSERT_EQ(dashed.size(), 1u + 8u);
    EXPECT_EQ(dashed[0].path.elements().size(), 2u);
    EXPECT_FALSE(dashed[0].lengths.empty());
    for (std::size_t i = 1; i < 5; ++i) EXPECT_TRUE(dashed[i].lengths.empty());
    EXPECT_NEAR(dashed[5].path.boundingBox().minY(), 20, 1e-9);

    platform::Path moves;
    moves.moveTo({1, 1});
    moves.moveTo({2, 2});
    EXPECT_TRUE(DashLayout::runs(moves, {10, 5}, 0).empty());
}

} // namespace
} // namespace vorn
