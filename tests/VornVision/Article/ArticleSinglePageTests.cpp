#include "VornVision/Article/ArticleSinglePage.hpp"

#include "VornVision/Article/ArticlePageLines.hpp"

#include <gtest/gtest.h>

#include <cstring>

namespace vorn {
namespace {

using test::line;
using Kind = ArticleBlockKind;
using State = ArticleBlockState;
using Code = ArticleReason::Code;

platform::Image whitePage(int width, int height) {
    platform::Image image(width, height, platform::PixelFormat::argb32Premultiplied);
    for (int y = 0; y < height; ++y)
        std::memset(image.mutableRow(y), 0xFF, static_cast<std::size_t>(width) * 4);
    return image;
}

// A news page as recognised: navigation, headline, byline, body with an ad label, a share row,
// more body, then the comments.
std::vector<RecognizedText> newsPage(bool paywall = false) {
    test::PageLines page;
    page.row("Home  World  Business  Sign in", 20, 500, 100);
    page.gap(20);
    page.row("Floods reach the old town", 44, 600);
    page.row("By Jane Doe | Mar 3, 2024", 16, 260);
    page.gap(10);
    page.paragraph(4);
    if (paywall) page.row("Subscribe to continue reading", 20, 320);
    page.row("Advertisement", 12, 110);
    page.paragraph(3, "officials said the water would");
    page.row("Share  Tweet  Email", 20, 240);
    page.gap(20);
    page.paragraph(3, "by the evening the town was");
    page.row("12 Comments", 20, 160);
    page.gap(20);
    page.row("Great article, thanks for writing it up so well", 20, 500);
    return page.lines;
}

TEST(ArticleSinglePageTest, ReadsAnArticleAndStopsAtTheComments) {
    const auto result = ArticleSinglePage::read(whitePage(1280, 1200), newsPage(),
                                                ArticleSource::generic(), {}, false);
    const auto& draft = result.draft;
    EXPECT_EQ(draft.title, "Floods reach the old town");
    EXPECT_EQ(draft.byline, "Jane Doe");
    EXPECT_EQ(draft.published, "Mar 3, 2024");
    ASSERT_TRUE(result.stop);
    EXPECT_EQ(result.stop->kind, ArticleStop::Kind::comments);
    EXPECT_EQ(result.end, ArticleReadingEnd::comments);

    std::vector<std::string> kept;
    for (const auto& block : draft.keptBlocks())
        kept.push_back(std::string(rawValue(block.kind)) + ": " + block.firstLine().substr(0, 20));
    const std::vector<std::string> expectedKept{
        // Above the title, the navigation reads as a line of facts about the article.
        "meta: Home  World  Busines",      "title: Floods reach the old",
        "byline: By Jane Doe | Mar 3,",    "paragraph: the river rose overn",
        "paragraph: officials said the w", "paragraph: by the evening the t"};
    EXPECT_EQ(kept, expectedKept);
    std::vector<std::pair<Kind, Code>> leftOut;
    for (const auto& block : draft.leftOutBlocks())
        leftOut.emplace_back(block.kind, block.reason->code);
    const std::vector<std::pair<Kind, Code>> expectedLeftOut{{Kind::sponsored, Code::label},
                                                             {Kind::shareRow, Code::shareRow},
                                                             {Kind::comments, Code::endOfArticle},
                                                             {Kind::comments, Code::endOfArticle}};
    EXPECT_EQ(leftOut, expectedLeftOut);
    EXPECT_EQ(draft.keptWordCount(), 5 + 5 + 7 + 4 * 13 + 3 * 13 + 3 * 14);
}

TEST(ArticleSinglePageTest, KeepsCommentsWhenTheReaderWantsThem) {
    const auto result = ArticleSinglePage::read(whitePage(1280, 1200), newsPage(),
                                                ArticleSource::generic(), {}, true);
    // The segmenter's own comments stop still ends the draft; only the detector's is dropped.
    EXPECT_EQ(result.end, ArticleReadingEnd::comments);
    for (const auto& block : result.draft.blocks)
        if (block.kind == Kind::comments) {
            EXPECT_EQ(block.state, State::keep);
        }
}

TEST(ArticleSinglePageTest, LeavesOutEverythingBelowAPaywall) {
    const auto lines = newsPage(true);
    const auto result =
        ArticleSinglePage::read(whitePage(1280, 1200), lines, ArticleSource::generic(), {}, false);
    ASSERT_TRUE(result.stop);
    EXPECT_EQ(result.stop->kind, ArticleStop::Kind::paywall);
    EXPECT_FALSE(result.stop->beforeContent);
    EXPECT_EQ(result.end, ArticleReadingEnd::paywall);
    for (const auto& block : result.draft.blocks)
        if (block.rect.y + block.rect.height / 2 >= result.stop->y) {
            EXPECT_EQ(block.state, State::leaveOut) << block.text;
        }
    EXPECT_EQ(result.draft.keptBlocks().size(), 4u); // navigation, title, byline, first paragraph
}

TEST(ArticleSinglePageTest, AppliesPersonalRules) {
    const auto rule = ArticlePersonalRule::make("6F9619FF-8B86-4011-B42D-00C04FC964FF", "generic",
                                                "this app", "By Jane Doe | Mar 3, 2024",
                                                ArticlePersonalRule::Action::leaveOut, Date{});
    const auto result = ArticleSinglePage::read(whitePage(1280, 1200), newsPage(),
                                                ArticleSource::generic(), {rule}, false);
    const auto& byline = result.draft.blocks[2];
    EXPECT_EQ(byline.kind, Kind::byline);
    EXPECT_EQ(byline.state, State::leaveOut);
    EXPECT_EQ(byline.reason->code, Code::personalRule);
}

TEST(ArticleSinglePageTest, GivesAnEmptyOrChromeOnlyResultForPagesWithoutAnArticle) {
    struct Case {
        const char* what;
        platform::Image image;
        std::vector<RecognizedText> lines;
    };
    std::vector<RecognizedText> garbage{
        line("", 0, 0, 0, 0), line("\xFF\xFE\x80", -50, -50, 1e9, 3),
        line("|||| ;;; ~~~", 5, 5, -20, 10), line("x", 1e12, 1e12, 1, 1),
        line(std::string(5000, 'w'), 0, 10, 1280, 0.5)};
    Case cases[] = {
        {"empty page", whitePage(1280, 800), {}},
        {"one pixel", whitePage(1, 1), {line("A", 0, 0, 1, 1)}},
        {"garbage lines", whitePage(1280, 800), garbage},
        {"null image", platform::Image(), {line("Menu", 0, 0, 40, 20)}},
        {"chrome only",
         whitePage(1280, 800),
         {line("Home  World  Sign in", 0, 10, 300, 20), line("Share  Tweet", 0, 100, 200, 20),
          line("Advertisement", 0, 200, 100, 12)}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto result =
            ArticleSinglePage::read(c.image, c.lines, ArticleSource::generic(), {}, false);
        EXPECT_EQ(result.draft.keptWordCount() > 20, false);
        EXPECT_EQ(result.end, ArticleReadingEnd::endOfArticle);
        EXPECT_EQ(result.draft.imageSize, (PixelSize{c.image.width(), c.image.height()}));
    }
    EXPECT_TRUE(
        ArticleSinglePage::read(whitePage(1280, 800), {}, ArticleSource::generic(), {}, false)
            .draft.blocks.empty());
}

} // namespace
} // namespace vorn
