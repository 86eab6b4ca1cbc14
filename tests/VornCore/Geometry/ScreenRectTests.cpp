#include "VornCore/Geometry/ScreenRect.hpp"

#include "Support/ValueSemantics.hpp"
#include "VornCore/DecodeFailure.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>
#include <optional>

namespace vorn {
namespace {

constexpr double infinity = std::numeric_limits<double>::infinity();

TEST(ScreenRectTest, NegativeSizesActLikeTheStandardisedAreaButStayStored) {
    const ScreenRect rect{10, 10, -4, -4};
    EXPECT_EQ(rect.minX(), 6);
    EXPECT_EQ(rect.maxX(), 10);
    EXPECT_EQ(rect.minY(), 6);
    EXPECT_EQ(rect.maxY(), 10);
    EXPECT_EQ(rect.midX(), 8);
    EXPECT_EQ(rect.center(), (ScreenPoint{8, 8}));
    EXPECT_EQ(rect.standardized(), (ScreenRect{6, 6, 4, 4}));
    EXPECT_EQ(rect.area(), 16);
    EXPECT_FALSE(rect.isEmpty());
    EXPECT_TRUE(rect.contains({6, 6}));
    EXPECT_FALSE(rect.contains({10, 10}));
    EXPECT_EQ(rect.origin(), (ScreenPoint{10, 10}));
    EXPECT_EQ(rect.offsetBy(1, -1), (ScreenRect{11, 9, -4, -4}));
    EXPECT_EQ(ScreenRect::withOrigin({1, 2}, -3, 4), (ScreenRect{1, 2, -3, 4}));
}

TEST(ScreenRectTest, NaNSizeCollapsesBothEdgesToTheCorner) {
    const ScreenRect rect{3, 4, NAN, 5};
    EXPECT_EQ(rect.minX(), 3);
    EXPECT_EQ(rect.maxX(), 3);
    EXPECT_FALSE(rect.contains({3, 5}));
    EXPECT_FALSE(rect.intersects({0, 0, 100, 100}));
}

TEST(ScreenRectTest, ContainmentIsHalfOpen) {
    const ScreenRect rect{0, 0, 10, 10};
    struct Case {
        ScreenPoint point;
        bool inside;
    };
    const Case cases[] = {
        {{0, 0}, true},   {{9.999, 5}, true},   {{10, 5}, false},
        {{5, 10}, false}, {{-0.001, 5}, false}, {{NAN, 5}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.point.x << "," << c.point.y);
        EXPECT_EQ(rect.contains(c.point), c.inside);
    }
    EXPECT_FALSE((ScreenRect{0, 0, 0, 10}).contains({0, 0}));
}

TEST(ScreenRectTest, IntersectionNeedsPositiveWidthAndHeight) {
    struct Case {
        ScreenRect a, b;
        std::optional<ScreenRect> overlap;
    };
    const Case cases[] = {
        {{0, 0, 10, 10}, {5, 5, 10, 10}, ScreenRect{5, 5, 5, 5}},
        {{0, 0, 10, 10}, {10, 0, 10, 10}, std::nullopt}, // shared edge
        {{0, 0, 10, 10}, {10, 10, 5, 5}, std::nullopt},  // shared corner
        {{0, 0, 10, 10}, {2, 2, 0, 5}, std::nullopt},    // zero width
        {{10, 10, -10, -10}, {5, 5, 10, 10}, ScreenRect{5, 5, 5, 5}},
        {{0, 0, 10, 10}, {20, 20, 1, 1}, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a.x << "," << c.b.x);
        EXPECT_EQ(c.a.intersection(c.b), c.overlap);
        EXPECT_EQ(c.a.intersects(c.b), c.overlap.has_value());
        EXPECT_EQ(c.b.intersection(c.a), c.overlap);
    }
}

TEST(ScreenRectTest, UnionSpansBothAndEmptyRectanglesStillCount) {
    EXPECT_EQ((ScreenRect{500, 500, 0, 0}).unionWith({0, 0, 10, 10}), (ScreenRect{0, 0, 500, 500}));
    EXPECT_EQ((ScreenRect{10, 10, -5, -5}).unionWith({20, 0, 5, 2}), (ScreenRect{5, 0, 20, 10}));
}

TEST(ScreenRectTest, EmptinessLooksAtTheAreaOnly) {
    struct Case {
        ScreenRect rect;
        bool empty;
    };
    const Case cases[] = {
        {{0, 0, 0, 5}, true},         {{0, 0, 5, -0.0}, true},    {{0, 0, infinity, 1}, true},
        {{0, 0, NAN, 1}, true},       {{0, 0, 1, 1e-300}, false}, {{0, 0, -3, 2}, false},
        {{0, 0, 1e200, 1e200}, true}, // the product overflows to infinity
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rect.width << "x" << c.rect.height);
        EXPECT_EQ(c.rect.isEmpty(), c.empty);
    }
}

TEST(ScreenRectTest, FlipsFromAndToAppKitCoordinates) {
    const ScreenRect screen = ScreenRect::fromAppKitRect({100, 200, 300, 50}, 1000);
    EXPECT_EQ(screen, (ScreenRect{100, 750, 300, 50}));
    EXPECT_EQ(screen.appKitRect(1000), (ScreenRect{100, 200, 300, 50}));
    // Reading standardises first; writing uses the edges and absolute sizes.
    EXPECT_EQ(ScreenRect::fromAppKitRect({400, 250, -300, -50}, 1000),
              (ScreenRect{100, 750, 300, 50}));
    EXPECT_EQ((ScreenRect{400, 800, -300, -50}).appKitRect(1000), (ScreenRect{100, 200, 300, 50}));
}

struct ScreenRectSamples {
    using Value = ScreenRect;
    static std::vector<ScreenRect> distinct() { return {{0, 1, 2, 3}, {1, 2, 3, 4}}; }
    static std::vector<std::pair<ScreenRect, ScreenRect>> alike() {
        return {{{0.0, 1, 2, 3}, {-0.0, 1, 2, 3}}};
    }
};
INSTANTIATE_TYPED_TEST_SUITE_P(ScreenRect, ValueSemanticsTest, ScreenRectSamples);

TEST(ScreenRectTest, RoundTripsThroughJSONAndRejectsMalformedInput) {
    EXPECT_EQ((ScreenRect{1, 2, 3, 4}).toJSON(),
              nlohmann::ordered_json::parse(R"({"x":1,"y":2,"width":3,"height":4})"));
    for (const ScreenRect& rect : {ScreenRect{1, 2, 3, 4}, ScreenRect{-1.5, 2e-9, -3, 0}}) {
        EXPECT_EQ(roundTrip(rect), rect);
    }
    EXPECT_EQ(decodeJSONText<ScreenRect>(R"({"x":1,"y":2,"width":3,"height":4,"z":"extra"})"),
              (ScreenRect{1, 2, 3, 4}));

    const std::pair<const char*, const char*> cases[] = {
        {R"({"x":1,"y":2,"width":3})", "$.height is missing"},
        {R"({"x":1,"y":2,"width":true,"height":4})", "$.width must be a number"},
        {R"([1,2,3,4])", "$ must be an object"},
        {R"("1,2,3,4")", "$ must be an object"},
    };
    for (const auto& [json, message] : cases) {
        SCOPED_TRACE(json);
        EXPECT_EQ(decodeFailure<ScreenRect>(json), message);
    }
}

} // namespace
} // namespace vorn
