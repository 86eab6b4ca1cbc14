#include "VornRender/TailRouting.hpp"

#include "DrawerFixtures.hpp"
#include "VornRender/AutoPlacement.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace vorn {
namespace {

using test::DrawerFixture;
using test::FakeTextResolver;

TEST(CalloutTailTest, BaseLeavesTheSideFacingTheTarget) {
    const platform::Rect bubble{0, 0, 100, 40};
    struct Case {
        const char* name;
        platform::Point target;
        platform::Point center;
        platform::Point along;
        double width;
    };
    const Case cases[] = {
        // Straight below: the bottom side, one pixel inside, at full base width.
        {"below", {50, 100}, {50, 39}, {1, 0}, 22},
        // Far right: the right side; its usable length (40 − 20 − 2) caps the width.
        {"right", {300, 20}, {99, 20}, {0, 1}, 18},
        // Equal |u| and |t| goes to the top; the oblique tail widens its base and re-centres.
        {"tie above", {150, -20}, {62.5, 1}, {1, 0}, 55},
        {"left", {-80, 25}, {1, 21}, {0, 1}, 18},
    };
    for (const Case& c : cases) {
        const auto base = CalloutTail::base(bubble, 10, c.target, 22);
        ASSERT_TRUE(base) << c.name;
        EXPECT_NEAR(base->center.x, c.center.x, 1e-9) << c.name;
        EXPECT_NEAR(base->center.y, c.center.y, 1e-9) << c.name;
        EXPECT_EQ(base->along, c.along) << c.name;
        EXPECT_NEAR(base->width, c.width, 1e-9) << c.name;
    }
    // No base from inside the bubble, for a bubble without area, or for a tip on the centre.
    EXPECT_FALSE(CalloutTail::base(bubble, 10, {50, 20}, 22));
    EXPECT_FALSE(CalloutTail::base({0, 0, 0, 40}, 10, {50, 100}, 22));
    EXPECT_FALSE(CalloutTail::path(bubble, 10, {50, 20}, 22, 2));
}

TEST(CalloutTailTest, WedgeEndsInAFlatTipAtTheTarget) {
    const platform::Rect bubble{0, 0, 100, 40};
    const auto wedge = CalloutTail::path(bubble, 10, {50, 100}, 22, 2);
    ASSERT_TRUE(wedge);
    // A, two tip corners, B, closed.
    ASSERT_EQ(wedge->elements().size(), 5u);
    const auto& e = wedge->elements();
    EXPECT_EQ(e[0].points[0], (platform::Point{39, 39}));
    EXPECT_EQ(e[1].points[0], (platform::Point{49, 100})); // the tip corner nearer to A first
    EXPECT_EQ(e[2].points[0], (platform::Point{51, 100}));
    EXPECT_EQ(e[3].points[0], (platform::Point{61, 39}));
    // Without a tip width the wedge comes to a point.
    EXPECT_EQ(CalloutTail::path(bubble, 10, {50, 100}, 22, 0)->elements()[1].points[0],
              (platform::Point{50, 100}));
}

TEST(TailRoutingTest, DistanceFromAPointToARectangle) {
    const PixelRect r{10, 10, 20, 20};
    EXPECT_EQ(TailRouting::distance({15, 20}, r), 0);
    EXPECT_EQ(TailRouting::distance({30, 30}, r), 0);
    EXPECT_EQ(TailRouting::distance({7, 6}, r), 5);
    EXPECT_EQ(TailRouting::distance({40, 20}, r), 10);
}

// A target with the bubble's tail coming up from below; the tail is a thin straight line from
// the bubble's top.
struct RoutingFixture {
    FakeTextResolver resolver;
    DrawerFixture f{&resolver, 300, 300};
    PixelRect target{100, 100, 40, 20};
    PixelRect hole{110, 195, 20, 10};
    PixelPoint source{120, 195};
    double gap = 4;
    TailRouting::TailLength length;

    TailRouting::Route route(PixelPoint preferred, std::optional<PixelPoint> offset = std::nullopt,
                             std::optional<PixelPoint> unbuildable = std::nullopt) {
        return TailRouting::routedAutoTip(
            f.session, preferred, target, gap, offset, {hole}, hole,
            length ? length : [&](PixelPoint p) { return TailRouting::distance(p, hole); },
            [&](PixelPoint p) -> std::optional<std::vector<PixelPoint>> {
                if (unbuildable && p == *unbuildable) return std::nullopt;
                return AutoPlacement::strokeOutline(source, p, 1);
            });
    }
};

TEST(TailRoutingTest, ABlockedTailMovesToTheShortestClearSide) {
    const PixelPoint topMiddle{120, 96};
    {
        // Nothing near: the preferred tip stays even though its tail runs across the target.
        RoutingFixture r;
        EXPECT_EQ(r.route(topMiddle), (TailRouting::Route{topMiddle, false}));
    }
    {
        // A text line nearby makes the target an obstacle: the tip moves below it.
        RoutingFixture r;
        r.resolver.lines = {{130, 150, 60, 10}};
        EXPECT_EQ(r.route(topMiddle), (TailRouting::Route{{120, 124}, false}));
        EXPECT_EQ(r.route(topMiddle, PixelPoint{2, 3}), (TailRouting::Route{{122, 127}, false}));
        // A clear preferred tail is kept.
        EXPECT_EQ(r.route({120, 124}), (TailRouting::Route{{120, 124}, false}));
    }
    {
        // A bubble placed earlier counts as much as text.
        RoutingFixture r;
        r.f.session.geometry().beginItem("earlier", true);
        r.f.session.geometry().placeBody({130, 150, 60, 10});
        r.f.session.geometry().endItem();
        EXPECT_EQ(r.route(topMiddle).point, (PixelPoint{120, 124}));
    }
    {
        // A text line across the whole way blocks every side.
        RoutingFixture r;
        r.resolver.lines = {{0, 160, 300, 10}};
        EXPECT_EQ(r.route(topMiddle), (TailRouting::Route{topMiddle, true}));
        // ... but with no tail to the preferred tip at all nothing is reported crossing.
        EXPECT_EQ(r.route(topMiddle, std::nullopt, topMiddle),
                  (TailRouting::Route{topMiddle, false}));
    }
    {
        // A text line that lies partly under the bubble only counts outside it: the part
        // below the bubble is off the tail's way.
        RoutingFixture r;
        r.resolver.lines = {{112, 197, 16, 30}};
        EXPECT_EQ(r.route({120, 124}), (TailRouting::Route{{120, 124}, false}));
    }
}

TEST(TailRoutingTest, ThinTargetsInvalidTargetsAndTheFitArea) {
    {
        // A target 0.4 px wide is no obstacle itself: the tail through it stays.
        RoutingFixture r;
        r.target = {120, 100, 0.4, 20};
        r.resolver.lines = {{200, 150, 60, 10}};
        EXPECT_EQ(r.route({120, 96}), (TailRouting::Route{{120, 96}, false}));
    }
    {
        RoutingFixture r;
        r.resolver.lines = {{0, 160, 300, 10}};
        r.target = {NAN, 100, 40, 20};
        EXPECT_EQ(r.route({120, 96}), (TailRouting::Route{{120, 96}, false}));
    }
    {
        // Candidates outside the canvas are dropped: a target at the bottom edge has no clear
        // side below it.
        RoutingFixture r;
        r.target = {100, 276, 40, 20};
        r.source = {120, 100};
        r.hole = {110, 95, 20, 10};
        r.resolver.lines = {{60, 200, 120, 10}, {0, 0, 1, 1}};
        const auto route = r.route({120, 272});
        EXPECT_TRUE(route.crosses);
    }
}

TEST(TailRoutingTest, NearTiesKeepTheEarlierCandidate) {
    // Every clear candidate is within 0.01 px of the others' length; the first clear one in
    // the order (top, bottom, left, right, then the corners) wins, although the right side
    // middle is a little shorter.
    RoutingFixture r;
    r.length = [](PixelPoint p) { return 10 - 0.0001 * p.x; };
    r.source = {120, 40};
    r.hole = {110, 35, 20, 10};
    r.target = {100, 100, 40, 20};
    // The text line blocks the way to the top and the target blocks the way to the bottom.
    r.resolver.lines = {{115, 70, 10, 10}};
    const auto route = r.route({120, 96});
    EXPECT_FALSE(route.crosses);
    EXPECT_EQ(route.point, (PixelPoint{96, 110}));
}

} // namespace
} // namespace vorn
