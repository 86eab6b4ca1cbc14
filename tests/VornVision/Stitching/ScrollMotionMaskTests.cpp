#include "VornVision/Stitching/ScrollMotionMask.hpp"

#include "VornVision/Pixels/LumaPlane.hpp"

#include <gtest/gtest.h>

namespace vorn {
namespace {

LumaPlane flat(int width, int height, std::uint8_t value = 100) {
    return LumaPlane(width, height,
                     std::vector<std::uint8_t>(static_cast<std::size_t>(width * height), value));
}

// The plane with `count` samples of row `row` raised by `delta`, from sample `first` on.
LumaPlane changed(const LumaPlane& plane, int row, int first, int count, int delta) {
    auto bytes = plane.pixels();
    for (int k = first; k < first + count; ++k)
        bytes[static_cast<std::size_t>(row * plane.width() + k)] = static_cast<std::uint8_t>(
            bytes[static_cast<std::size_t>(row * plane.width() + k)] + delta);
    return LumaPlane(plane.width(), plane.height(), std::move(bytes));
}

int marked(const ScrollMotionMask& mask) {
    return static_cast<int>(std::count(mask.cells().begin(), mask.cells().end(), true));
}

TEST(ScrollMotionMaskTest, MarksRowsWithMoreThanFourPercentChanged) {
    const auto base = flat(384, 5);
    const struct {
        const char* name;
        int count, delta, marked;
    } cases[] = {
        {"15 samples changed", 15, 40, 0},
        {"16 samples changed, with their neighbours", 16, 40, 3 * 18},
        {"a change of 12 never counts", 100, 12, 0},
        {"a change of 13 does", 16, 13, 3 * 18},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto mask = ScrollMotionMask::between(base, changed(base, 2, 100, c.count, c.delta));
        EXPECT_EQ(marked(mask), c.marked);
        EXPECT_EQ(mask.isEmpty(), c.marked == 0);
    }
}

TEST(ScrollMotionMaskTest, CornerCellsSpreadOnlyInward) {
    // Fewer than 25 samples: a single changed sample animates its row.
    const auto base = flat(10, 4);
    const auto mask = ScrollMotionMask::between(base, changed(base, 0, 0, 1, 50));
    EXPECT_EQ(marked(mask), 4);
    EXPECT_TRUE(mask.cells()[0] && mask.cells()[1] && mask.cells()[10] && mask.cells()[11]);
    EXPECT_DOUBLE_EQ(mask.animatedFraction(), 0.1);
}

TEST(ScrollMotionMaskTest, FramesOfDifferentSizesGiveNoMask) {
    platform::Image a(10, 10, platform::PixelFormat::argb32Premultiplied);
    platform::Image b(10, 11, platform::PixelFormat::argb32Premultiplied);
    EXPECT_EQ(ScrollMotionMask::between(a, b), std::nullopt);
    EXPECT_TRUE(ScrollMotionMask::between(a, a));
}

TEST(ScrollMotionMaskTest, UnionAndExpansionKeepTheGrid) {
    const ScrollMotionMask diagonal(4, 4, 4,
                                    {true, false, false, false, false, false, false, false, false,
                                     false, false, false, false, false, false, true});
    const auto expanded = diagonal.expandedToRowsAndColumns();
    EXPECT_EQ(marked(expanded), 4);
    EXPECT_TRUE(expanded.cells()[3] && expanded.cells()[12]);
    EXPECT_TRUE(ScrollMotionMask(4, 4, 4, std::vector<bool>(16, false))
                    .expandedToRowsAndColumns()
                    .isEmpty());

    const ScrollMotionMask other(4, 4, 4, std::vector<bool>(16, true));
    EXPECT_EQ(marked(diagonal.united(other)), 16);
    EXPECT_EQ(diagonal.united(std::nullopt), diagonal);
    EXPECT_EQ(diagonal.united(ScrollMotionMask(4, 4, 3, std::vector<bool>(12, true))), diagonal);
    EXPECT_EQ(ScrollMotionMask(0, 0, 0, {}).animatedFraction(), 0);
}

} // namespace
} // namespace vorn
