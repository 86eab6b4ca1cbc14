#include "VornVision/Pixels/ImageDiff.hpp"

#include "VornCore/VornError.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace vorn {
namespace {

using Colour = RGBAImage::Colour;
using Kind = ImageDiffRegion::Kind;

constexpr Colour white{255, 255, 255, 255};
constexpr Colour black{0, 0, 0, 255};

ImageDiffOptions exact() {
    return {.tolerance = 0,
            .compareOn = ImageDiffOptions::CompareOn::color,
            .cellSize = 1,
            .minChangedPerCell = 1,
            .mergeGap = 0,
            .minRegion = 0,
            .maxRegions = 100,
            .neighborhood = 0};
}

ImageDiffResult diff(const RGBAImage& before, const RGBAImage& after,
                     const ImageDiffOptions& options = exact(), const ImageDiffMask& mask = {}) {
    return ImageDiff::compare(before, after, mask, options);
}

std::string refusal(const std::function<void()>& call) {
    try {
        call();
    } catch (const VornError& error) {
        EXPECT_EQ(error.code(), VornError::Code::invalidArgument);
        return error.message();
    }
    return "no error";
}

TEST(ImageDiffTest, OptionsOutOfRangeNameTheFirstBadField) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        std::function<void(ImageDiffOptions&)> change;
        std::string message;
    } cases[] = {
        {[](auto& o) { o.tolerance = 256; }, "tolerance must be between 0 and 255"},
        {[](auto& o) { o.tolerance = -1; }, "tolerance must be between 0 and 255"},
        {[](auto& o) { o.cellSize = 0; }, "cellSize must be between 1 and 64"},
        {[](auto& o) { o.cellSize = 65; }, "cellSize must be between 1 and 64"},
        {[](auto& o) { o.cellSize = 8, o.minChangedPerCell = 65; },
         "minChangedPerCell must be between 1 and cellSize squared"},
        {[](auto& o) { o.minChangedPerCell = 0; },
         "minChangedPerCell must be between 1 and cellSize squared"},
        {[](auto& o) { o.mergeGap = -1; }, "mergeGap must be between 0 and 1000"},
        {[inf](auto& o) { o.mergeGap = inf; }, "mergeGap must be between 0 and 1000"},
        {[](auto& o) { o.mergeGap = 1000.5; }, "mergeGap must be between 0 and 1000"},
        {[nan](auto& o) { o.minRegion = nan; }, "minRegion must be between 0 and 1000"},
        {[](auto& o) { o.maxRegions = 0; }, "maxRegions must be between 1 and 100"},
        {[](auto& o) { o.maxRegions = 101; }, "maxRegions must be between 1 and 100"},
        {[](auto& o) { o.neighborhood = -1; }, "neighborhood must be between 0 and 2"},
        {[](auto& o) { o.neighborhood = 3; }, "neighborhood must be between 0 and 2"},
        // Two faults: the first in the list of checks is named.
        {[](auto& o) { o.neighborhood = 3, o.tolerance = 300; },
         "tolerance must be between 0 and 255"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        auto options = exact();
        c.change(options);
        EXPECT_EQ(refusal([&] { options.validate(); }), c.message);
    }

    auto passing = exact();
    passing.cellSize = 8;
    passing.minChangedPerCell = 64;
    passing.mergeGap = -0.0;
    passing.minRegion = 1000;
    EXPECT_NO_THROW(passing.validate());
}

TEST(ImageDiffTest, OptionsAreCheckedBeforeTheImages) {
    auto options = exact();
    options.maxRegions = 0;
    const RGBAImage empty(0, 0, std::vector<std::uint8_t>{});
    EXPECT_EQ(refusal([&] { diff(empty, empty, options); }),
              "maxRegions must be between 1 and 100");
    EXPECT_EQ(refusal([&] { diff(empty, RGBAImage(2, 2, white)); }),
              "both images need at least one pixel");
    EXPECT_EQ(
        refusal([&] { ImageDiff::compare(platform::Image(), platform::Image(), {}, exact()); }),
        "both images need at least one pixel");
}

TEST(ImageDiffTest, IdenticalPicturesHaveNoChange) {
    const auto result = diff(RGBAImage(6, 4, white), RGBAImage(6, 4, white));
    EXPECT_EQ(result.comparedPixelCount, 24);
    EXPECT_EQ(result.changedPixelCount, 0);
    EXPECT_TRUE(result.regions.empty());
    EXPECT_FALSE(result.changed());
    EXPECT_FALSE(result.sizeChanged());
    EXPECT_EQ(result.score(), 0);
}

TEST(ImageDiffTest, SizeStripsCoverWhatOnlyOnePictureHas) {
    const auto grown = diff(RGBAImage(20, 10, white), RGBAImage(30, 15, white));
    EXPECT_EQ(grown.gridSize, (PixelSize{20, 10}));
    EXPECT_EQ(grown.changedPixelCount, 0);
    EXPECT_TRUE(grown.changed());
    EXPECT_TRUE(grown.sizeChanged());
    EXPECT_EQ(grown.regions, (std::vector<ImageDiffRegion>{{Kind::added, {20, 0, 10, 15}, 0, 0},
                                                           {Kind::added, {0, 10, 20, 5}, 0, 0}}));

    const auto shrunk = diff(RGBAImage(30, 8, white), RGBAImage(20, 10, white));
    EXPECT_EQ(shrunk.regions, (std::vector<ImageDiffRegion>{{Kind::removed, {20, 0, 10, 8}, 0, 0},
                                                            {Kind::added, {0, 8, 20, 2}, 0, 0}}));
}

TEST(ImageDiffTest, AMaskOverTheGridComparesNothing) {
    const ImageDiffMask mask{{{-5, -5, 100, 100}, {0, 0, std::nan(""), 1}}};
    const auto result = diff(RGBAImage(4, 3, white), RGBAImage(5, 3, black), exact(), mask);
    EXPECT_EQ(result.comparedPixelCount, 0);
    EXPECT_EQ(result.ignoredPixelCount, 12);
    EXPECT_EQ(result.changedPixelCount, 0);
    EXPECT_EQ(result.score(), 0);
    ASSERT_EQ(result.regions.size(), 1u);
    EXPECT_EQ(result.regions[0].kind, Kind::added);
}

TEST(ImageDiffTest, MeasuresCompareColourOrLuma) {
    const RGBAImage clear(1, 1, Colour{0, 0, 0, 0});
    const RGBAImage opaque(1, 1, black);
    auto options = exact();
    EXPECT_EQ(diff(clear, opaque, options).bitmap.bits[0], 255);
    options.compareOn = ImageDiffOptions::CompareOn::luma;
    EXPECT_EQ(diff(clear, opaque, options).changedPixelCount, 0);
    // Luma (299 R + 587 G + 114 B) / 1000, truncated: 76 for pure red, 149 for pure green.
    EXPECT_EQ(diff(RGBAImage(1, 1, Colour{255, 0, 0, 255}), RGBAImage(1, 1, Colour{0, 255, 0, 255}),
                   options)
                  .bitmap.bits[0],
              73);
    options.tolerance = 255;
    EXPECT_EQ(diff(RGBAImage(3, 3, white), RGBAImage(3, 3, black), options).changedPixelCount, 0);
}

TEST(ImageDiffTest, TheNeighbourhoodForgivesAOnePixelShift) {
    RGBAImage before(10, 6, white);
    before.fill({0, 0, 5, 6}, Colour{40, 40, 40, 255});
    RGBAImage after(10, 6, white);
    after.fill({0, 0, 6, 6}, Colour{40, 40, 40, 255});
    auto options = exact();
    options.tolerance = 10;
    EXPECT_EQ(diff(before, after, options).changedPixelCount, 6);
    options.neighborhood = 1;
    EXPECT_EQ(diff(before, after, options).changedPixelCount, 0);

    // The byte kept is the smallest difference in the window.
    RGBAImage dim(3, 1, Colour{100, 100, 100, 255});
    dim.fill({0, 0, 1, 1}, Colour{90, 90, 90, 255});
    const auto result = diff(dim, RGBAImage(3, 1, Colour{70, 70, 70, 255}), options);
    EXPECT_EQ(result.bitmap.bits, (std::vector<std::uint8_t>{20, 20, 30}));
}

TEST(ImageDiffTest, ChangedShareOfARectangleUsesItsClippedSpan) {
    RGBAImage after(10, 10, white);
    after.fill({0, 0, 5, 10}, black);
    const auto result = diff(RGBAImage(10, 10, white), after);
    EXPECT_EQ(result.changedFraction({0, 0, 10, 10}), 0.5);
    EXPECT_EQ(result.changedFraction({-10, 0, 15, 10}), 1.0);
    EXPECT_EQ(result.changedFraction({4.5, 4.5, 1, 1}), 0.5); // the four pixels around (5, 5)
    EXPECT_EQ(result.changedFraction({20, 0, 5, 5}), std::nullopt);
    EXPECT_EQ(result.changedFraction({5, 5, -2, 2}), std::nullopt);
    EXPECT_TRUE(result.covers({9, 9, 1, 1}));
    EXPECT_FALSE(result.covers({10, 0, 1, 1}));
    EXPECT_FALSE(result.covers({0, 0, std::numeric_limits<double>::infinity(), 1}));
}

TEST(ImageDiffTest, ScatteredChangesCountWithoutMakingARegion) {
    RGBAImage after(16, 16, white);
    after.fill({1, 1, 1, 1}, black);
    after.fill({12, 9, 1, 1}, black);
    auto options = exact();
    options.cellSize = 8;
    options.minChangedPerCell = 4;
    const auto result = diff(RGBAImage(16, 16, white), after, options);
    EXPECT_EQ(result.changedPixelCount, 2);
    EXPECT_FALSE(result.changed());
    EXPECT_NEAR(result.score(), 2.0 / 256, 1e-12);
}

TEST(ImageDiffTest, BuffersRoundTripThroughImages) {
    RGBAImage buffer(3, 2, Colour{0, 0, 0, 0});
    buffer.fill({1, 0, 1, 2}, Colour{10, 20, 30, 40});
    buffer.fill({2, 1, 1, 1}, white);
    const auto image = buffer.image();
    EXPECT_EQ(RGBAImage::fromImage(image), buffer);
    EXPECT_THROW(RGBAImage(2, 2, std::vector<std::uint8_t>(15)), std::invalid_argument);

    const auto larger = ImageDiff::resample(image, 6, 4);
    ASSERT_TRUE(larger);
    EXPECT_EQ(larger->width(), 6);
    EXPECT_FALSE(ImageDiff::resample(image, 0, 4));
}

} // namespace
} // namespace vorn
