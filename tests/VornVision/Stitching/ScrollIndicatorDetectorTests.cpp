#include "VornVision/Stitching/ScrollIndicatorDetector.hpp"

#include "VornVision/Pixels/LumaPlane.hpp"
#include "VornVision/Stitching/SyntheticPage.hpp"

#include <gtest/gtest.h>

namespace vorn {
namespace {

using test::SyntheticPage;

constexpr int trackLuma = 225;
constexpr int thumbLuma = 120;

// A frame of the page at `top` with an overlay scroll bar in columns 394 to 396 whose thumb
// covers rows thumbTop ..< thumbTop + 40.
LumaPlane frameWithBar(const SyntheticPage& page, int top, int thumbTop) {
    auto bytes = page.frame(top, 300).pixels();
    for (int y = 0; y < 300; ++y)
        for (int x = 394; x < 397; ++x)
            bytes[std::size_t(y) * 400 + x] =
                y >= thumbTop && y < thumbTop + 40 ? thumbLuma : trackLuma;
    return LumaPlane(400, 300, std::move(bytes));
}

TEST(ScrollIndicatorDetectorTest, FindsAThumbThatSlidesAgainstTheContent) {
    const auto page = SyntheticPage::text(400, 1200);
    const auto columns = ScrollIndicatorDetector::columns(
        frameWithBar(page, 100, 20), frameWithBar(page, 160, 30), {0, 300}, 60, {});
    ASSERT_EQ(columns.size(), 3u);
    EXPECT_EQ(columns[0], (ScrollIndicatorDetector::Column{394, trackLuma, thumbLuma, thumbLuma}));
    EXPECT_EQ(columns[2].x, 396);
}

TEST(ScrollIndicatorDetectorTest, IgnoresThumbsThatMoveWithTheContentOrTooFar) {
    const auto page = SyntheticPage::text(400, 1200);
    const struct {
        const char* name;
        int thumbBefore, thumbAfter, offset;
    } cases[] = {
        {"moved with the content", 100, 40, 60},
        {"slid three quarters of the scroll", 20, 65, 60},
        {"no scroll", 20, 30, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(ScrollIndicatorDetector::columns(
                        frameWithBar(page, 100, c.thumbBefore),
                        frameWithBar(page, 100 + c.offset, c.thumbAfter), {0, 300}, c.offset, {})
                        .empty());
    }
    const auto a = frameWithBar(page, 100, 20);
    EXPECT_TRUE(ScrollIndicatorDetector::columns(a, a, {0, 31}, 60, {}).empty());
}

TEST(ScrollIndicatorDetectorTest, ColumnsCountOnlyWhenSeenInTwoPairs) {
    ScrollIndicatorColumns seen;
    const std::vector<ScrollIndicatorDetector::Column> bar{{394, 225, 120, 130},
                                                           {395, 225, 110, 120}};
    seen.add(bar);
    EXPECT_TRUE(seen.isEmpty());
    EXPECT_EQ(seen.sideReach(0, 10, 400), (std::pair{0, 10}));
    seen.add({{394, 200, 100, 140}});
    EXPECT_FALSE(seen.isEmpty());
    ASSERT_EQ(seen.columns().size(), 1u);
    EXPECT_EQ(seen.columns().at(394), (ScrollIndicatorColumns::Seen{225, 100, 140, 2}));
    // A right band of 3 columns (edge 397) widens to swallow the bar at 394.
    EXPECT_EQ(seen.sideReach(0, 3, 400), (std::pair{0, 10}));
    EXPECT_EQ(seen.sideReach(0, 30, 400), (std::pair{0, 30}));
}

TEST(ScrollIndicatorDetectorTest, ErasePaintsGreyThumbPixelsOnly) {
    ScrollIndicatorColumns seen;
    seen.add({{1, 225, 120, 120}});
    seen.add({{1, 225, 120, 120}});
    // Column 1 of a 3-wide image: track, a grey thumb pixel, a coloured one, the track again.
    std::vector<std::uint8_t> pixels(4 * 3 * 4, 0);
    const auto set = [&](int y, std::array<std::uint8_t, 4> rgba) {
        std::copy(rgba.begin(), rgba.end(), pixels.begin() + (y * 3 + 1) * 4);
    };
    set(0, {225, 225, 225, 255});
    set(1, {120, 120, 120, 255});
    set(2, {160, 100, 60, 255});
    set(3, {225, 225, 225, 255});
    seen.erase(pixels.data(), 3, 12, {0, 4});
    EXPECT_EQ(pixels[(1 * 3 + 1) * 4], 225);
    EXPECT_EQ(pixels[(2 * 3 + 1) * 4], 160);
}

} // namespace
} // namespace vorn
