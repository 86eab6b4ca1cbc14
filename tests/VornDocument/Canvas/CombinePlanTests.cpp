#include "VornDocument/Canvas/CombinePlan.hpp"

#include "VornCore/VornError.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace vorn {
namespace {

using Arrangement = CombineLayout::Arrangement;
using Alignment = CombineLayout::Alignment;
using Source = CombinePlan::Source;

Source source(std::int64_t width, std::int64_t height, double scale = 1, bool hasLabel = false) {
    return Source{.pixelSize = {width, height}, .scale = scale, .hasLabel = hasLabel};
}

std::vector<PixelRect> rects(const CombinePlan& plan) {
    std::vector<PixelRect> out;
    for (const auto& pane : plan.panes) out.push_back(pane.rect);
    return out;
}

std::string failureOf(const std::vector<Source>& sources, const CombineLayout& layout) {
    try {
        CombinePlan::make(sources, layout);
    } catch (const VornError& error) {
        EXPECT_EQ(error.code(), VornError::Code::invalidArgument);
        return error.message();
    }
    return "planned without an error";
}

TEST(CombinePlanTest, EnlargesLowerScalesToTheHighest) {
    const auto plan =
        CombinePlan::make({source(800, 600, 2), source(400, 300, 1)}, CombineLayout());
    EXPECT_EQ(rects(plan), (std::vector<PixelRect>{{32, 32, 800, 600}, {864, 32, 800, 600}}));
    EXPECT_EQ(plan.pixelSize, (PixelSize{1696, 664}));
    EXPECT_EQ(plan.naturalPixelSize, plan.pixelSize);
    EXPECT_EQ(plan.scale, 2);
    EXPECT_EQ(plan.fitFactor, 1);
    EXPECT_FALSE(plan.panes[0].enlarged);
    EXPECT_TRUE(plan.panes[1].enlarged);
    EXPECT_EQ(plan.enlargedCount(), 1U);
    EXPECT_FALSE(plan.panes[0].labelRect.has_value());
}

TEST(CombinePlanTest, ReservesALabelBandAboveEveryRowOnceOnePaneHasALabel) {
    const auto plan = CombinePlan::make({source(800, 600, 2, true), source(400, 300, 1)},
                                        CombineLayout({.showsLabels = true}));
    EXPECT_EQ(rects(plan), (std::vector<PixelRect>{{32, 92, 800, 600}, {864, 92, 800, 600}}));
    EXPECT_EQ(plan.panes[0].labelRect, (PixelRect{32, 32, 800, 60}));
    EXPECT_EQ(plan.panes[1].labelRect, (PixelRect{864, 32, 800, 60}));
    EXPECT_EQ(plan.pixelSize, (PixelSize{1696, 724}));

    // Hidden labels or no labelled pane: no band.
    EXPECT_EQ(
        CombinePlan::make({source(800, 600, 2, true), source(400, 300)}, CombineLayout()).pixelSize,
        (PixelSize{1696, 664}));
    EXPECT_EQ(CombinePlan::make({source(800, 600, 2), source(400, 300)},
                                CombineLayout({.showsLabels = true}))
                  .pixelSize,
              (PixelSize{1696, 664}));
}

TEST(CombinePlanTest, PutsTheBandDirectlyAboveAPaneAlignedLowerInItsRow) {
    const auto plan =
        CombinePlan::make({source(100, 100, 1, true), source(100, 50)},
                          CombineLayout({.alignment = Alignment::end, .showsLabels = true}));
    EXPECT_EQ(plan.panes[1].rect, (PixelRect{132, 96, 100, 50}));
    EXPECT_EQ(plan.panes[1].labelRect, (PixelRect{132, 66, 100, 30}));
}

TEST(CombinePlanTest, ShrinksToTheMaximumSide) {
    const auto plan =
        CombinePlan::make({source(800, 600, 2), source(400, 300, 1)}, CombineLayout(), 1000);
    EXPECT_EQ(plan.pixelSize, (PixelSize{999, 391}));
    EXPECT_EQ(rects(plan), (std::vector<PixelRect>{{19, 19, 471, 353}, {509, 19, 471, 353}}));
    EXPECT_EQ(plan.naturalPixelSize, (PixelSize{1696, 664}));
    EXPECT_DOUBLE_EQ(plan.fitFactor, 1000.0 / 1696 * 0.999);
    EXPECT_NEAR(plan.scale, 1.178, 0.001);
    EXPECT_EQ(plan.enlargedCount(), 1U);
}

TEST(CombinePlanTest, ClampsTheMaximumSide) {
    const std::vector<Source> two{source(800, 600), source(400, 300)};
    // Natural size 1248x632.
    struct Case {
        std::optional<std::int64_t> maxSide;
        std::int64_t expectedLonger;
    };
    const Case cases[] = {{10, 16},     {-5, 16}, {1248, 1248}, {1247, 1247}, {std::nullopt, 1248},
                          {40000, 1248}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.maxSide ? std::to_string(*c.maxSide) : "none");
        const auto plan = CombinePlan::make(two, CombineLayout(), c.maxSide);
        EXPECT_LE(plan.pixelSize.maxDimension(), c.expectedLonger);
        EXPECT_GE(plan.pixelSize.maxDimension(), c.expectedLonger - 2);
        EXPECT_EQ(plan.naturalPixelSize, (PixelSize{1248, 632}));
    }
    EXPECT_EQ(CombinePlan::make(two, CombineLayout(), 1248).fitFactor, 1);

    // 40000 behaves as 32000.
    const std::vector<Source> wide{source(20000, 10), source(20000, 10)};
    EXPECT_EQ(CombinePlan::make(wide, CombineLayout(), 40000).pixelSize.maxDimension(),
              CombinePlan::make(wide, CombineLayout()).pixelSize.maxDimension());
    EXPECT_LE(CombinePlan::make(wide, CombineLayout()).pixelSize.maxDimension(), 32000);
}

TEST(CombinePlanTest, AlignsPanesInTheirCells) {
    const std::pair<Alignment, PixelRect> cases[] = {
        {Alignment::center, {216, 532, 600, 400}},
        {Alignment::end, {416, 532, 600, 400}},
        {Alignment::start, {16, 532, 600, 400}},
    };
    for (const auto& [alignment, second] : cases) {
        const auto plan = CombinePlan::make(
            {source(1000, 500), source(600, 400)},
            CombineLayout({.arrangement = Arrangement::vertical, .alignment = alignment}));
        EXPECT_EQ(plan.pixelSize, (PixelSize{1032, 948}));
        EXPECT_EQ(plan.panes[0].rect, (PixelRect{16, 16, 1000, 500}));
        EXPECT_EQ(plan.panes[1].rect, second);
    }
    // An odd difference leaves the extra pixel on the far side.
    const auto odd = CombinePlan::make({source(101, 10), source(100, 10)},
                                       CombineLayout({.arrangement = Arrangement::vertical}));
    EXPECT_EQ(odd.panes[1].rect.x, 16);
}

TEST(CombinePlanTest, MatchesSizesByScalingDown) {
    const std::vector<Source> sources{source(800, 600), source(400, 300)};
    for (const auto& layout : {CombineLayout({.match = CombineLayout::Match::height}),
                               CombineLayout({.arrangement = Arrangement::beforeAfter})}) {
        const auto plan = CombinePlan::make(sources, layout);
        EXPECT_EQ(rects(plan), (std::vector<PixelRect>{{16, 16, 400, 300}, {432, 16, 400, 300}}));
        EXPECT_EQ(plan.pixelSize, (PixelSize{848, 332}));
        EXPECT_EQ(plan.enlargedCount(), 0U);
    }
    const auto byWidth = CombinePlan::make({source(300, 100), source(600, 401)},
                                           CombineLayout({.match = CombineLayout::Match::width}));
    EXPECT_EQ(byWidth.panes[1].rect.width, 300);
    EXPECT_EQ(byWidth.panes[1].rect.height, 201); // 200.5 rounds away from zero
}

TEST(CombinePlanTest, FillsGridsRowByRow) {
    const std::vector<Source> five(5, source(100, 100));
    const auto grid = CombinePlan::make(five, CombineLayout({.arrangement = Arrangement::grid}));
    EXPECT_EQ(grid.panes[1].rect, (PixelRect{132, 16, 100, 100}));
    EXPECT_EQ(grid.panes[4].rect, (PixelRect{16, 248, 100, 100}));
    EXPECT_EQ(grid.pixelSize, (PixelSize{248, 364}));

    const std::vector<Source> three(3, source(100, 100));
    const auto wide =
        CombinePlan::make(three, CombineLayout({.arrangement = Arrangement::grid, .columns = 4}));
    EXPECT_EQ(wide.pixelSize, (PixelSize{364, 132}));
}

TEST(CombinePlanTest, CountsUnusableScalesAsOne) {
    for (const double scale : {0.0, -2.0, std::nan(""), std::numeric_limits<double>::infinity()}) {
        SCOPED_TRACE(scale);
        const auto plan =
            CombinePlan::make({source(100, 100, scale), source(100, 100, 1)}, CombineLayout());
        EXPECT_EQ(plan.panes[0].rect.width, 100);
        EXPECT_EQ(plan.scale, 1);
        EXPECT_EQ(plan.enlargedCount(), 0U);
    }
    const auto half =
        CombinePlan::make({source(100, 50, 0.5), source(100, 100, 1)}, CombineLayout());
    EXPECT_EQ(half.panes[0].rect, (PixelRect{16, 16, 200, 100}));
    EXPECT_TRUE(half.panes[0].enlarged);
    EXPECT_EQ(half.scale, 1);
}

TEST(CombinePlanTest, RefusesBadInputsLayoutErrorsFirst) {
    const CombineLayout layout;
    EXPECT_EQ(failureOf({source(0, 10), source(10, 10)}, layout),
              "every image must be at least 1x1 pixels");
    EXPECT_EQ(failureOf({source(10, 10), source(10, -1)}, layout),
              "every image must be at least 1x1 pixels");
    EXPECT_EQ(failureOf({source(0, 10)}, layout), "combine needs two or more images");
    EXPECT_EQ(failureOf({}, layout), "combine needs two or more images");
    EXPECT_EQ(failureOf({source(10, 10), source(10, 10)}, CombineLayout({.gap = 100})),
              "gap must be 0...64 points");
    EXPECT_EQ(failureOf(std::vector<Source>(25, source(10, 10)), layout),
              "combine takes at most 24 images");
}

TEST(CombinePlanTest, RefusesSizesTheArithmeticCannotHold) {
    const std::string message =
        "the images' sizes and scales make a combined image too large to lay out";
    EXPECT_EQ(failureOf({source(100, 100, 1e-300), source(100, 100, 1)}, CombineLayout()), message);
    EXPECT_EQ(failureOf({source(100, 100, 1e300), source(100, 100, 1e300)}, CombineLayout()),
              message);
    const std::int64_t huge = std::numeric_limits<std::int64_t>::max();
    EXPECT_EQ(failureOf({source(huge, huge), source(huge, huge)}, CombineLayout()), message);
}

TEST(CombinePlanTest, StopsFittingAtTheSmallestFactor) {
    // Every pane keeps at least one pixel, so 24 panes in a row never fit 16 pixels.
    const std::vector<Source> many(24, source(1000, 1000, 1, true));
    const auto plan = CombinePlan::make(many, CombineLayout({.showsLabels = true}), 16);
    EXPECT_LE(plan.fitFactor, 0.0001);
    EXPECT_GT(plan.fitFactor, 0.0001 * 0.999 * 0.999);
    EXPECT_GT(plan.pixelSize.maxDimension(), 16);
    for (const auto& pane : plan.panes) {
        EXPECT_GE(pane.rect.width, 1);
        EXPECT_EQ(pane.labelRect->height, 1);
    }
}

TEST(CombinePlanTest, JudgesLargeOnTheNaturalSize) {
    // Natural longer side: padding 16 on both sides, gap 16 between the two panes.
    const auto large =
        CombinePlan::make({source(7977, 10), source(7976, 10)}, CombineLayout(), 8000);
    EXPECT_EQ(large.naturalPixelSize.width, 16001);
    EXPECT_LE(large.pixelSize.width, 8000);
    EXPECT_TRUE(large.isLarge());
    const auto limit =
        CombinePlan::make({source(7976, 10), source(7976, 10)}, CombineLayout(), 8000);
    EXPECT_EQ(limit.naturalPixelSize.width, 16000);
    EXPECT_FALSE(limit.isLarge());
}

} // namespace
} // namespace vorn
