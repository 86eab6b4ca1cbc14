#include "VornCore/Capture/DisplayLayout.hpp"

#include "Support/ValueSemantics.hpp"
#include "VornCore/DecodeFailure.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>

namespace vorn {
namespace {

DisplayInfo displayWith(std::uint32_t id, ScreenRect frame, bool isPrimary = false,
                        double scale = 2) {
    return {.id = id,
            .name = "Display " + std::to_string(id),
            .frame = frame,
            .scale = scale,
            .isPrimary = isPrimary};
}

// A 1440 × 900 primary with a 1920 × 1080 display to its right.
const DisplayInfo laptop = displayWith(1, {0, 0, 1440, 900}, true);
const DisplayInfo monitor = displayWith(2, {1440, 0, 1920, 1080});

std::optional<std::uint32_t> idOf(const std::optional<DisplayInfo>& display) {
    if (!display) return std::nullopt;
    return display->id;
}

TEST(DisplayLayoutTest, EmptyLayoutFindsNothing) {
    const DisplayLayout empty;
    EXPECT_FALSE(empty.primary());
    EXPECT_EQ(empty.primaryDisplayHeight(), 0);
    EXPECT_FALSE(empty.bounds());
    EXPECT_FALSE(empty.display(1));
    EXPECT_FALSE(empty.display(ScreenPoint{0, 0}));
    EXPECT_FALSE(empty.nearestDisplay({0, 0}));
    EXPECT_TRUE(empty.intersections({0, 0, 10, 10}).empty());
    EXPECT_FALSE(empty.dominantDisplay({0, 0, 10, 10}));
    EXPECT_EQ(empty.appKitFrame(laptop), (ScreenRect{0, -900, 1440, 900}));
}

TEST(DisplayLayoutTest, PrimaryFallsBackToTheOriginThenToTheFirstDisplay) {
    struct Case {
        const char* name;
        std::vector<DisplayInfo> displays;
        std::uint32_t primary;
    };
    const Case cases[] = {
        {"flagged", {displayWith(5, {-100, 0, 10, 10}), displayWith(6, {0, 0, 10, 10}, true)}, 6},
        {"two flagged",
         {displayWith(7, {0, 0, 10, 10}, true), displayWith(3, {9, 0, 1, 1}, true)},
         7},
        {"at the origin", {displayWith(5, {-100, 0, 10, 10}), displayWith(6, {0, 0, 10, 10})}, 6},
        {"first", {displayWith(5, {-100, 0, 10, 10}), displayWith(6, {10, 0, 10, 10})}, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(idOf(DisplayLayout{c.displays}.primary()), c.primary);
    }
}

TEST(DisplayLayoutTest, PrimaryHeightBoundsAndAppKitFrames) {
    const DisplayLayout layout{{laptop, displayWith(2, {1440, -180, 1920, 1080})}};
    EXPECT_EQ(layout.primaryDisplayHeight(), 900);
    EXPECT_EQ(layout.bounds(), (ScreenRect{0, -180, 3360, 1080}));
    EXPECT_EQ(layout.appKitFrame(layout.displays[1]), (ScreenRect{1440, 0, 1920, 1080}));
    EXPECT_EQ(layout.appKitFrame(laptop), (ScreenRect{0, 0, 1440, 900}));
    // A frame stored with negative sizes counts as its standardised area.
    const DisplayLayout flipped{{displayWith(1, {1440, 900, -1440, -900}, true)}};
    EXPECT_EQ(flipped.primaryDisplayHeight(), 900);
    EXPECT_EQ(flipped.bounds(), (ScreenRect{0, 0, 1440, 900}));
}

TEST(DisplayLayoutTest, FindsDisplaysByIdAndByPoint) {
    const DisplayLayout layout{{laptop, monitor, displayWith(2, {0, 0, 1, 1})}};
    EXPECT_EQ(layout.display(2), monitor);
    EXPECT_FALSE(layout.display(9));

    struct Case {
        ScreenPoint point;
        std::optional<std::uint32_t> holder;
        std::uint32_t nearest;
    };
    const DisplayLayout pair{{laptop, monitor}};
    const Case cases[] = {
        {{1440, 100}, 2, 1},   // on the shared edge: the right-hand display holds it
        {{1439.5, 100}, 1, 1}, //
        {{5000, 100}, std::nullopt, 2},
        {{-10, -10}, std::nullopt, 1},
        {{1440, 950}, 2, 2},             // below the laptop, inside the taller monitor
        {{3360, 1080}, std::nullopt, 2}, // the far corner is outside yet at distance 0
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.point.x << "," << c.point.y);
        EXPECT_EQ(idOf(pair.display(c.point)), c.holder);
        EXPECT_EQ(idOf(pair.nearestDisplay(c.point)), c.nearest);
    }
}

TEST(DisplayLayoutTest, NearestPrefersTheSmallerSquaredDistance) {
    const DisplayLayout layout{
        {displayWith(1, {0, 0, 100, 100}), displayWith(2, {0, 200, 100, 100})}};
    EXPECT_EQ(idOf(layout.nearestDisplay({50, 149})), 1U);
    EXPECT_EQ(idOf(layout.nearestDisplay({50, 151})), 2U);
    // Equal distances: the lower id wins, whatever the list order.
    EXPECT_EQ(idOf(layout.nearestDisplay({50, 150})), 1U);
    const DisplayLayout reversed{{layout.displays[1], layout.displays[0]}};
    EXPECT_EQ(idOf(reversed.nearestDisplay({50, 150})), 1U);
    // A broken frame neither wins nor blocks the others.
    const DisplayLayout broken{
        {displayWith(1, {NAN, 0, 10, 10}), displayWith(2, {500, 0, 10, 10})}};
    EXPECT_EQ(idOf(broken.nearestDisplay({400, 5})), 2U);
}

TEST(DisplayLayoutTest, IntersectionsPutTheLargestOverlapFirst) {
    const DisplayLayout layout{{laptop, monitor}};
    EXPECT_EQ(layout.intersections({1400, 100, 100, 100}),
              (std::vector<DisplayLayout::Intersection>{{monitor, {1440, 100, 60, 100}},
                                                        {laptop, {1400, 100, 40, 100}}}));
    EXPECT_EQ(idOf(layout.dominantDisplay({1400, 100, 100, 100})), 2U);
    // Equal areas: the primary display first.
    const auto even = layout.intersections({1390, 100, 100, 100});
    ASSERT_EQ(even.size(), 2U);
    EXPECT_EQ(even[0].display, laptop);
    EXPECT_EQ(idOf(layout.dominantDisplay({1390, 100, 100, 100})), 1U);
    // Touching is not overlapping.
    EXPECT_TRUE(layout.intersections({-100, 0, 100, 100}).empty());
}

TEST(DisplayLayoutTest, DominantDisplayFallsBackToTheCentre) {
    const DisplayLayout layout{{laptop, monitor}};
    EXPECT_EQ(idOf(layout.dominantDisplay({5000, 5000, 10, 10})), 2U); // off-screen
    EXPECT_EQ(idOf(layout.dominantDisplay({-500, -500, 10, 10})), 1U);
    EXPECT_EQ(idOf(layout.dominantDisplay({100, 100, 0, 50})), 1U); // zero width on the laptop
    EXPECT_EQ(idOf(layout.dominantDisplay({1500, 100, 0, 50})), 2U);
    EXPECT_EQ(idOf(layout.dominantDisplay({1500, 150, 0, -50})), 2U);
}

TEST(DisplayLayoutTest, MirroredDisplaysResolveToTheLowerIdInAnyOrder) {
    const DisplayInfo high = displayWith(9, {0, 0, 1920, 1080});
    const DisplayInfo low = displayWith(4, {0, 0, 1920, 1080});
    for (const DisplayLayout& layout : {DisplayLayout{{high, low}}, DisplayLayout{{low, high}}}) {
        EXPECT_EQ(idOf(layout.display(ScreenPoint{10, 10})), 4U);
        EXPECT_EQ(idOf(layout.nearestDisplay({10, 10})), 4U);
        EXPECT_EQ(layout.intersections({0, 0, 10, 10}).front().display, low);
        EXPECT_EQ(idOf(layout.dominantDisplay({0, 0, 10, 10})), 4U);
    }
    // Ids compare unsigned: 4294967295 is the highest, not -1.
    const DisplayInfo top = displayWith(4294967295U, {0, 0, 1920, 1080});
    EXPECT_EQ(idOf(DisplayLayout{{top, low}}.display(ScreenPoint{1, 1})), 4U);
    // A primary display beats a lower id.
    const DisplayInfo primaryHigh = displayWith(9, {0, 0, 1920, 1080}, true);
    EXPECT_EQ(idOf(DisplayLayout{{low, primaryHigh}}.display(ScreenPoint{1, 1})), 9U);
}

TEST(DisplayLayoutTest, PixelSizeRoundsHalfAwayFromZero) {
    struct Case {
        ScreenRect frame;
        double scale;
        PixelSize size;
    };
    constexpr double infinity = std::numeric_limits<double>::infinity();
    const Case cases[] = {
        {{0, 0, 1512, 982}, 2, {3024, 1964}},
        {{0, 0, 100.25, 100.2}, 2, {201, 200}},
        {{0, 0, -100.25, 10}, 1.5, {150, 15}},
        {{0, 0, NAN, 10}, 1, {0, 10}},
        {{0, 0, 10, 10},
         infinity,
         {std::numeric_limits<std::int64_t>::max(), std::numeric_limits<std::int64_t>::max()}},
        {{0, 0, 10, 10}, -1, {-10, -10}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.frame.width << " at " << c.scale);
        EXPECT_EQ(displayWith(1, c.frame, false, c.scale).pixelSize(), c.size);
    }
}

TEST(DisplayLayoutTest, RoundTripsThroughJSONAndRejectsMalformedInput) {
    const DisplayLayout layout{{laptop, monitor}};
    const auto json = layout.toJSON();
    EXPECT_EQ(json.size(), 1U);
    EXPECT_EQ(json["displays"], nlohmann::ordered_json::array({laptop.toJSON(), monitor.toJSON()}));
    EXPECT_EQ(roundTrip(layout), layout);
    EXPECT_EQ(roundTrip(DisplayLayout{}), DisplayLayout{});

    const std::pair<const char*, const char*> cases[] = {
        {R"({})", "$.displays is missing"},
        {R"({"displays":{}})", "$.displays must be an array"},
        {R"({"displays":[{"id":1,"name":"A","frame":{"x":0,"y":0,"width":1,"height":1},
             "scale":1}]})",
         "$.displays[0].isPrimary is missing"},
    };
    for (const auto& [text, message] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(decodeFailure<DisplayLayout>(text), message);
    }
}

// The hash follows the ordered list.
struct DisplayLayoutSamples {
    using Value = DisplayLayout;
    static std::vector<DisplayLayout> distinct() {
        return {DisplayLayout{{laptop, monitor}}, DisplayLayout{{monitor, laptop}},
                DisplayLayout{}};
    }
};
INSTANTIATE_TYPED_TEST_SUITE_P(DisplayLayout, ValueSemanticsTest, DisplayLayoutSamples);

} // namespace
} // namespace vorn
