#include "VornVision/Article/ArticleStopDetector.hpp"

#include "VornVision/Article/ArticlePageLines.hpp"

#include <gtest/gtest.h>

namespace vorn {
namespace {

using test::line;

std::string prose(std::size_t length) {
    std::string text = "The river rose overnight";
    while (text.size() < length) text += " and kept rising";
    return text.substr(0, length);
}

TEST(ArticleStopDetectorTest, EndsAfterContentAcrossOverlappingFrames) {
    ArticleStopDetector detector(ArticleSource::generic());
    EXPECT_EQ(
        detector.ingest({line("A big title!", 100, 100, 300, 40),
                         line("By Jane Doe, Reporter", 100, 160, 300, 20),
                         line(prose(60), 100, 200, 600, 20), line(prose(65), 100, 230, 600, 20),
                         line(prose(70), 100, 260, 600, 20)}),
        std::nullopt);
    EXPECT_EQ(detector.contentRows(), 3);
    const auto stop = detector.ingest(
        {line(prose(65), 100, 230, 600, 20), line(prose(70), 100, 260, 600, 20),
         line(prose(60), 100, 290, 600, 20), line("Related stories", 100, 320, 200, 20)});
    ASSERT_TRUE(stop);
    EXPECT_EQ(*stop, (ArticleStop{ArticleStop::Kind::endOfArticle, "Related stories", 320, false}));
    EXPECT_EQ(detector.contentRows(), 4);
    EXPECT_EQ(detector.ingest({line(prose(60), 100, 400, 600, 20)}), stop);
    EXPECT_EQ(detector.contentRows(), 4);
}

TEST(ArticleStopDetectorTest, NeedsThreeContentRowsBeforeAComment) {
    ArticleStopDetector early(ArticleSource::generic());
    EXPECT_EQ(early.ingest({line(prose(50), 0, 0, 600, 20), line(prose(50), 0, 30, 600, 20),
                            line("  12 Comments  ", 0, 60, 200, 20)}),
              std::nullopt);
    EXPECT_EQ(early.contentRows(), 2);
    const auto stop =
        early.ingest({line(prose(40), 0, 90, 600, 20), line("12 Comments", 0, 120, 200, 20)});
    ASSERT_TRUE(stop);
    EXPECT_EQ(stop->kind, ArticleStop::Kind::comments);
    EXPECT_EQ(stop->marker, "12 Comments");
    EXPECT_DOUBLE_EQ(stop->y, 120);
}

TEST(ArticleStopDetectorTest, JudgesRowsByLengthAndPaywallsFirst) {
    struct Case {
        std::string text;
        int contentBefore;
        std::optional<ArticleStop::Kind> stop;
        std::int64_t contentAfter;
    };
    const std::string related45 = "Related " + std::string(37, 'x');
    const Case cases[] = {
        {"Subscribe to continue reading", 0, ArticleStop::Kind::paywall, 0},
        {"Subscribe to continue reading " + std::string(15, 'x'), 3, ArticleStop::Kind::paywall, 3},
        {"Subscribe to continue reading " + std::string(60, 'x'), 3, std::nullopt,
         4},                                                       // 90: content
        {"more from " + std::string(30, 'x'), 3, std::nullopt, 4}, // 40: content
        {prose(39) + "   ", 0, std::nullopt, 0},
        {prose(40), 0, std::nullopt, 1},
        {"   ", 3, std::nullopt, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        ArticleStopDetector detector(ArticleSource::generic());
        std::vector<RecognizedText> lines;
        for (int i = 0; i < c.contentBefore; ++i)
            lines.push_back(line(prose(50), 0, 30.0 * i, 600, 20));
        lines.push_back(line(c.text, 0, 200, 600, 20));
        const auto stop = detector.ingest(lines);
        EXPECT_EQ(stop ? std::optional(stop->kind) : std::nullopt, c.stop);
        EXPECT_EQ(detector.contentRows(), c.contentAfter);
        if (stop) {
            EXPECT_EQ(stop->beforeContent, c.contentBefore == 0);
        }
    }
}

} // namespace
} // namespace vorn
