#include "VornVision/Text/TextReadability.hpp"

#include "Platform/Concurrency/BlockingWait.hpp"
#include "Platform/Concurrency/WorkPool.hpp"
#include "VornVision/Text/RenderedText.hpp"

#include <gtest/gtest.h>

namespace vorn {
namespace {

RecognizedText line(PixelRect box, double confidence) {
    return {.string = "text", .confidence = confidence, .boundingBox = box, .words = {}};
}

TEST(TextReadabilityTest, ReportsSmallUncoveredRegionsAndLowConfidenceLines) {
    EXPECT_TRUE(TextReadability::assess({}, {}).isEmpty());
    const PixelRect small{0, 0, 10, 8.9};
    // Covered by exactly half its area by a confident line: not reported.
    EXPECT_TRUE(TextReadability::assess({small}, {line({5, 0, 10, 8.9}, 0.5)}).isEmpty());
    const auto weak = TextReadability::assess({small}, {line({5, 0, 10, 8.9}, 0.49)});
    EXPECT_EQ(weak.smallRegions, std::vector<PixelRect>{small});
    EXPECT_EQ(weak.lowConfidenceLines, (std::vector<PixelRect>{{5, 0, 10, 8.9}}));
    // Nine pixels or more, or no width, never count as small.
    EXPECT_TRUE(
        TextReadability::assess({{0, 0, 10, 9}, {0, 0, 0, 5}, {0, 0, 10, 0}}, {}).isEmpty());
}

TEST(TextReadabilityTest, SortsByPositionAndKeepsTheFirstFifty) {
    std::vector<PixelRect> regions;
    for (int i = 59; i >= 0; --i)
        regions.push_back({static_cast<double>(i % 2), static_cast<double>(i), 10, 5});
    regions.push_back({5, 3, 10, 6}); // same y as an earlier one, further right
    const auto result = TextReadability::assess(regions, {});
    ASSERT_EQ(result.smallRegions.size(), 50U);
    EXPECT_EQ(result.smallRegions[0].y, 0);
    EXPECT_EQ(result.smallRegions[3], (PixelRect{1, 3, 10, 5}));
    EXPECT_EQ(result.smallRegions[4], (PixelRect{5, 3, 10, 6}));
    std::vector<RecognizedText> lines;
    for (int i = 0; i < 60; ++i)
        lines.push_back(line({0, static_cast<double>(100 + i), 10, 20}, 0.1));
    const auto both = TextReadability::assess(regions, lines);
    const auto all = both.allRegions();
    EXPECT_EQ(all.size(), 100U);
    EXPECT_TRUE(std::is_sorted(all.begin(), all.end(),
                               [](const PixelRect& a, const PixelRect& b) { return a.y < b.y; }));
}

TEST(TextRegionDetectorTest, FindsTextLinesWithoutReadingThem) {
    const auto image = testing::renderBands(
        400, {{platform::Color::grey(1),
               platform::Color::grey(0),
               16,
               {"First line of text", "Second line"}},
              {platform::Color::grey(0.1), platform::Color::grey(1), 16, {"Light on dark"}}});
    // Static, so it lives until exit: a thread of another pool may still be leaving its post
    // into this one when the wait returns.
    static platform::WorkPool pool(2);
    const TextRegionDetector detector(std::chrono::seconds(30));
    const auto regions = platform::blockingWait(pool.executor(), detector.detectTextRegions(image));
    EXPECT_EQ(regions.size(), 3U);
    for (const auto& region : regions) {
        EXPECT_GT(region.height, 8);
        EXPECT_LE(region.maxX(), image.width());
    }
}

} // namespace
} // namespace vorn
