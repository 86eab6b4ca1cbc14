#include "VornVision/Stitching/ScrollStickyEdges.hpp"

#include "VornVision/Pixels/LumaPlane.hpp"
#include "VornVision/Stitching/SyntheticPage.hpp"

#include <gtest/gtest.h>

namespace vorn {
namespace {

using test::SyntheticPage;

// A frame of the page at `top` under a sticky header of `header` rows and beside a sidebar of
// `sidebar` columns, both taken from a second page that never scrolls.
LumaPlane frame(const SyntheticPage& page, const SyntheticPage& chrome, int top, int rows,
                int header, int sidebar) {
    auto bytes = page.frame(top, rows).pixels();
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < page.width; ++x)
            if (y < header || x < sidebar)
                bytes[std::size_t(y) * page.width + x] =
                    chrome.bytes[std::size_t(y) * page.width + x];
    return LumaPlane(page.width, rows, std::move(bytes));
}

TEST(ScrollStickyEdgesTest, HysteresisShrinksAtOnceAndGrowsOnASecondLargerMeasurement) {
    const struct {
        std::vector<int> measurements;
        std::vector<int> values;
    } cases[] = {
        {{40, 30, 50, 20}, {40, 30, 30, 20}},
        {{10, 20, 25}, {10, 10, 20}},
    };
    for (const auto& c : cases) {
        ScrollBandHysteresis band;
        std::vector<int> values;
        for (const int m : c.measurements) {
            band.update(m);
            values.push_back(band.value);
        }
        EXPECT_EQ(values, c.values);
    }
    ScrollBandHysteresis band;
    band.update(40);
    band.update(50);
    EXPECT_EQ(band, (ScrollBandHysteresis{40, 50, true}));
}

TEST(ScrollStickyEdgesTest, FindsAStickyHeaderAndAStaticSidebar) {
    const auto page = SyntheticPage::text(400, 1600, 1);
    // Toolbars carry marks on every row, unlike text with its blank gaps between lines.
    auto chrome = SyntheticPage::text(400, 300, 7);
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 400; ++x)
            chrome.at(x, y) = static_cast<std::uint8_t>((x * 7 + y * 13) % 256);
    ScrollChromeVotes rows, sides;
    for (int top = 0; top < 4 * 60; top += 60) {
        const auto previous = frame(page, chrome, top, 300, 45, 60);
        const auto current = frame(page, chrome, top + 60, 300, 45, 60);
        sides.add(ScrollChromeDetector::staticColumns(previous, current, {45, 300}));
        rows.add(ScrollChromeDetector::chromeRows(previous, current, {60, 400}, 0.3, 60));
    }
    const auto [leading, trailing] = sides.sides(400, false);
    EXPECT_GE(leading, 60);
    EXPECT_LE(leading, 76);
    EXPECT_EQ(trailing, 0);
    const auto [header, footer] = rows.bands(300, 0.3);
    EXPECT_GE(header, 45);
    EXPECT_LE(header, 90);
    EXPECT_EQ(footer, 0);
}

TEST(ScrollStickyEdgesTest, UnusableInputGivesNoVerdicts) {
    const auto page = SyntheticPage::text(100, 400);
    const auto a = page.frame(0, 100);
    EXPECT_TRUE(ScrollChromeDetector::chromeRows(a, page.frame(0, 101), {0, 100}, 0.3, 10).empty());
    EXPECT_TRUE(ScrollChromeDetector::chromeRows(a, a, {10, 16}, 0.3, 10).empty());
    EXPECT_TRUE(ScrollChromeDetector::chromeRows(a, a, {0, 100}, 0.001, 10).empty());
    EXPECT_TRUE(ScrollChromeDetector::staticColumns(a, a, {0, 6}).empty());
    // Nothing changed, so no column can be judged.
    EXPECT_TRUE(ScrollChromeDetector::staticColumns(a, a, {0, 100}).empty());

    ScrollChromeVotes votes;
    votes.add({});
    EXPECT_TRUE(votes.samples().empty());
    EXPECT_EQ(votes.bands(100, 0.3), (std::pair{0, 0}));
}

TEST(ScrollStickyEdgesTest, BandsTooDeepTogetherAreDropped) {
    ScrollChromeVerdicts verdicts;
    for (int r = 0; r < 30; ++r) verdicts[r] = true;   // a header of 0.3
    for (int r = 75; r < 100; ++r) verdicts[r] = true; // a footer of 0.25
    for (int r = 30; r < 75; ++r) verdicts[r] = false;
    ScrollChromeVotes votes;
    votes.add(verdicts);
    EXPECT_EQ(votes.bands(100, 0.45), (std::pair{0, 0}));

    ScrollChromeVerdicts shallow;
    for (int r = 0; r < 10; ++r) shallow[r] = true;
    for (int r = 10; r < 40; ++r) shallow[r] = false;
    ScrollChromeVotes one;
    one.add(shallow);
    // A single verdict suffices with one sample; padding adds at least 16, up to the limit.
    EXPECT_EQ(one.bands(100, 0.3), (std::pair{26, 0}));
    EXPECT_EQ(one.bands(100, 0.2), (std::pair{20, 0}));
}

} // namespace
} // namespace vorn
