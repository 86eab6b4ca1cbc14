#include "VornCore/Geometry/PixelRect.hpp"

#include "Support/ValueSemantics.hpp"
#include "VornCore/DecodeFailure.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>
#include <optional>

namespace vorn {
namespace {

TEST(PixelRectTest, EdgesAreaAndEmptinessFollowTheStoredSizes) {
    const PixelRect rect{10, 10, -4, 3};
    EXPECT_EQ(rect.minX(), 6);
    EXPECT_EQ(rect.maxX(), 10);
    EXPECT_EQ(rect.maxY(), 13);
    EXPECT_EQ(rect.area(), 12);
    EXPECT_FALSE(rect.isEmpty());
    EXPECT_TRUE((PixelRect{1, 1, 0, 3}).isEmpty());
    EXPECT_TRUE((PixelRect{1, 1, NAN, 3}).isEmpty());
}

TEST(PixelRectTest, ClampsIntoAnImageOrGivesNothing) {
    struct Case {
        PixelRect rect;
        PixelSize image;
        std::optional<PixelRect> clamped;
    };
    const Case cases[] = {
        {{-5, -5, 20, 20}, {10, 10}, PixelRect{0, 0, 10, 10}},
        {{2.5, 3, 4, 4}, {10, 10}, PixelRect{2.5, 3, 4, 4}},
        {{8, 8, -6, -6}, {5, 10}, PixelRect{2, 2, 3, 6}},
        {{10, 0, 5, 5}, {10, 10}, std::nullopt}, // touches the right edge only
        {{-5, 0, 5, 5}, {10, 10}, std::nullopt}, // touches the left edge only
        {{3, 3, 0, 4}, {10, 10}, std::nullopt},  // zero width
        {{0, 0, 5, 5}, {0, 0}, std::nullopt},
        {{0, 0, 5, 5}, {-4, 10}, std::nullopt},
        {{NAN, 0, 5, 5}, {10, 10}, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rect.x << "," << c.rect.y << " in " << c.image.width
                                        << "x" << c.image.height);
        EXPECT_EQ(c.rect.clamped(c.image), c.clamped);
    }
}

TEST(PixelRectTest, IntegralCoversWithWholePixelEdges) {
    EXPECT_EQ((PixelRect{10.2, 5.5, 3.1, 2.0}).integral(), (PixelRect{10, 5, 4, 3}));
    EXPECT_EQ((PixelRect{-0.5, -0.5, 1, 1}).integral(), (PixelRect{-1, -1, 2, 2}));
    EXPECT_EQ((PixelRect{3, 4, 5, 6}).integral(), (PixelRect{3, 4, 5, 6}));
    EXPECT_EQ((PixelRect{4.5, 4.5, -1, -1}).integral(), (PixelRect{3, 3, 2, 2}));
}

TEST(PixelRectTest, IntersectionNeedsPositiveWidthAndHeight) {
    struct Case {
        PixelRect a, b;
        std::optional<PixelRect> overlap;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Case cases[] = {
        {{0, 0, 10, 10}, {5, 5, 10, 10}, PixelRect{5, 5, 5, 5}},
        {{0, 0, 10, 10}, {10, 0, 10, 10}, std::nullopt}, // shared edge
        {{0, 0, 10, 10}, {2, 2, 0, 5}, std::nullopt},    // zero width
        {{10, 10, -10, -10}, {5, 5, 10, 10}, PixelRect{5, 5, 5, 5}},
        {{0, 0, 10, 10}, {20, 20, 1, 1}, std::nullopt},
        {{0, 0, 10, 10}, {2, 2, nan, 5}, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a.x << "," << c.b.x << "," << c.b.width);
        EXPECT_EQ(c.a.intersection(c.b), c.overlap);
        EXPECT_EQ(c.b.intersection(c.a), c.overlap);
    }
}

TEST(PixelRectTest, MergedSpansBothWithoutSpecialCasingEmptyRectangles) {
    EXPECT_EQ((PixelRect{500, 500, 0, 0}).merged({0, 0, 10, 10}), (PixelRect{0, 0, 500, 500}));
    EXPECT_EQ((PixelRect{0, 0, 2, 2}).merged({5, -3, 1, 1}), (PixelRect{0, -3, 6, 5}));
}

TEST(PixelRectTest, OverlapRatioIsIntersectionOverUnion) {
    const PixelRect base{0, 0, 10, 10};
    struct Case {
        PixelRect other;
        double ratio;
    };
    const Case cases[] = {
        {{5, 0, 10, 10}, 50.0 / 150.0},
        {{0, 0, 10, 10}, 1},
        {{10, 10, -10, -10}, 1},
        {{10, 0, 10, 10}, 0}, // touching
        {{30, 30, 5, 5}, 0},
        {{0, 20, 10, 10}, 0}, // overlapping on x only
        {{2, 2, 5, 5}, 25.0 / 100.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.other.x << "," << c.other.y);
        EXPECT_DOUBLE_EQ(base.overlapRatio(c.other), c.ratio);
        EXPECT_DOUBLE_EQ(c.other.overlapRatio(base), c.ratio);
    }
}

TEST(PixelRectTest, OutsetGrowsEverySideAndMayGoNegative) {
    EXPECT_EQ((PixelRect{4, 4, -2, 3}).outset(2), (PixelRect{0, 2, 6, 7}));
    EXPECT_EQ((PixelRect{0, 0, 2, 10}).outset(-2), (PixelRect{2, 2, -2, 6}));
}

TEST(PixelRectTest, EnclosureIncludesTheEdges) {
    const PixelRect outer{0, 0, 10, 10};
    EXPECT_TRUE(outer.encloses(outer));
    EXPECT_TRUE(outer.encloses({0, 0, 10, 5}));
    EXPECT_TRUE(outer.encloses({10, 10, -3, -3}));
    EXPECT_FALSE(outer.encloses({5, 5, 6, 1}));
    EXPECT_FALSE((PixelRect{2, 2, 1, 1}).encloses(outer));
    EXPECT_FALSE(outer.encloses({NAN, 1, 1, 1}));
}

struct PixelRectSamples {
    using Value = PixelRect;
    static std::vector<PixelRect> distinct() { return {{0, 0, 1, 1}, {0, 0, 1, 2}}; }
    static std::vector<std::pair<PixelRect, PixelRect>> alike() {
        return {{{0.0, -0.0, 1, 1}, {-0.0, 0.0, 1, 1}}};
    }
};
INSTANTIATE_TYPED_TEST_SUITE_P(PixelRect, ValueSemanticsTest, PixelRectSamples);

TEST(PixelRectTest, RoundTripsThroughJSONAndRejectsMalformedInput) {
    const PixelRect rect{0.25, -3, 10.5, -2};
    EXPECT_EQ(rect.toJSON(),
              nlohmann::ordered_json::parse(R"({"x":0.25,"y":-3,"width":10.5,"height":-2})"));
    EXPECT_EQ(roundTrip(rect), rect);

    const std::pair<const char*, const char*> cases[] = {
        {R"({"y":2,"width":3,"height":4})", "$.x is missing"},
        {R"({"x":1,"y":"2","width":3,"height":4})", "$.y must be a number"},
        {R"([0,0,1,1])", "$ must be an object"},
    };
    for (const auto& [json, message] : cases) {
        SCOPED_TRACE(json);
        EXPECT_EQ(decodeFailure<PixelRect>(json), message);
    }
}

} // namespace
} // namespace vorn
