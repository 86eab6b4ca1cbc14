#include "VornVision/Stitching/ScrollSmallShift.hpp"

#include "VornVision/Stitching/SyntheticPage.hpp"

#include <gtest/gtest.h>

namespace vorn {
namespace {

using test::SyntheticPage;

TEST(ScrollShiftMatchTest, ScoresOffsetsThatLeaveEnoughRows) {
    const auto page = SyntheticPage::text(600, 1200);
    const auto from = page.image(100, 300);
    const auto to = page.image(130, 300);
    const auto list = ScrollShiftMatch::scores(from, to, 0, 200);
    ASSERT_FALSE(list.empty());
    // Rows 37 to 262 are used: offsets up to 300 − 2 × 37 − 64 = 162 leave 64 rows.
    EXPECT_EQ(list.back().offset, 162);
    EXPECT_EQ(ScrollShiftMatch::best(from, to, 0, 100), (ScrollShiftMatch::Score{30, 1.0}));
    EXPECT_EQ(ScrollShiftMatch::sharpPeak(from, to, 0, 100, 0.3, 1.5)->offset, 30);
    EXPECT_EQ(ScrollShiftMatch::uniquePeak(from, to, 0, 100, 0.9, 2)->offset, 30);
    EXPECT_LT(ScrollShiftMatch::still(from, to), 0.5);
    EXPECT_EQ(ScrollShiftMatch::still(from, from), 1.0);

    EXPECT_TRUE(ScrollShiftMatch::scores(from, to, 170, 200).empty());
    EXPECT_EQ(ScrollShiftMatch::best(from, to, 170, 200), std::nullopt);
    EXPECT_TRUE(ScrollShiftMatch::scores(from, to, -1, 10).empty());
    EXPECT_TRUE(ScrollShiftMatch::scores(from, page.image(0, 299), 0, 10).empty());
}

TEST(ScrollShiftMatchTest, FlatFramesMatchNothing) {
    const SyntheticPage blank{400, 300, std::vector<std::uint8_t>(400 * 300, 200)};
    for (const auto& score :
         ScrollShiftMatch::scores(blank.image(0, 300), blank.image(0, 300), 0, 5))
        EXPECT_EQ(score.matched, 0);
}

TEST(ScrollSmallShiftTest, FindsSmallUnambiguousShifts) {
    const auto page = SyntheticPage::text(600, 1200);
    const auto from = page.image(100, 400);
    EXPECT_EQ(ScrollSmallShift::shift(from, page.image(107, 400), 20), 7);
    EXPECT_EQ(ScrollSmallShift::shift(from, from, 20), std::nullopt);
    EXPECT_EQ(ScrollSmallShift::shift(from, page.image(107, 400), 0), std::nullopt);
    EXPECT_EQ(ScrollSmallShift::shift(from, page.image(140, 400), 20), std::nullopt);

    // On a page repeating every 35 rows a shift of 5 also fits the expected scroll of 40.
    auto repeating = page;
    for (int y = 35; y < 1200; ++y)
        for (int x = 0; x < 600; ++x) repeating.at(x, y) = page.at(x, y % 35);
    EXPECT_EQ(ScrollSmallShift::shift(repeating.image(100, 400), repeating.image(105, 400), 20, 40),
              std::nullopt);
    EXPECT_EQ(ScrollSmallShift::shift(from, page.image(105, 400), 20, 40), 5);
}

} // namespace
} // namespace vorn
