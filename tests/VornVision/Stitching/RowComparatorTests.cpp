#include "VornVision/Stitching/RowComparator.hpp"

#include <gtest/gtest.h>

namespace vorn {
namespace {

// A plane whose row r holds a ramp offset by r, so that rows differ from each other.
LumaPlane ramp(int width, int height) {
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(width * height));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            bytes[static_cast<std::size_t>(y * width + x)] =
                static_cast<std::uint8_t>((x * 5 + y * 40) % 200);
    return LumaPlane(width, height, std::move(bytes));
}

LumaPlane withRow(const LumaPlane& plane, int row, int firstColumn, int count, int delta) {
    auto bytes = plane.pixels();
    for (int x = firstColumn; x < firstColumn + count; ++x) {
        auto& b = bytes[static_cast<std::size_t>(row * plane.width() + x)];
        b = static_cast<std::uint8_t>(b + delta);
    }
    return LumaPlane(plane.width(), plane.height(), std::move(bytes));
}

TEST(RowComparatorTest, AllowsFourPercentOfComparedSamplesToDiffer) {
    const auto base = ramp(24, 2);
    const RowComparator narrow(base, withRow(base, 0, 0, 1, 13));
    EXPECT_EQ(narrow.matches(0, 0), false);
    EXPECT_EQ(RowComparator(base, withRow(base, 0, 0, 24, 12)).matches(0, 0), true);

    const auto wider = ramp(25, 2);
    // Through a mask-free sample range the comparator's own rule applies: 25 compared, 1 allowed.
    EXPECT_EQ(RowComparator(wider, withRow(wider, 0, 0, 1, 13)).matches(0, 0, PixelRange{0, 25}),
              true);
    EXPECT_EQ(RowComparator(wider, withRow(wider, 0, 0, 2, 13)).matches(0, 0, PixelRange{0, 25}),
              false);
}

TEST(RowComparatorTest, MaskedSamplesAreSkippedAndTooFewGiveNoAnswer) {
    const auto base = ramp(40, 3);
    std::vector<bool> cells(3 * 40, false);
    for (int k = 0; k < 40; ++k) cells[static_cast<std::size_t>(40 + k)] = true; // row 1
    const ScrollMotionMask mask(40, 3, 40, cells);
    const auto changedPlane = withRow(base, 0, 0, 20, 60);
    const RowComparator comparator(base, changedPlane, std::nullopt, mask);
    EXPECT_EQ(comparator.matches(1, 1), std::nullopt);
    EXPECT_EQ(comparator.matches(0, 0), false);
    EXPECT_EQ(comparator.matches(2, 2), true);

    // A mask of another size, or with nothing set, is no mask.
    const ScrollMotionMask empty(40, 3, 40, std::vector<bool>(120, false));
    const ScrollMotionMask otherSize(40, 4, 40, std::vector<bool>(160, true));
    EXPECT_EQ(RowComparator(base, base, empty, otherSize).matches(1, 1), true);
}

TEST(RowComparatorTest, ColumnRangesNarrowOnlyWithSixteenSamples) {
    const auto base = ramp(100, 4);
    const RowComparator narrowed(base, base, std::nullopt, std::nullopt, PixelRange{20, 60});
    EXPECT_EQ(narrowed.active(), (PixelRange{20, 60}));
    EXPECT_EQ(narrowed.pixelColumns(), (PixelRange{20, 60}));
    // Changes outside the band do not count.
    const auto outside = withRow(base, 0, 70, 30, 80);
    EXPECT_EQ(
        RowComparator(base, outside, std::nullopt, std::nullopt, PixelRange{20, 60}).matches(0, 0),
        true);
    EXPECT_NE(narrowed.currentHash(0), base.rowHash()[0]);

    const RowComparator tooNarrow(base, base, std::nullopt, std::nullopt, PixelRange{20, 30});
    EXPECT_EQ(tooNarrow.active(), (PixelRange{0, 100}));
    EXPECT_EQ(tooNarrow.pixelColumns(), (PixelRange{0, 100}));
    EXPECT_EQ(tooNarrow.currentHash(2), base.rowHash()[2]);
}

TEST(RowComparatorTest, FlatRowsAreNotInformative) {
    std::vector<std::uint8_t> bytes(40 * 2, 200);
    for (int x = 0; x < 40; ++x)
        bytes[static_cast<std::size_t>(40 + x)] = static_cast<std::uint8_t>(x * 2);
    const LumaPlane plane(40, 2, bytes);
    const RowComparator comparator(plane, plane);
    EXPECT_FALSE(comparator.currentInformative(0));
    EXPECT_TRUE(comparator.previousInformative(1));
}

} // namespace
} // namespace vorn
