#include "VornVision/Article/ArticleTypesetPage.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace vorn {
namespace {

using Kind = ArticleBlockKind;
using State = ArticleBlockState;
using Code = ArticleReason::Code;

ArticleDraft draftOf(std::vector<ArticleBlock> blocks) {
    for (std::size_t i = 0; i < blocks.size(); ++i) blocks[i].id = static_cast<std::int64_t>(i);
    return {.source = ArticleSource::generic(), .blocks = std::move(blocks), .rulesVersion = 2};
}

ArticleBlock block(Kind kind, std::string text, std::optional<ArticleReason> reason = {},
                   State state = State::keep) {
    return ArticleBlock::make(0, kind, state, std::move(reason), 1, {}, std::move(text));
}

TEST(ArticleTypesetPageTest, TypesetsAnEmptyDraftAsABlankPage) {
    auto draft = draftOf({});
    draft.stop = ArticleStop{ArticleStop::Kind::paywall, "Subscribe", 812, false};
    const auto result = ArticleTypesetPage::render(draft, 2);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->image.width(), 1520);
    EXPECT_EQ(result->image.height(), 192);
    EXPECT_EQ(platform::pixelAt(result->image, 700, 100), (platform::RGBA8{255, 255, 255, 255}));
    auto expected = draft;
    expected.imageSize = {1520, 192};
    EXPECT_EQ(result->draft, expected);
}

TEST(ArticleTypesetPageTest, SpacesBlocksByKindAndMovesRectanglesAndStop) {
    auto draft = draftOf(
        {block(Kind::title, "A headline"), block(Kind::byline, "By Ada"),
         block(Kind::paragraph, "Body text that runs on for a while."),
         block(Kind::heading, "Section"), block(Kind::image, ""), block(Kind::caption, "A caption"),
         block(Kind::comments, "Comments", ArticleReason{Code::comments}, State::leaveOut),
         block(Kind::paywall, "Pay", ArticleReason{Code::paywall}, State::leaveOut)});
    draft.stop = ArticleStop{ArticleStop::Kind::paywall, "Pay", 3, false};
    const auto result = ArticleTypesetPage::render(draft, 1);
    ASSERT_TRUE(result);
    const auto& blocks = result->draft.blocks;
    const auto gapAfter = [&](std::size_t i) {
        return blocks[i + 1].rect.y - (blocks[i].rect.y + blocks[i].rect.height);
    };
    EXPECT_DOUBLE_EQ(blocks[0].rect.y, 48);
    EXPECT_DOUBLE_EQ(blocks[0].rect.x, 48);
    EXPECT_DOUBLE_EQ(blocks[0].rect.width, 664);
    EXPECT_DOUBLE_EQ(gapAfter(0), 14);
    EXPECT_DOUBLE_EQ(gapAfter(1), 16);
    EXPECT_DOUBLE_EQ(gapAfter(2), 30);
    EXPECT_DOUBLE_EQ(gapAfter(4), 8);
    EXPECT_GT(blocks[0].rect.height, blocks[1].rect.height); // 30-point title, 15-point byline
    // The first comments, end or paywall block takes the stop, whatever its kind.
    EXPECT_DOUBLE_EQ(result->draft.stop->y, blocks[6].rect.y);
    EXPECT_EQ(result->draft.imageSize.width, 760);
    EXPECT_EQ(result->draft.imageSize.height,
              static_cast<std::int64_t>(
                  std::ceil(blocks.back().rect.y + blocks.back().rect.height + 48)));
    // The code block's wash fills its box.
    auto code = draftOf({block(Kind::code, "let a = 1")});
    const auto codePage = ArticleTypesetPage::render(code, 1);
    ASSERT_TRUE(codePage);
    EXPECT_EQ(platform::pixelAt(codePage->image, 50, 50), (platform::RGBA8{243, 243, 245, 255}));
}

TEST(ArticleTypesetPageTest, CapsThePixelScaleForTallPages) {
    EXPECT_DOUBLE_EQ(ArticleTypesetPage::pixelScale(1000, 0.5), 1);
    EXPECT_DOUBLE_EQ(ArticleTypesetPage::pixelScale(1000, 2), 2);
    EXPECT_DOUBLE_EQ(ArticleTypesetPage::pixelScale(20000, 2), 1.6);
    EXPECT_DOUBLE_EQ(ArticleTypesetPage::pixelScale(60000, 2), 1);
    EXPECT_NEAR(ArticleTypesetPage::pixelScale(10000, 3), 2.2942, 1e-4);
}

TEST(ArticleTypesetPageTest, BulletsListLinesWithoutTheirOwnMarker) {
    EXPECT_EQ(ArticleTypesetPage::listLines("Milk\n\n2) Eggs\n  bread"),
              "\u2022  Milk\n2) Eggs\n\u2022  bread");
    const std::pair<std::string, bool> markers[] = {{"a) apple", true},
                                                    {"12. twelve", true},
                                                    {"A) apple", false},
                                                    {"1234. many", false},
                                                    {"2)no space", false}};
    for (const auto& [line, keeps] : markers)
        EXPECT_EQ(ArticleTypesetPage::listLines(line) == line, keeps) << line;
    const auto list = ArticleTypesetPage::render(
        draftOf({block(Kind::list, "Milk\nA long item that wraps onto more than one line of the "
                                   "column because it goes on and on and on and on and on")}),
        1);
    ASSERT_TRUE(list);
    // Milk, then the long item over two lines, 6 points apart, each line 17 × 1.5 high.
    EXPECT_DOUBLE_EQ(list->draft.blocks[0].rect.height, std::ceil(3 * 17 * 1.5 + 6) + 1);
}

} // namespace
} // namespace vorn
