#include "VornVision/Stitching/ScrollLayoutShift.hpp"

#include "VornVision/Stitching/SyntheticPage.hpp"

#include <gtest/gtest.h>

namespace vorn {
namespace {

using test::SyntheticPage;

TEST(ScrollLayoutShiftTest, FindsWhereThePageStoppedMovingWithTheScroll) {
    const auto page = SyntheticPage::text(300, 1200, 1);
    const auto inserted = SyntheticPage::text(300, 1200, 9);
    const auto previous = page.frame(100, 300);
    // The page scrolled by 60, but content was inserted from current row 150 down.
    auto bytes = page.frame(160, 300).pixels();
    std::copy(inserted.bytes.begin() + 150 * 300, inserted.bytes.begin() + 300 * 300,
              bytes.begin() + 150 * 300);
    const LumaPlane current(300, 300, std::move(bytes));
    EXPECT_EQ(ScrollLayoutShift::splitRow(previous, current, 60, {0, 300}, {0, 300}),
              150 + 60 - 12);

    // The same scroll without the insertion, no scroll, or too few columns: nothing.
    EXPECT_EQ(ScrollLayoutShift::splitRow(previous, page.frame(160, 300), 60, {0, 300}, {0, 300}),
              std::nullopt);
    EXPECT_EQ(ScrollLayoutShift::splitRow(previous, current, 0, {0, 300}, {0, 300}), std::nullopt);
    EXPECT_EQ(ScrollLayoutShift::splitRow(previous, current, 60, {0, 300}, {10, 13}), std::nullopt);
    EXPECT_EQ(ScrollLayoutShift::splitRow(previous, current, 60, {0, 120}, {0, 300}), std::nullopt);
}

} // namespace
} // namespace vorn
