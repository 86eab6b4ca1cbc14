#include "VornVision/Stitching/ScrollSideRelease.hpp"

#include "VornVision/Pixels/LumaPlane.hpp"

#include <gtest/gtest.h>

namespace vorn {
namespace {

// 200 columns by 80 rows of a background with vertical stripes of other lumas.
LumaPlane columns(std::uint8_t background,
                  const std::vector<std::pair<PixelRange, std::uint8_t>>& stripes) {
    std::vector<std::uint8_t> bytes(200 * 80, background);
    for (const auto& [range, luma] : stripes)
        for (int y = 0; y < 80; ++y)
            for (auto x = range.lowerBound; x < range.upperBound; ++x)
                bytes[std::size_t(y) * 200 + std::size_t(x)] = luma;
    return LumaPlane(200, 80, std::move(bytes));
}

TEST(ScrollSideRuleTest, WalksToTheDividerPastScrollBars) {
    const struct {
        const char* name;
        LumaPlane plane;
        std::optional<int> divider;
        std::vector<PixelRange> strips;
    } cases[] = {
        {"a one-pixel line", columns(240, {{{80, 81}, 100}}), 80, {}},
        {"a two-pixel line", columns(240, {{{80, 82}, 100}}), 81, {}},
        {"a plain boundary", columns(240, {{{80, 200}, 180}}), 79, {}},
        {"a scroll bar before the line",
         columns(240, {{{60, 64}, 190}, {{80, 81}, 100}}),
         80,
         {{60, 64}}},
        {"nothing", columns(240, {}), std::nullopt, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto walk = ScrollSideRule::walk(c.plane, 40, 120, {0, 80});
        EXPECT_EQ(walk.divider, c.divider);
        EXPECT_EQ(walk.strips, c.strips);
    }
    // Walking leftwards from the content side finds the same line.
    EXPECT_EQ(ScrollSideRule::walk(columns(240, {{{80, 81}, 100}}), 150, 40, {0, 80}).divider, 80);
}

TEST(ScrollSideRuleTest, ScrollBarsAreThinUniformStrips) {
    const auto plane = columns(240, {{{20, 23}, 190}, {{60, 62}, 190}, {{100, 106}, 190}});
    EXPECT_EQ(ScrollSideRule::scrollBars(plane, {0, 200}, {0, 80}),
              (std::vector<PixelRange>{{20, 23}}));
    EXPECT_TRUE(ScrollSideRule::scrollBars(plane, {0, 200}, {0, 60}).empty()); // 15 samples
}

TEST(ScrollSideReleaseTest, TheSidebarEndsWhereTheOutputStopsRepeatingIt) {
    // First frame: a 20-column sidebar whose rows all differ; output: those rows for 50 rows,
    // then other content.
    std::vector<std::uint8_t> first(4 * 20 * 60), output(4 * 20 * 100);
    const auto fill = [](std::vector<std::uint8_t>& bytes, int row, std::uint8_t base, int salt) {
        for (int x = 0; x < 20; ++x) {
            const auto v = static_cast<std::uint8_t>((base + x * 37 + salt * 11) % 256);
            std::fill_n(bytes.begin() + (row * 20 + x) * 4, 3, v);
            bytes[std::size_t((row * 20 + x) * 4 + 3)] = 255;
        }
    };
    for (int y = 0; y < 60; ++y) fill(first, y, std::uint8_t(y * 3), 0);
    for (int y = 0; y < 100; ++y)
        fill(output, y, std::uint8_t(y < 50 ? y * 3 : y * 5 + 1), y < 50 ? 0 : 1);
    const ScrollSideRelease::Bitmap out{output.data(), 80};
    const ScrollSideRelease::Bitmap head{first.data(), 80};
    EXPECT_EQ(
        ScrollSideRelease::sidebarEnd(out, head, {0, 60}, {0, 20}, {}, std::nullopt, {0, 100}, 4),
        50);
    // Without a shift (too few shared rows) and without an edge nothing matches.
    EXPECT_EQ(
        ScrollSideRelease::sidebarEnd(out, head, {0, 5}, {0, 20}, {}, std::nullopt, {10, 100}, 4),
        10);
    EXPECT_EQ(
        ScrollSideRelease::sidebarEnd(out, head, {0, 60}, {0, 20}, {}, std::nullopt, {7, 7}, 4), 7);
}

} // namespace
} // namespace vorn
