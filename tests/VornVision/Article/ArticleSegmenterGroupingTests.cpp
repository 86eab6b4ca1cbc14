#include "VornVision/Article/ArticleSegmenter.hpp"

#include "VornVision/Article/ArticlePageLines.hpp"
#include "VornVision/Article/ArticleRulePack.hpp"

#include <gtest/gtest.h>

namespace vorn {
namespace {

using test::line;
using Work = ArticleSegmenter::Work;
using Kind = ArticleBlockKind;

std::string chars(std::size_t n) { return std::string(n, 'x'); }

TEST(ArticleSegmenterGroupingTest, MeasuresTheBodyHeightByWeightedMode) {
    EXPECT_DOUBLE_EQ(
        Work::bodyHeightOf({line(chars(30), 0, 0, 100, 18.4), line(chars(40), 0, 0, 100, 18.6),
                            line(chars(25), 0, 0, 100, 30)}),
        18.6);
    // Equal weights pick the smaller key.
    EXPECT_DOUBLE_EQ(
        Work::bodyHeightOf({line(chars(30), 0, 0, 100, 30), line(chars(30), 0, 0, 100, 16)}), 16);
    EXPECT_DOUBLE_EQ(
        Work::bodyHeightOf({line("short", 0, 0, 10, 12), line("tiny", 0, 0, 10, 12.5)}), 12.5);
    EXPECT_DOUBLE_EQ(Work::bodyHeightOf({}), 20);
}

TEST(ArticleSegmenterGroupingTest, FindsTheTextColumnByPercentiles) {
    std::vector<RecognizedText> lines;
    for (int i = 0; i < 10; ++i) lines.push_back(line(chars(30), 100 + i, 0, 600 - i, 20));
    const auto column = Work::textColumn(lines, 20, 1280);
    EXPECT_DOUBLE_EQ(column.lower, 101 - 10);
    EXPECT_DOUBLE_EQ(column.upper, 700 + 10);
    const auto narrow = Work::textColumn(lines, 20, 650);
    EXPECT_DOUBLE_EQ(narrow.upper, 650);
    const auto fallback = Work::textColumn({lines[0], lines[1]}, 20, 0);
    EXPECT_DOUBLE_EQ(fallback.lower, 0);
    EXPECT_DOUBLE_EQ(fallback.upper, 1);
}

TEST(ArticleSegmenterGroupingTest, RecognisesBylineRows) {
    const std::pair<std::string, bool> cases[] = {
        {"By Jane Doe | Mar 3, 2024", true},
        {"by Mary-Jane O\u2019Neil", true},
        {"BY Jane Doe \u00B7 5 min read", true},
        {"By jane doe | Mar 3", false},
        {"By Jane and John", false},
        {"By Jane Doe " + std::string(78, 'x'), false},
        {"   ", false},
    };
    for (const auto& [text, byline] : cases) EXPECT_EQ(Work::isBylineRow(text), byline) << text;
}

TEST(ArticleSegmenterGroupingTest, GroupsOffColumnLinesIntoVerticalRuns) {
    const auto groups = Work::offColumnGroups(
        {line("a", 900, 100, 50, 20), line("b", 900, 161, 50, 20), line("c", 900, 221, 50, 20)},
        20);
    ASSERT_EQ(groups.size(), 2u); // 41 pixels below the first run; then 40 joins
    EXPECT_EQ(groups[0].size(), 1u);
    EXPECT_EQ(groups[1].size(), 2u);
}

struct SplitCase {
    const char* what;
    double firstHeight;
    double secondHeight;
    double gap;
    std::set<std::int64_t> ruleRows;
    std::vector<ArticlePixelProfile::Panel> panels;
    bool splits;
};

TEST(ArticleSegmenterGroupingTest, SplitsRunsAtSizeChangesGapsRulesAndPanels) {
    using Panel = ArticlePixelProfile::Panel;
    const auto panel = [](std::int64_t from, std::int64_t to) {
        return Panel{Panel::Kind::box, {from, to}, {0, 10}, 0};
    };
    const SplitCase cases[] = {
        {"ratio 1.3", 20, 26, 5, {}, {}, true},
        {"ratio 1.25", 20, 25, 5, {}, {}, false},
        {"large 1.5", 40, 60, 5, {}, {}, false},
        {"large 1.6", 40, 64, 5, {}, {}, true},
        {"gap 15", 20, 20, 15, {}, {}, false},
        {"gap 15.5", 20, 20, 15.5, {}, {}, true},
        {"rule at 500", 30, 30, 20, {500}, {}, true},
        {"rule at 519", 30, 30, 20, {519}, {}, true},
        {"rule at 520", 30, 30, 20, {520}, {}, false},
        {"panel 498-522", 30, 30, 20, {}, {panel(498, 522)}, true},
        {"panel 497-522", 30, 30, 20, {}, {panel(497, 522)}, false},
        {"panel 498-523", 30, 30, 20, {}, {panel(498, 523)}, false},
    };
    const ArticleSegmenter::Input input{.size = {1000, 2000}};
    Work work(input, ArticleRulePack::pack(ArticleSource::generic()));
    work.bodyHeight = 20;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const double top = 500 - c.firstHeight;
        const auto rows =
            Work::rows({line("first row of text", 100, top, 500, c.firstHeight),
                        line("second row of text", 100, 500 + c.gap, 500, c.secondHeight)});
        EXPECT_EQ(work.splitIntoBlocks(rows, c.panels, c.ruleRows).size(), c.splits ? 2u : 1u);
    }
    const auto byline =
        Work::rows({line("Opening words", 100, 100, 500, 20),
                    line("By Jane Doe", 100, 125, 500, 20), line("More words", 100, 150, 500, 20)});
    EXPECT_EQ(work.splitIntoBlocks(byline, {}, {}).size(), 3u);
}

TEST(ArticleSegmenterGroupingTest, SplitsBandsAndColumnAndSortsBlocks) {
    std::vector<RecognizedText> lines{
        line("Site name  Home  World", 0, 10, 600, 20), // centre 20: header
        line("Centre on the limit", 0, 30, 300, 20),    // centre 40: body
        line("   ", 100, 300, 600, 20),                 // blank: dropped
        line("zero", 100, 320, 600, 0),                 // no height: dropped
        line("Sidebar link", 900, 400, 200, 20),
        line("Cookie settings", 0, 970, 300, 20), // centre 980: footer
    };
    test::PageLines page;
    page.y = 120;
    page.paragraph(4);
    lines.insert(lines.end(), page.lines.begin(), page.lines.end());
    const ArticleSegmenter::Input input{
        .size = {1280, 1000}, .lines = lines, .headerRows = 40, .footerRows = 20};
    Work work(input, ArticleRulePack::pack(ArticleSource::generic()));
    work.group();
    EXPECT_DOUBLE_EQ(work.bodyHeight, 20);
    ASSERT_EQ(work.blocks.size(), 5u);
    EXPECT_EQ(work.blocks[0].chrome, ArticleReason::Code::stickyHeader);
    EXPECT_EQ(work.blocks[0].rect, (PixelRect{0, 0, 1280, 40}));
    EXPECT_EQ(work.blocks[0].rawText(), "Site name  Home  World");
    EXPECT_EQ(work.blocks[1].rawText(), "Centre on the limit");
    EXPECT_EQ(work.blocks[2].rows.size(), 4u);
    EXPECT_TRUE(work.blocks[3].offColumn);
    EXPECT_EQ(work.blocks[4].chrome, ArticleReason::Code::stickyFooter);
    // The band block also covers the line that reaches above the band.
    EXPECT_EQ(work.blocks[4].rect, (PixelRect{0, 970, 1280, 30}));
}

TEST(ArticleSegmenterGroupingTest, MakesBandBlocksEvenWithoutLines) {
    const ArticleSegmenter::Input input{.size = {800, 600}, .headerRows = 40};
    const auto draft = ArticleSegmenter(ArticleSource::generic(), {}).segment(input);
    ASSERT_EQ(draft.blocks.size(), 1u);
    EXPECT_EQ(draft.blocks[0].kind, Kind::stickyChrome);
    EXPECT_EQ(draft.blocks[0].state, ArticleBlockState::leaveOut);
    EXPECT_EQ(draft.blocks[0].reason, ArticleReason{ArticleReason::Code::stickyHeader});
    EXPECT_DOUBLE_EQ(draft.blocks[0].confidence, 0.98);
    EXPECT_EQ(draft.blocks[0].rect, (PixelRect{0, 0, 800, 40}));
    EXPECT_EQ(draft.blocks[0].text, "");
    const auto empty = ArticleSegmenter(ArticleSource::generic(), {})
                           .segment(ArticleSegmenter::Input{.size = {800, 600}});
    EXPECT_TRUE(empty.blocks.empty());
    EXPECT_EQ(empty.title, std::nullopt);
    EXPECT_EQ(empty.imageSize, (PixelSize{800, 600}));
    EXPECT_EQ(empty.rulesVersion, 2);
}

TEST(ArticleSegmenterGroupingTest, BuildsRowsAndMergesBlocks) {
    const auto row =
        SegmentRow::make({line(" world\t", 200, 12, 100, 22), line("Hello ", 100, 10, 90, 20),
                          line("!", 310, 11, 10, 30)});
    EXPECT_EQ(row.text, "Hello world !");
    EXPECT_DOUBLE_EQ(row.minX, 100);
    EXPECT_DOUBLE_EQ(row.maxX, 320);
    EXPECT_DOUBLE_EQ(row.maxY, 41);
    EXPECT_DOUBLE_EQ(row.height, 22);

    auto block = SegmentBlock::make(Work::rows({line("b", 0, 100, 10, 10)}));
    const auto above = SegmentBlock::make(Work::rows({line("a", 0, 50, 10, 10)}),
                                          ArticlePixelProfile::Panel{}, PixelRect{0, 40, 50, 30});
    block.absorb(above);
    EXPECT_EQ(block.rawText(), "a\nb");
    EXPECT_EQ(block.rect, (PixelRect{0, 40, 50, 70}));
    EXPECT_TRUE(block.panel);
    EXPECT_EQ(SegmentBlock::make({}).rect, PixelRect{});
    EXPECT_DOUBLE_EQ(SegmentBlock::make({}).lineHeight(), 0);
}

} // namespace
} // namespace vorn
