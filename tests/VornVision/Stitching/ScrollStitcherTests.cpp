#include "VornVision/Stitching/ScrollStitcher.hpp"

#include "VornCore/VornError.hpp"
#include "VornVision/Pixels/LumaPlane.hpp"
#include "VornVision/Stitching/SyntheticPage.hpp"

#include <gtest/gtest.h>

namespace vorn {
namespace {

using test::SyntheticPage;

TEST(ScrollStitcherTest, StitchesAListOfFrames) {
    const auto page = SyntheticPage::text(400, 2000);
    std::vector<platform::Image> frames;
    for (int top = 0; top <= 600; top += 150) frames.push_back(page.image(top, 300));
    // Fewer expectations than frames: the rest are judged without one.
    const auto result = ScrollStitcher().stitch(frames, {std::nullopt, 150});
    EXPECT_EQ(result.image.height(), 900);
    EXPECT_EQ(result.report.acceptedFrameCount, 5);

    try {
        ScrollStitcher().stitch({});
        ADD_FAILURE() << "stitched nothing";
    } catch (const VornError& error) {
        EXPECT_EQ(error.message(), "No frames to stitch");
    }
    // Feeding stops once the session is full.
    const auto limited = ScrollStitcher({.maxOutputHeight = 400}).stitch(frames);
    EXPECT_EQ(limited.report.frameCount, 2);
    EXPECT_TRUE(limited.report.truncated);
}

TEST(FrameDifferenceTest, CountsChangedRows) {
    const auto page = SyntheticPage::text(400, 600);
    const auto a = page.image(0, 300);
    EXPECT_EQ(FrameDifference::changedRowFraction(a, a), 0);
    EXPECT_TRUE(FrameDifference::isSame(a, a));
    EXPECT_EQ(FrameDifference::changedRowSpan(a, a), std::nullopt);
    EXPECT_TRUE(FrameDifference::isStill(a, a, 0));

    const auto wider = SyntheticPage::text(401, 300).image(0, 300);
    EXPECT_EQ(FrameDifference::changedRowFraction(a, wider), 1);
    EXPECT_FALSE(FrameDifference::isSame(a, wider));
    EXPECT_EQ(FrameDifference::changedRowSpan(a, wider), (std::pair{0, 299}));
    EXPECT_FALSE(FrameDifference::isStill(a, wider, 1));

    // 16 of 384 samples in a row changed count, 15 do not.
    const auto wide = SyntheticPage{384, 20, std::vector<std::uint8_t>(384 * 20, 100)};
    auto changed = wide;
    for (int x = 0; x < 16; ++x) changed.at(x, 5) = 150;
    for (int x = 0; x < 15; ++x) changed.at(x, 12) = 150;
    EXPECT_EQ(FrameDifference::changedRowSpan(wide.image(0, 20), changed.image(0, 20)),
              (std::pair{5, 5}));
    EXPECT_TRUE(FrameDifference::isStill(wide.image(0, 20), changed.image(0, 20), 0.05));
}

TEST(FrameDifferenceTest, AnimatedCellsCanBeIgnored) {
    const auto page = SyntheticPage::text(400, 600);
    // A spinner near the top and a caret near the bottom change; the rest stands still.
    auto later = page;
    for (int y = 10; y < 30; ++y)
        for (int x = 300; x < 340; ++x) later.at(x, y) = 255 - page.at(x, y);
    for (int y = 250; y < 260; ++y)
        for (int x = 100; x < 140; ++x) later.at(x, y) = 255 - page.at(x, y);
    const auto a = page.image(0, 300);
    const auto b = later.image(0, 300);
    EXPECT_FALSE(FrameDifference::isStill(a, b, 0.5));
    const auto mask = ScrollMotionMask::between(*LumaPlane::fromImage(a), *LumaPlane::fromImage(b))
                          .expandedToRowsAndColumns();
    EXPECT_TRUE(FrameDifference::isStill(a, b, 0.5, mask));
    // A mask of another grid is ignored, not applied in part.
    EXPECT_FALSE(FrameDifference::isStill(
        a, b, 0.5, ScrollMotionMask(400, 300, 10, std::vector<bool>(3000, true))));
}

} // namespace
} // namespace vorn
