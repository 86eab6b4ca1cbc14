#include "VornDocument/Markup/ItemRotation.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace vorn {
namespace {

void expectNear(const PixelPoint& actual, const PixelPoint& expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-9);
    EXPECT_NEAR(actual.y, expected.y, 1e-9);
}

void expectNear(const PixelRect& actual, const PixelRect& expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-9);
    EXPECT_NEAR(actual.y, expected.y, 1e-9);
    EXPECT_NEAR(actual.width, expected.width, 1e-9);
    EXPECT_NEAR(actual.height, expected.height, 1e-9);
}

constexpr double infinity = std::numeric_limits<double>::infinity();
constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();

TEST(ItemRotationTest, TurnsOnlyFiniteAnglesOffWholeTurns) {
    const struct {
        double degrees;
        bool turns;
    } cases[] = {
        {0, false},          {360, false}, {-720, false}, {infinity, false}, {-infinity, false},
        {notANumber, false}, {90, true},   {-30, true},   {360.5, true},     {1e-9, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.degrees);
        EXPECT_EQ(ItemRotation::turns(c.degrees), c.turns);
    }
}

TEST(ItemRotationTest, PositiveAnglesTurnClockwiseOnScreen) {
    // y grows downwards, so a point right of the centre moves below it.
    expectNear(ItemRotation::rotate({10, 0}, 90, {0, 0}), {0, 10});
    expectNear(ItemRotation::rotate({15, 5}, -90, {5, 5}), {5, -5});
    EXPECT_EQ(ItemRotation::rotate({3, 4}, 720, {100, 100}), (PixelPoint{3, 4}));
}

TEST(ItemRotationTest, CornersRunClockwiseFromTopLeftAboutTheCentre) {
    const auto turned = ItemRotation::corners({0, 0, 10, 20}, 90);
    expectNear(turned[0], {15, 5});
    expectNear(turned[1], {15, 15});
    expectNear(turned[2], {-5, 15});
    expectNear(turned[3], {-5, 5});
    expectNear(ItemRotation::bounds({0, 0, 10, 20}, 90), {-5, 5, 20, 10});
}

TEST(ItemRotationTest, AnglesThatDoNotTurnLeaveGeometryExactlyAsGiven) {
    const PixelRect negative{10, 10, -4, -6};
    for (const double degrees : {0.0, 360.0, -720.0, infinity, notANumber}) {
        SCOPED_TRACE(degrees);
        EXPECT_EQ(ItemRotation::bounds(negative, degrees), negative);
        const auto corners = ItemRotation::corners(negative, degrees);
        EXPECT_EQ(corners[0], (PixelPoint{6, 4}));
        EXPECT_EQ(corners[1], (PixelPoint{10, 4}));
        EXPECT_EQ(corners[2], (PixelPoint{10, 10}));
        EXPECT_EQ(corners[3], (PixelPoint{6, 10}));

        std::vector<PixelRect> calls;
        const auto mapped = ItemRotation::mapping(negative, degrees, [&](const PixelRect& rect) {
            calls.push_back(rect);
            return PixelRect{1, 2, 3, 4};
        });
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0], negative);
        EXPECT_EQ(mapped.rect, (PixelRect{1, 2, 3, 4}));
        EXPECT_TRUE(std::isnan(degrees) ? std::isnan(mapped.degrees) : mapped.degrees == degrees);
    }
}

TEST(ItemRotationTest, ContainingRectCoversThePointsInTheTurnedFrame) {
    EXPECT_EQ(ItemRotation::containingRect({}, 30, {5, 5}), (PixelRect{5, 5, 0, 0}));
    // The turned corners of a rectangle need exactly that rectangle back.
    const PixelRect rect{0, 0, 10, 20};
    const auto turned = ItemRotation::corners(rect, 30);
    expectNear(ItemRotation::containingRect({turned.begin(), turned.end()}, 30, {5, 10}), rect);
    // Unturned, the extents come straight from the points.
    EXPECT_EQ(ItemRotation::containingRect({{8, 5}, {5, 1}}, 0, {5, 5}), (PixelRect{2, 1, 6, 8}));
}

TEST(ItemRotationTest, MappingKeepsTheTurnWhenTheTransformOnlyMoves) {
    const PixelRect rect{0, 0, 10, 20};
    int calls = 0;
    const auto moved = ItemRotation::mapping(rect, 30, [&](const PixelRect& r) {
        ++calls;
        return PixelRect{r.x + 7, r.y - 3, r.width, r.height};
    });
    EXPECT_EQ(calls, 1);
    expectNear(moved.rect, {7, -3, 10, 20});
    EXPECT_EQ(moved.degrees, 30);
}

TEST(ItemRotationTest, MappingFoldsTheTurnIntoTheGeometryWhenTheTransformScales) {
    const PixelRect rect{0, 0, 10, 20};
    const auto doubled = ItemRotation::mapping(rect, 90, [](const PixelRect& r) {
        return PixelRect{r.x * 2, r.y * 2, r.width * 2, r.height * 2};
    });
    expectNear(doubled.rect, {-10, 10, 40, 20});
    EXPECT_EQ(doubled.degrees, 0);
}

} // namespace
} // namespace vorn
