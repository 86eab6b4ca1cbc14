#include "VornDocument/Markup/AnchorEdge.hpp"

#include "VornDocument/Markup/MarkupCoding.hpp"

#include <gtest/gtest.h>

#include <limits>

namespace vorn {
namespace {

TEST(AnchorEdgeTest, EachEdgeTakesItsPointOfTheFrame) {
    const PixelRect frame{10, 20, 100, 40};
    const struct {
        AnchorEdge edge;
        PixelPoint point;
    } cases[] = {
        {AnchorEdge::center, {60, 40}},       {AnchorEdge::left, {10, 40}},
        {AnchorEdge::right, {110, 40}},       {AnchorEdge::top, {60, 20}},
        {AnchorEdge::bottom, {60, 60}},       {AnchorEdge::topLeft, {10, 20}},
        {AnchorEdge::topRight, {110, 20}},    {AnchorEdge::bottomLeft, {10, 60}},
        {AnchorEdge::bottomRight, {110, 60}}, {AnchorEdge::automatic, {60, 40}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.edge.rawValue());
        EXPECT_EQ(c.edge.point(frame), c.point);
    }
}

TEST(AnchorEdgeTest, AutomaticPointFacesTheTargetAndStopsAtTheMidpoint) {
    constexpr double infinity = std::numeric_limits<double>::infinity();
    const struct {
        PixelRect frame;
        PixelRect target;
        double gap;
        PixelPoint point;
    } cases[] = {
        // Apart horizontally: the middle of the vertical overlap on the facing side.
        {{0, 0, 100, 50}, {300, 10, 20, 20}, 8, {108, 20}},
        {{300, 10, 20, 20}, {0, 0, 100, 50}, 8, {292, 20}},
        // Apart vertically, below and above.
        {{0, 0, 100, 50}, {40, 80, 100, 10}, 4, {70, 54}},
        {{0, 100, 100, 50}, {40, 0, 100, 10}, 4, {70, 96}},
        // Apart both ways: from the nearest corner toward the target's, at most halfway.
        {{0, 0, 10, 10}, {20, 20, 10, 10}, 100, {15, 15}},
        // Negative sizes are read as the same area.
        {{10, 10, -10, -10}, {30, 30, -10, -10}, 100, {15, 15}},
        // Touching edges count as apart, with nothing to move across.
        {{0, 0, 10, 10}, {10, 0, 10, 10}, 5, {10, 5}},
        // Overlapping both ways: the centre, whatever the gap.
        {{0, 0, 100, 50}, {90, 40, 50, 50}, 8, {50, 25}},
        // A gap that is not a positive finite number leaves the facing point where it is.
        {{0, 0, 100, 50}, {300, 10, 20, 20}, 0, {100, 20}},
        {{0, 0, 100, 50}, {300, 10, 20, 20}, -8, {100, 20}},
        {{0, 0, 100, 50}, {300, 10, 20, 20}, infinity, {100, 20}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.target.x << "," << c.target.y << " gap " << c.gap);
        EXPECT_EQ(AnchorEdge::autoPoint(c.frame, c.target, c.gap), c.point);
    }
}

TEST(AnchorEdgeTest, RawValuesRoundTripInDeclarationOrder) {
    const char* raws[] = {"center",   "left",      "right",       "top",          "bottom",
                          "top-left", "top-right", "bottom-left", "bottom-right", "auto"};
    ASSERT_EQ(AnchorEdge::allCases.size(), std::size(raws));
    for (std::size_t i = 0; i < std::size(raws); ++i) {
        EXPECT_EQ(AnchorEdge::allCases[i].rawValue(), raws[i]);
        EXPECT_EQ(AnchorEdge::fromRawValue(raws[i]), AnchorEdge::allCases[i]);
        expectWrites(AnchorEdge::allCases[i], std::string("\"") + raws[i] + "\"");
    }
    EXPECT_EQ(AnchorEdge::fromRawValue("Top-Left"), std::nullopt);
}

TEST(AnchorEdgeTest, LenientSpellingsCombineIntoCornersAndSides) {
    const struct {
        const char* normalized;
        std::optional<AnchorEdge> edge;
    } cases[] = {
        {"upper-left", AnchorEdge::topLeft},
        {"left-top", AnchorEdge::topLeft},
        {"north-west", AnchorEdge::topLeft},
        {"below-end", AnchorEdge::bottomRight},
        {"centre-left", AnchorEdge::left},
        {"middle", AnchorEdge::center},
        {"left-right", AnchorEdge::right},
        {"top-bottom", AnchorEdge::bottom},
        {"nearest-edge", AnchorEdge::automatic},
        {"facing", AnchorEdge::automatic},
        {"", AnchorEdge::center},
        {"south", AnchorEdge::bottom},
        {"top-corner", std::nullopt},
        {"nearest-top", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.normalized);
        EXPECT_EQ(AnchorEdge::lenientValue(c.normalized), c.edge);
    }
}

TEST(AnchorEdgeTest, StrictReadingTakesRawValuesOnlyAndLenientReadingAnySpelling) {
    const struct {
        const char* json;
        std::optional<AnchorEdge> strict;
        std::optional<AnchorEdge> lenient;
    } cases[] = {
        {R"("top-left")", AnchorEdge::topLeft, AnchorEdge::topLeft},
        {R"("Top-Left")", std::nullopt, AnchorEdge::topLeft},
        {R"("top_left")", std::nullopt, AnchorEdge::topLeft},
        {R"("upper left")", std::nullopt, AnchorEdge::topLeft},
        {R"("northWest")", std::nullopt, AnchorEdge::topLeft},
        {R"("Nearest Edge")", std::nullopt, AnchorEdge::automatic},
        {R"("auto")", AnchorEdge::automatic, AnchorEdge::automatic},
        {R"("")", std::nullopt, AnchorEdge::center},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        for (const bool lenient : {false, true}) {
            const auto expected = lenient ? c.lenient : c.strict;
            if (expected) {
                EXPECT_EQ(decodeMarkup<AnchorEdge>(c.json, lenient), *expected);
            } else {
                EXPECT_EQ(markupFailure<AnchorEdge>(c.json, lenient),
                          std::string("$: ") + c.json +
                              R"( is not a valid edge; use one of "center", "left", "right", )"
                              R"("top", "bottom", "top-left", "top-right", "bottom-left", )"
                              R"("bottom-right", "auto")");
            }
        }
    }
    // An unknown spelling fails alike in both modes.
    EXPECT_EQ(markupFailure<AnchorEdge>(R"("top-corner")", true),
              markupFailure<AnchorEdge>(R"("top-corner")", false));
}

} // namespace
} // namespace vorn
