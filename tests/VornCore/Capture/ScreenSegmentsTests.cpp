#include "VornCore/Capture/ScreenSegments.hpp"

#include "Support/ValueSemantics.hpp"
#include "VornCore/DecodeFailure.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>

namespace vorn {
namespace {

using Band = ScreenSegments::Band;
using Bands = std::vector<Band>;

constexpr double scale = 2;

struct MappingCase {
    const char* name;
    Bands bands;
    double from;
    double to;
};

TEST(ScreenSegmentsTest, MapsPixelsToScreen) {
    const Bands one{{0, 1000, 0, 100}};
    const Bands two{{0, 600, 0, 100}, {600, 1400, 200, 400}};
    const Bands pixelGap{{0, 600, 0, 100}, {700, 1400, 0, 400}};
    const MappingCase cases[] = {
        {"inside the only band", one, 500, 350},
        {"before the first band", one, -10, 95},
        {"past the only band", one, 1000, 600},
        {"inside the second band", two, 700, 450},
        {"at the seam", two, 600, 400},
        {"past the last band", two, 1500, 850},
        {"in a pixel gap, through the last band", pixelGap, 650, 375},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ScreenSegments::screen(c.from, c.bands, scale), c.to);
    }
}

TEST(ScreenSegmentsTest, MapsScreenToPixels) {
    const Bands one{{0, 1000, 0, 100}};
    const Bands two{{0, 600, 0, 100}, {600, 1400, 200, 400}};
    const Bands screenGap{{0, 600, 0, 100}, {600, 1400, 200, 500}};
    const MappingCase cases[] = {
        {"inside the only band", one, 350, 500},
        {"before the first band", one, 50, -100},
        {"inside the second band", two, 450, 700},
        {"past the last band", two, 900, 1600},
        {"in a screen gap, pinned to the next band", screenGap, 450, 600},
        {"at the start of the gap", screenGap, 400, 600},
        {"at the second band's start", screenGap, 500, 600},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ScreenSegments::pixel(c.from, c.bands, scale), c.to);
    }
}

TEST(ScreenSegmentsTest, MappingsInvertEachOtherWithinABand) {
    const Bands bands{{0, 600, 0, 100}, {600, 1400, 200, 400}};
    for (const double pixel : {0.0, 123.5, 599.0, 600.0, 1000.25, 1399.0}) {
        SCOPED_TRACE(pixel);
        const auto screen = ScreenSegments::screen(pixel, bands, scale);
        ASSERT_TRUE(screen.has_value());
        EXPECT_DOUBLE_EQ(*ScreenSegments::pixel(*screen, bands, scale), pixel);
    }
}

TEST(ScreenSegmentsTest, NoBandsGiveNoValueAndNaNGivesNoCrash) {
    EXPECT_FALSE(ScreenSegments::screen(5, {}, scale).has_value());
    EXPECT_FALSE(ScreenSegments::pixel(5, {}, scale).has_value());
    const Bands two{{0, 600, 0, 100}, {600, 1400, 200, 400}};
    EXPECT_TRUE(std::isnan(*ScreenSegments::screen(NAN, two, scale)));
    EXPECT_TRUE(std::isnan(*ScreenSegments::pixel(NAN, two, scale)));
}

TEST(ScreenSegmentsTest, OverlappingBandsResolveInListOrder) {
    const Bands overlapping{{0, 1000, 0, 100}, {500, 1500, 0, 900}};
    EXPECT_EQ(ScreenSegments::screen(700, overlapping, scale), 450);
}

TEST(ScreenSegmentsTest, SeamsNeedMoreThanOneBandOnAnAxis) {
    const Band band{0, 10, 0, 0};
    EXPECT_FALSE((ScreenSegments{}).hasSeams());
    EXPECT_FALSE((ScreenSegments{{band}, {band}}).hasSeams());
    EXPECT_TRUE((ScreenSegments{{band, band}, {band}}).hasSeams());
    EXPECT_TRUE((ScreenSegments{{}, {band, band}}).hasSeams());
    EXPECT_EQ(band.length(), 10);
}

TEST(ScreenSegmentsTest, ScalingAndResamplingKeepScreenCoordinates) {
    EXPECT_EQ(ScreenSegments::scaled({{10, 20, 30, 40}}, 0.5), (Bands{{5, 10, 15, 40}}));
    EXPECT_TRUE(ScreenSegments::scaled({}, 3).empty());

    const ScreenSegments segments{{{0, 1000, 0, 100}, {1000, 2000, 400, 700}},
                                  {{0, 1000, 20, -50}}};
    EXPECT_EQ(segments.resampled({1000, 2000}, {500, 1000}),
              (ScreenSegments{{{0, 500, 0, 100}, {500, 1000, 200, 700}}, {{0, 500, 10, -50}}}));
    // Each axis gets its own factor.
    EXPECT_EQ(segments.resampled({1000, 2000}, {2000, 1000}).columns, (Bands{{0, 2000, 40, -50}}));
    EXPECT_EQ(segments.resampled({0, 2000}, {500, 1000}), segments);
    EXPECT_EQ(segments.resampled({1000, -1}, {500, 1000}), segments);
    EXPECT_EQ(segments.resampled({1000, 2000}, {0, 1000}).columns, (Bands{{0, 0, 0, -50}}));
}

// The same bands on the other axis are other segments.
struct ScreenSegmentsSamples {
    using Value = ScreenSegments;
    static std::vector<ScreenSegments> distinct() {
        const Band band{0, 10, 0, 5};
        return {{{band}, {}}, {{}, {band}}, {{band, band}, {}}};
    }
};
INSTANTIATE_TYPED_TEST_SUITE_P(ScreenSegments, ValueSemanticsTest, ScreenSegmentsSamples);

TEST(ScreenSegmentsTest, RoundTripsThroughJSONAndRejectsMalformedInput) {
    const ScreenSegments segments{{{0, 600, 0, 100}, {600, 1400, 12.5, 400}}, {}};
    EXPECT_EQ(segments.toJSON(), nlohmann::ordered_json::parse(R"({"rows":[
        {"start":0,"end":600,"sourceStart":0,"screenStart":100},
        {"start":600,"end":1400,"sourceStart":12.5,"screenStart":400}],"columns":[]})"));
    EXPECT_EQ(roundTrip(segments), segments);

    const std::pair<const char*, const char*> cases[] = {
        {R"({"rows":[]})", "$.columns is missing"},
        {R"({"rows":{},"columns":[]})", "$.rows must be an array"},
        {R"({"rows":[],"columns":[{"start":0,"end":1,"screenStart":0}]})",
         "$.columns[0].sourceStart is missing"},
        {R"({"rows":[{"start":0,"end":"1","sourceStart":0,"screenStart":0}],"columns":[]})",
         "$.rows[0].end must be a number"},
        {R"({"rows":[null],"columns":[]})", "$.rows[0] must be an object"},
    };
    for (const auto& [json, message] : cases) {
        SCOPED_TRACE(json);
        EXPECT_EQ(decodeFailure<ScreenSegments>(json), message);
    }
}

} // namespace
} // namespace vorn
