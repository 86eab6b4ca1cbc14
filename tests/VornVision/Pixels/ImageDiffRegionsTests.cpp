#include "VornVision/Pixels/ImageDiffRegions.hpp"

#include <gtest/gtest.h>

namespace vorn {
namespace {

using ImageDiffRegions::Box;
using ImageDiffRegions::Component;

ImageDiffOptions grouping(int cellSize, int minChangedPerCell, double mergeGap = 0,
                          double minRegion = 0) {
    return {.tolerance = 0,
            .compareOn = ImageDiffOptions::CompareOn::color,
            .cellSize = cellSize,
            .minChangedPerCell = minChangedPerCell,
            .mergeGap = mergeGap,
            .minRegion = minRegion,
            .maxRegions = 100,
            .neighborhood = 0};
}

// A change map with the given pixels set to their values.
struct Changes {
    ChangeBitmap bitmap;

    Changes(std::int64_t width, std::int64_t height)
        : bitmap{width, height,
                 std::vector<std::uint8_t>(static_cast<std::size_t>(width * height))} {}
    Changes& set(std::int64_t x, std::int64_t y, std::uint8_t value = 1) {
        bitmap.bits[static_cast<std::size_t>(y * bitmap.width + x)] = value;
        return *this;
    }
    Changes& block(std::int64_t x, std::int64_t y, std::int64_t width, std::int64_t height) {
        for (std::int64_t row = y; row < y + height; ++row)
            for (std::int64_t column = x; column < x + width; ++column) set(column, row);
        return *this;
    }
};

std::vector<PixelRect> rects(const std::vector<ImageDiffRegion>& regions) {
    std::vector<PixelRect> out;
    for (const auto& region : regions) out.push_back(region.rect);
    return out;
}

TEST(ImageDiffRegionsTest, GroupsHotCellsIntoTightBoxes) {
    const struct {
        const char* name;
        Changes changes;
        ImageDiffOptions options;
        std::vector<PixelRect> regions;
    } cases[] = {
        {"nothing changed", Changes(8, 8), grouping(4, 1), {}},
        {"map without columns", Changes(0, 8), grouping(4, 1), {}},
        {"two pixels in a cell of three", Changes(8, 8).set(1, 1).set(2, 2), grouping(4, 3), {}},
        {"three pixels in a cell of three",
         Changes(8, 8).set(1, 1).set(2, 2).set(3, 1),
         grouping(4, 3),
         {{1, 1, 3, 2}}},
        {"cells touching at a corner",
         Changes(8, 8).set(3, 3).set(4, 4),
         grouping(4, 1),
         {{3, 3, 2, 2}}},
        {"eight columns apart merge at gap 8",
         Changes(40, 4).block(0, 0, 2, 2).block(10, 0, 2, 2),
         grouping(1, 1, 8),
         {{0, 0, 12, 2}}},
        {"nine columns apart stay apart at gap 8",
         Changes(40, 4).block(0, 0, 2, 2).block(11, 0, 2, 2),
         grouping(1, 1, 8),
         {{0, 0, 2, 2}, {11, 0, 2, 2}}},
        {"gap 0 merges only touching boxes",
         Changes(40, 4).block(0, 0, 2, 2).block(2, 2, 2, 2).block(6, 0, 2, 2),
         grouping(2, 1, 0),
         {{0, 0, 4, 4}, {6, 0, 2, 2}}},
        {"a 3 x 20 group reaches minRegion 6, a 5 x 5 group does not",
         Changes(40, 40).block(0, 0, 3, 20).block(30, 30, 5, 5),
         grouping(1, 1, 0, 6),
         {{0, 0, 3, 20}}},
        {"partial cells at the edge", Changes(10, 10).set(9, 9), grouping(4, 1), {{9, 9, 1, 1}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(rects(ImageDiffRegions::regions(c.changes.bitmap, c.options)), c.regions);
    }
}

TEST(ImageDiffRegionsTest, MeanDeltaIsRoundedToOneDecimalHalfAwayFromZero) {
    const auto four = ImageDiffRegions::regions(
        Changes(2, 2).set(0, 0, 1).set(1, 0, 2).set(0, 1, 3).set(1, 1, 3).bitmap, grouping(2, 1));
    ASSERT_EQ(four.size(), 1u);
    EXPECT_EQ(four[0].changedPixelCount, 4);
    EXPECT_EQ(four[0].meanDelta, 2.3);
    EXPECT_EQ(four[0].kind, ImageDiffRegion::Kind::changed);
    const auto three = ImageDiffRegions::regions(
        Changes(3, 1).set(0, 0, 1).set(1, 0, 1).set(2, 0, 2).bitmap, grouping(4, 1));
    EXPECT_EQ(three[0].meanDelta, 1.3);
}

TEST(ImageDiffRegionsTest, MergingCascadesWhateverTheOrder) {
    const Component a{{0, 0, 2, 2}, 4, 4};
    const Component b{{6, 0, 8, 2}, 4, 8};
    const Component c{{12, 0, 14, 2}, 4, 12};
    for (const auto& order : {std::vector{a, c, b}, std::vector{c, a, b}, std::vector{a, b, c}}) {
        const auto merged = ImageDiffRegions::merge(order, 4);
        ASSERT_EQ(merged.size(), 1u);
        EXPECT_EQ(merged[0].box, (Box{0, 0, 14, 2}));
        EXPECT_EQ(merged[0].pixels, 12);
        EXPECT_EQ(merged[0].deltaSum, 24);
    }
    EXPECT_EQ(ImageDiffRegions::merge({a, c}, 4).size(), 2u);
}

TEST(ImageDiffRegionsTest, LimitKeepsTheLargestAndOrdersByPosition) {
    std::vector<ImageDiffRegion> regions;
    // Thirty regions in reverse position order; the five smallest are 1 × 1.
    for (int i = 29; i >= 0; --i) {
        const double side = i % 6 == 0 ? 1 : 3;
        regions.push_back({ImageDiffRegion::Kind::changed,
                           {double(i % 5) * 10, double(i / 5) * 10, side, side},
                           1,
                           1});
    }
    const auto limited = ImageDiffRegions::limit(regions, 25);
    EXPECT_EQ(limited.dropped, 5);
    ASSERT_EQ(limited.regions.size(), 25u);
    for (const auto& region : limited.regions) EXPECT_EQ(region.rect.width, 3);
    for (std::size_t i = 1; i < limited.regions.size(); ++i) {
        const auto& previous = limited.regions[i - 1].rect;
        const auto& current = limited.regions[i].rect;
        EXPECT_TRUE(previous.y < current.y || (previous.y == current.y && previous.x < current.x));
    }

    // Equal areas: the topmost, then leftmost, stay.
    const auto tie = ImageDiffRegions::limit({{ImageDiffRegion::Kind::changed, {5, 5, 2, 2}, 1, 1},
                                              {ImageDiffRegion::Kind::changed, {9, 0, 2, 2}, 1, 1},
                                              {ImageDiffRegion::Kind::changed, {1, 0, 2, 2}, 1, 1}},
                                             2);
    EXPECT_EQ(rects(tie.regions), (std::vector<PixelRect>{{1, 0, 2, 2}, {9, 0, 2, 2}}));
    EXPECT_EQ(tie.dropped, 1);

    const auto all = ImageDiffRegions::limit(regions, 100);
    EXPECT_EQ(all.dropped, 0);
    EXPECT_EQ(all.regions.front().rect, (PixelRect{0, 0, 1, 1}));
}

} // namespace
} // namespace vorn
