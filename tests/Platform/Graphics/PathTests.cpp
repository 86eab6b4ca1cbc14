#include "Platform/Graphics/Path.hpp"

#include <gtest/gtest.h>

#include <numbers>

using namespace vorn::platform;

namespace {

void expectRectNear(const Rect& actual, const Rect& expected, double tolerance = 1e-6) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.width, expected.width, tolerance);
    EXPECT_NEAR(actual.height, expected.height, tolerance);
}

} // namespace

TEST(PathTest, BoundingBoxFollowsTheCurvesNotTheirControlPoints) {
    Path quad;
    quad.moveTo({0, 0});
    quad.quadCurveTo({50, 100}, {100, 0});
    expectRectNear(quad.boundingBox(), {0, 0, 100, 50}); // the apex is half the control height
    expectRectNear(quad.controlPointBounds(), {0, 0, 100, 100});

    Path cubic;
    cubic.moveTo({0, 0});
    cubic.curveTo({0, 40}, {100, 40}, {100, 0});
    expectRectNear(cubic.boundingBox(), {0, 0, 100, 30}); // 3/4 of the controls' 40

    expectRectNear(Path::ellipse({10, 20, 30, 40}).boundingBox(), {10, 20, 30, 40});
    expectRectNear(Path().boundingBox(), {});
}

TEST(PathTest, QuadraticsRaiseToTheExactCubic) {
    Path path;
    path.moveTo({0, 0});
    path.quadCurveTo({30, 60}, {90, 0});
    const Path cubic = path.withCubicCurves();
    ASSERT_EQ(cubic.elements().size(), 2u);
    const PathElement& e = cubic.elements()[1];
    EXPECT_EQ(e.kind, PathElement::Kind::curveTo);
    EXPECT_NEAR(e.points[0].x, 20, 1e-9); // start + 2/3 (control - start)
    EXPECT_NEAR(e.points[0].y, 40, 1e-9);
    EXPECT_NEAR(e.points[1].x, 50, 1e-9); // end + 2/3 (control - end)
    EXPECT_NEAR(e.points[1].y, 40, 1e-9);
    EXPECT_EQ(e.points[2], (Point{90, 0}));
    // The original keeps its quadratic element for the walk.
    EXPECT_EQ(path.elements()[1].kind, PathElement::Kind::quadCurveTo);
}

TEST(PathTest, FillRulesDecideWhetherNestedOutlinesMakeAHole) {
    Path rings;
    rings.addRect({0, 0, 100, 100});
    rings.addRect({25, 25, 50, 50}); // same direction
    EXPECT_TRUE(rings.contains({50, 50}, FillRule::winding));
    EXPECT_FALSE(rings.contains({50, 50}, FillRule::evenOdd));
    EXPECT_TRUE(rings.contains({10, 10}, FillRule::evenOdd));
    EXPECT_FALSE(rings.contains({150, 50}, FillRule::winding));
    EXPECT_TRUE(Path::ellipse({0, 0, 100, 50}).contains({50, 25}));
    EXPECT_FALSE(Path::ellipse({0, 0, 100, 50}).contains({3, 3}));
}

TEST(PathTest, RoundedRectClampsItsCornersAndZeroGivesARectangle) {
    const Path huge = Path::roundedRect({0, 0, 40, 20}, 100, 100);
    expectRectNear(huge.boundingBox(), {0, 0, 40, 20});
    EXPECT_FALSE(huge.contains({1, 1})); // rounded away
    EXPECT_EQ(Path::roundedRect({0, 0, 40, 20}, 0, 5), Path::rect({0, 0, 40, 20}));
}

TEST(PathTest, ArcsAndSegmentsWithoutAStartBeginASubpath) {
    Path arc;
    arc.addArc({50, 50}, 10, 0, std::numbers::pi / 2, true); // right to bottom on screen
    expectRectNear(arc.boundingBox(), {50, 50, 10, 10}, 1e-3);
    EXPECT_EQ(arc.elements().front().kind, PathElement::Kind::moveTo);

    Path lone;
    lone.lineTo({5, 5});
    ASSERT_EQ(lone.elements().size(), 2u);
    EXPECT_EQ(lone.elements()[0].kind, PathElement::Kind::moveTo);
    lone.closeSubpath();
    EXPECT_EQ(lone.currentPoint(), (Point{5, 5}));
}

TEST(PathTest, TransformsMoveEveryPoint) {
    const Path moved = Path::rect({0, 0, 10, 10})
                           .transformed(AffineTransform::scale(2, 3).concatenated(
                               AffineTransform::translation(5, 5)));
    expectRectNear(moved.boundingBox(), {5, 5, 20, 30});
}

TEST(AffineTransformTest, ConcatenationAppliesTheFirstTransformFirst) {
    const auto t = AffineTransform::translation(10, 0).concatenated(AffineTransform::scale(2, 2));
    EXPECT_EQ(t.apply(Point{1, 1}), (Point{22, 2}));
    const auto inverse = t.inverted();
    ASSERT_TRUE(inverse);
    EXPECT_EQ(inverse->apply(Point{22, 2}), (Point{1, 1}));
    EXPECT_FALSE(AffineTransform::scale(0, 1).inverted());
    const Point turned = AffineTransform::rotation(std::numbers::pi / 2).apply(Point{1, 0});
    EXPECT_NEAR(turned.x, 0, 1e-12);
    EXPECT_NEAR(turned.y, 1, 1e-12); // clockwise on screen: +x turns to +y (down)
}

TEST(RectTest, UnionIntersectionAndIntegral) {
    const Rect a{0, 0, 10, 10}, b{5, 5, 10, 10};
    EXPECT_EQ(a.united(b), (Rect{0, 0, 15, 15}));
    EXPECT_EQ(a.united(Rect{}), a);
    EXPECT_EQ(a.intersected(b), (Rect{5, 5, 5, 5}));
    EXPECT_FALSE(a.intersected(Rect{20, 20, 1, 1}));
    EXPECT_EQ((Rect{0.5, 1.2, 2, 2}).integral(), (Rect{0, 1, 3, 3}));
    EXPECT_EQ((Rect{10, 10, -4, -2}).standardized(), (Rect{6, 8, 4, 2}));
}
