#include "VornVision/Article/ArticleSegmenter.hpp"

#include "VornVision/Article/ArticlePageLines.hpp"
#include "VornVision/Article/ArticleRulePack.hpp"
#include "VornVision/Article/RepeatedChromeDetector.hpp"

#include <gtest/gtest.h>

namespace vorn {
namespace {

using test::line;
using Work = ArticleSegmenter::Work;
using Kind = ArticleBlockKind;
using State = ArticleBlockState;
using Code = ArticleReason::Code;
using Panel = ArticlePixelProfile::Panel;

SegmentBlock textBlock(std::vector<RecognizedText> lines) {
    return SegmentBlock::make(Work::rows(lines));
}

SegmentBlock panelBlock(double top, double height, Panel::Kind kind = Panel::Kind::image,
                        std::vector<RecognizedText> lines = {}) {
    const Panel panel{kind,
                      {static_cast<std::int64_t>(top), static_cast<std::int64_t>(top + height)},
                      {100, 699},
                      128};
    return SegmentBlock::make(Work::rows(lines), panel, PixelRect{100, top, 600, height});
}

SegmentBlock paragraphAt(double top, int rows = 3, double height = 20) {
    std::vector<RecognizedText> lines;
    for (int i = 0; i < rows; ++i)
        lines.push_back(line("a row of ordinary body text, long enough " + std::to_string(i), 100,
                             top + i * 28, 600, height));
    return textBlock(lines);
}

struct Fixture {
    ArticleSegmenter::Input input{.size = {800, 3000}};
    Work work{input, ArticleRulePack::pack(ArticleSource::generic())};
    Fixture() {
        work.bodyHeight = 20;
        work.column = {90, 710};
    }
};

TEST(RepeatedChromeDetectorTest, FindsShortTextsRepeatedAtARegularRhythm) {
    using Texts = std::vector<std::optional<std::string>>;
    const auto rect = [](double x, double y) { return PixelRect{x, y, 80, 20}; };
    const auto indices = [&](Texts texts, std::vector<PixelRect> rects) {
        return RepeatedChromeDetector::repeatedIndices(texts, rects, 4);
    };
    using Set = std::set<std::int64_t>;
    EXPECT_EQ(indices({"Reply", "Reply"}, {rect(100, 100), rect(100, 300)}), Set{});
    EXPECT_EQ(indices({"Reply", "x", "REPLY", "reply"},
                      {rect(100, 100), rect(0, 0), rect(102, 300), rect(100, 500)}),
              (Set{0, 2, 3}));
    EXPECT_EQ(
        indices({"Reply", "Reply", "Reply"}, {rect(100, 100), rect(100, 300), rect(100, 561)}),
        Set{});
    EXPECT_EQ(
        indices({"Reply", "Reply", "Reply"}, {rect(100, 100), rect(100, 100), rect(100, 300)}),
        Set{});
    const std::string long41(41, 'a');
    EXPECT_EQ(indices({long41, long41, long41}, {rect(100, 100), rect(100, 300), rect(100, 500)}),
              Set{});
    // Two columns of the same label are judged apart.
    EXPECT_EQ(indices({"Reply", "Reply", "Reply", "Reply", "Reply", std::nullopt},
                      {rect(100, 100), rect(500, 100), rect(100, 300), rect(500, 350),
                       rect(100, 500), rect(0, 0)}),
              (Set{0, 2, 4}));
}

TEST(ArticleSegmentClassificationTest, MarksPresetChromeFloatingAndOffColumnBlocks) {
    Fixture f;
    f.input.floatingTexts = {"subscribe today"};
    auto header = textBlock({line("Home", 900, 0, 50, 20)});
    header.chrome = Code::stickyHeader;
    header.offColumn = true;
    auto side = textBlock({line("Trending", 900, 400, 80, 20)});
    side.offColumn = true;
    f.work.blocks = {header, textBlock({line("Subscribe  TODAY", 100, 200, 200, 20)}), side};
    for (int i = 0; i < 3; ++i)
        f.work.blocks.push_back(textBlock({line("Advertisement", 100, 600 + 300.0 * i, 100, 12)}));
    f.work.markChrome();
    EXPECT_EQ(f.work.blocks[0].kind, Kind::stickyChrome);
    EXPECT_EQ(f.work.blocks[0].reason, ArticleReason{Code::stickyHeader});
    EXPECT_DOUBLE_EQ(f.work.blocks[0].confidence, 0.98);
    EXPECT_EQ(f.work.blocks[1].reason, ArticleReason{Code::floating});
    EXPECT_EQ(f.work.blocks[2].kind, Kind::promo);
    EXPECT_EQ(f.work.blocks[2].reason, ArticleReason{Code::offColumn});
    // A repeated advertising label is left to the label step.
    EXPECT_FALSE(f.work.blocks[3].decided);
    f.work.markLabels();
    for (std::size_t i = 3; i < 6; ++i) {
        EXPECT_EQ(f.work.blocks[i].kind, Kind::sponsored);
        EXPECT_EQ(f.work.blocks[i].reason, (ArticleReason{Code::label, "Advertisement"}));
    }
}

TEST(ArticleSegmentClassificationTest, MergesALabelWithThePanelItNames) {
    Fixture f;
    f.work.blocks = {textBlock({line("SPONSORED", 100, 100, 100, 12)}), panelBlock(122, 200)};
    f.work.markLabels();
    ASSERT_EQ(f.work.blocks.size(), 1u);
    EXPECT_EQ(f.work.blocks[0].kind, Kind::sponsored);
    EXPECT_EQ(f.work.blocks[0].reason, (ArticleReason{Code::label, "Sponsored"}));
    EXPECT_DOUBLE_EQ(f.work.blocks[0].confidence, 0.95);
    EXPECT_TRUE(f.work.blocks[0].panel);

    Fixture below;
    below.work.blocks = {panelBlock(100, 200),
                         textBlock({line("Advertisement", 100, 330, 100, 12)}), paragraphAt(400)};
    below.work.markLabels();
    ASSERT_EQ(below.work.blocks.size(), 2u);
    EXPECT_DOUBLE_EQ(below.work.blocks[0].confidence, 0.9);
    EXPECT_FALSE(below.work.blocks[1].decided);
}

TEST(ArticleSegmentClassificationTest, DoubtsTheBlockRightUnderABareLabel) {
    for (const auto& [gap, unsure] : {std::pair{25.0, true}, std::pair{35.0, false}}) {
        Fixture f;
        f.work.blocks = {textBlock({line("Sponsored", 100, 100, 100, 20)}), paragraphAt(120 + gap)};
        f.work.markLabels();
        EXPECT_DOUBLE_EQ(f.work.blocks[0].confidence, 0.85);
        EXPECT_EQ(f.work.blocks[1].state == State::unsure, unsure) << gap;
        if (unsure) {
            EXPECT_EQ(f.work.blocks[1].reason,
                      (ArticleReason{Code::unsure, "after a \u201CSponsored\u201D label"}));
        }
    }
}

TEST(ArticleSegmentClassificationTest, StopsAtAnEndMarkerOnlyAfterTheBody) {
    Fixture f;
    auto title = textBlock({line("Headline", 100, 10, 400, 40)});
    title.kind = Kind::title;
    title.decided = true;
    auto header = textBlock({line("Menu", 0, 0, 40, 20)});
    header.kind = Kind::stickyChrome;
    header.decided = true;
    f.work.blocks = {title, paragraphAt(100),
                     textBlock({line("Related stories", 100, 300, 200, 20)}), paragraphAt(400),
                     header};
    f.work.applyPhrases();
    ASSERT_TRUE(f.work.stop);
    EXPECT_EQ(*f.work.stop,
              (ArticleStop{ArticleStop::Kind::endOfArticle, "Related stories", 300, false}));
    for (std::size_t i = 2; i < 4; ++i) {
        EXPECT_EQ(f.work.blocks[i].kind, Kind::endMarker);
        EXPECT_EQ(f.work.blocks[i].reason, (ArticleReason{Code::endOfArticle, "Related stories"}));
    }
    EXPECT_EQ(f.work.blocks[4].kind, Kind::stickyChrome);
    EXPECT_EQ(f.work.blocks[1].kind, Kind::paragraph);

    Fixture early;
    early.work.blocks = {textBlock({line("Related stories", 100, 50, 200, 20)}), paragraphAt(100)};
    early.work.applyPhrases();
    EXPECT_FALSE(early.work.stop);
    EXPECT_FALSE(early.work.blocks[0].decided);
}

TEST(ArticleSegmentClassificationTest, LeavesOutSharePromosAndStopsAtAPaywallBeforeContent) {
    Fixture f;
    f.work.blocks = {textBlock({line("Share  Tweet  Email", 100, 50, 300, 20)}),
                     textBlock({line("Get the app", 100, 100, 120, 20)}),
                     textBlock({line("Subscribe to continue reading", 100, 150, 300, 20)}),
                     paragraphAt(200)};
    f.work.applyPhrases();
    EXPECT_EQ(f.work.blocks[0].kind, Kind::shareRow);
    EXPECT_EQ(f.work.blocks[1].reason, ArticleReason{Code::promo});
    ASSERT_TRUE(f.work.stop);
    EXPECT_TRUE(f.work.stop->beforeContent);
    EXPECT_EQ(f.work.blocks[2].kind, Kind::paywall);
    EXPECT_DOUBLE_EQ(f.work.blocks[2].confidence, 0.95);
    EXPECT_EQ(f.work.blocks[3].state, State::leaveOut);

    Fixture prose;
    std::string long240 = "Words of a long paragraph, and somewhere in it subscribe now appears. ";
    while (long240.size() < 240) long240 += "More words follow here. ";
    prose.work.blocks = {textBlock({line(long240, 100, 50, 600, 20)})};
    prose.work.applyPhrases();
    EXPECT_FALSE(prose.work.blocks[0].decided);
}

TEST(ArticleSegmentClassificationTest, WritesLabelsInTitleCase) {
    EXPECT_EQ(Work::labelCase("SPONSORED"), "Sponsored");
    EXPECT_EQ(Work::labelCase("Paid Post"), "Paid Post");
    EXPECT_EQ(Work::labelCase(""), "");
}

TEST(ArticleSegmentTitleTest, FindsTheTitleBylineAndDate) {
    Fixture f;
    f.work.blocks = {textBlock({line("Small kicker", 100, 10, 200, 28)}),
                     textBlock({line("The big headline", 100, 60, 500, 40)}),
                     textBlock({line("By Jane Doe | Mar 3, 2024", 100, 130, 300, 16)}),
                     paragraphAt(180)};
    f.work.findTitleAndByline();
    EXPECT_EQ(f.work.blocks[1].kind, Kind::title);
    EXPECT_EQ(f.work.blocks[1].headingLevel, 1);
    EXPECT_EQ(f.work.title, "The big headline");
    EXPECT_EQ(f.work.blocks[2].kind, Kind::byline);
    EXPECT_EQ(f.work.byline, "Jane Doe");
    EXPECT_EQ(f.work.published, "Mar 3, 2024");
    EXPECT_EQ(f.work.blocks[0].kind, Kind::paragraph); // not large enough (28 < 1.35 × 20 is false)
}

TEST(ArticleSegmentTitleTest, TakesANameLineWhenADateFollows) {
    Fixture f;
    f.work.blocks = {
        textBlock({line("Headline", 100, 10, 500, 40)}),
        textBlock({line("Jane Doe", 100, 80, 100, 16), line("Follow", 210, 80, 50, 16)}),
        textBlock({line("Updated 2 hours ago", 100, 110, 200, 16)}), paragraphAt(160)};
    f.work.findTitleAndByline();
    EXPECT_EQ(f.work.blocks[1].kind, Kind::byline);
    EXPECT_EQ(f.work.byline, "Jane Doe");
    EXPECT_EQ(f.work.published, std::nullopt);
    const auto draft = f.work.draft(ArticleSource::generic());
    EXPECT_EQ(draft.blocks[1].text, "Jane Doe");
}

TEST(ArticleSegmentTitleTest, ReadsNamesAuthorsAndDates) {
    const std::pair<std::string, bool> names[] = {
        {"Jane Doe Follow", true},       {"jane doe", false}, {"Jane Doe (Reuters)", false},
        {"Mary-Jane O\u2019Neil", true}, {"Jane", false},     {"A B C D E F", false}};
    for (const auto& [text, nameLike] : names) EXPECT_EQ(Work::isNameLike(text), nameLike) << text;
    EXPECT_EQ(Work::author("by Jane Doe Follow"), "Jane Doe");
    EXPECT_EQ(Work::author("By Jane Doe \u00B7 5 min read"), "Jane Doe");
    EXPECT_EQ(Work::author("By \u00B7 "), std::nullopt);
    EXPECT_EQ(Work::date("5 min read \u00B7 Mar 3, 2024"), "Mar 3, 2024");
    EXPECT_EQ(Work::date("Updated 2 hours ago"), std::nullopt);
    EXPECT_EQ(Work::date("Posted 2024-01-05"), "2024-01-05");
}

TEST(ArticleSegmentRolesTest, GivesEveryRemainingBlockItsRole) {
    Fixture f;
    auto title = textBlock({line("Headline", 100, 10, 500, 40)});
    title.kind = Kind::title;
    title.decided = true;
    auto box = panelBlock(700, 80, Panel::Kind::box,
                          {line("Weekly digest of the best reads", 120, 710, 400, 20),
                           line("Join now", 120, 740, 100, 20)});
    f.work.blocks = {
        title,
        textBlock({line("A standfirst line", 100, 70, 500, 20)}),
        paragraphAt(120),
        panelBlock(240, 200),
        textBlock({line("The caption", 100, 460, 300, 16)}),
        textBlock({line("1. Apples", 100, 500, 200, 20), line("2. Pears", 100, 528, 200, 20)}),
        textBlock({line("A section heading", 100, 580, 400, 30),
                   line("over two rows", 100, 615, 300, 30)}),
        box,
        textBlock({line("\u201CA quote nobody said in the body.\u201D", 100, 820, 500, 20)}),
        textBlock({line("let x = 1;", 100, 860, 100, 20)}),
    };
    f.work.assignRoles();
    const std::pair<Kind, double> expected[] = {{Kind::title, 0.85},     {Kind::meta, 0.7},
                                                {Kind::paragraph, 0.85}, {Kind::image, 0.8},
                                                {Kind::caption, 0.8},    {Kind::list, 0.8},
                                                {Kind::heading, 0.8},    {Kind::paragraph, 0.5},
                                                {Kind::quote, 0.7},      {Kind::paragraph, 0.85}};
    for (std::size_t i = 1; i < std::size(expected); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(f.work.blocks[i].kind, expected[i].first);
        EXPECT_DOUBLE_EQ(f.work.blocks[i].confidence, expected[i].second);
    }
    EXPECT_EQ(f.work.blocks[6].headingLevel, 2);
    EXPECT_EQ(f.work.blocks[7].reason, (ArticleReason{Code::unsure, "looks like a promo"}));
}

TEST(ArticleSegmentRolesTest, DoubtsPullQuotesThatRepeatTheBody) {
    Fixture f;
    f.work.blocks = {textBlock({line("\u201CThe river rose over-", 100, 10, 500, 20),
                                line("night and kept rising,\u201D she said.", 100, 38, 500, 20)}),
                     textBlock({line("Witnesses said the river rose over-", 100, 100, 600, 20),
                                line("night and kept rising, she said.", 100, 128, 600, 20),
                                line("Nobody was hurt in the flood at all.", 100, 156, 600, 20)})};
    f.work.assignRoles();
    EXPECT_EQ(f.work.blocks[0].kind, Kind::quote);
    EXPECT_EQ(f.work.blocks[0].state, State::unsure);
    EXPECT_EQ(f.work.blocks[0].reason, (ArticleReason{Code::unsure, "pull quote"}));
}

TEST(ArticleSegmentRolesTest, ReadsCodeAndListStarts) {
    EXPECT_TRUE(Work::looksLikeCode("let x = 1;"));
    EXPECT_FALSE(Work::looksLikeCode("a sentence; with one token"));
    const std::pair<std::string, bool> starts[] = {{"1. Apples", true},
                                                   {"123. Apples", false},
                                                   {"- Apples", true},
                                                   {"\u2022 Apples", true},
                                                   {"-Apples", false},
                                                   {"2024", false},
                                                   {"", false},
                                                   {"12) Twelve", true},
                                                   {"* Keep away from the paths", true}};
    for (const auto& [text, start] : starts) EXPECT_EQ(Work::isListItemStart(text), start) << text;
    EXPECT_TRUE(Work::isList(
        textBlock({line("* Keep away", 100, 10, 300, 18), line("* Boil water", 100, 38, 300, 18),
                   line("* Report drains", 100, 66, 300, 18)})));
}

} // namespace
} // namespace vorn
