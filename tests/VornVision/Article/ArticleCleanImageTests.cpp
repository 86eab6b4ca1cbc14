#include "VornVision/Article/ArticleCleanImage.hpp"

#include <gtest/gtest.h>

namespace vorn {
namespace {

using State = ArticleBlockState;
using Kind = ArticleBlockKind;

ArticleBlock block(Kind kind, State state, PixelRect rect) {
    return ArticleBlock::make(0, kind, state, std::nullopt, 1, rect, "text");
}

ArticleDraft draftOf(PixelSize size, std::vector<ArticleBlock> blocks) {
    for (std::size_t i = 0; i < blocks.size(); ++i) blocks[i].id = static_cast<std::int64_t>(i);
    return {.source = ArticleSource::generic(),
            .blocks = std::move(blocks),
            .imageSize = size,
            .rulesVersion = 2};
}

// Each row of the page has its own colour, so a test can tell which page row landed where.
platform::Image stripedPage(int width, int height) {
    platform::Image image(width, height, platform::PixelFormat::argb32Premultiplied);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            platform::setPixel(
                image, x, y,
                {static_cast<std::uint8_t>(y % 256), static_cast<std::uint8_t>(y / 256), 200, 255});
    return image;
}

TEST(ArticleCleanImageTest, CutsBandsOfLeftOutMaterialKeepingMargins) {
    const auto draft =
        draftOf({1000, 2000}, {block(Kind::stickyChrome, State::leaveOut, {0, 0, 1000, 80}),
                               block(Kind::paragraph, State::keep, {100, 120, 800, 900}),
                               block(Kind::paragraph, State::unsure, {100, 1100, 800, 750}),
                               block(Kind::stickyChrome, State::leaveOut, {0, 1900, 1000, 100})});
    EXPECT_EQ(ArticleCleanImage::keptRows(draft), (std::vector<PixelRange>{{80, 1900}}));

    const auto between =
        draftOf({1000, 1000}, {block(Kind::paragraph, State::keep, {0, 100, 900, 200}),
                               block(Kind::sponsored, State::leaveOut, {0, 330, 900, 100}),
                               block(Kind::paragraph, State::keep, {0, 480, 900, 200})});
    // The gaps are 30 above and 50 below: 30 stay between the paragraphs.
    EXPECT_EQ(ArticleCleanImage::keptRows(between),
              (std::vector<PixelRange>{{0, 330}, {480, 1000}}));

    const auto allKept = draftOf({10, 50}, {block(Kind::paragraph, State::keep, {0, 5, 10, 10})});
    EXPECT_EQ(ArticleCleanImage::keptRows(allKept), (std::vector<PixelRange>{{0, 50}}));
    EXPECT_TRUE(ArticleCleanImage::keptRows(
                    draftOf({10, 50}, {block(Kind::promo, State::leaveOut, {0, 0, 10, 10})}))
                    .empty());
    EXPECT_TRUE(ArticleCleanImage::keptRows(draftOf({0, 0}, {})).empty());
}

TEST(ArticleCleanImageTest, StacksKeptRowsAndPaintsOverLeftOutBlocksBesideText) {
    const auto page = stripedPage(100, 300);
    const auto draft =
        draftOf({100, 300}, {block(Kind::paragraph, State::keep, {0, 10, 60, 80}),
                             block(Kind::sponsored, State::leaveOut, {70, 20, 20, 20}),
                             block(Kind::promo, State::leaveOut, {0, 120, 100, 60}),
                             block(Kind::paragraph, State::keep, {0, 200, 60, 80})});
    const auto ranges = ArticleCleanImage::keptRows(draft);
    // Gaps of 30 above and 20 below the promotion: 20 stay.
    ASSERT_EQ(ranges, (std::vector<PixelRange>{{0, 110}, {200, 300}}));
    const auto clean = ArticleCleanImage::render(page, draft);
    ASSERT_TRUE(clean);
    EXPECT_EQ(clean->height(), 210);
    EXPECT_EQ(platform::pixelAt(*clean, 10, 109), platform::pixelAt(page, 10, 109));
    EXPECT_EQ(platform::pixelAt(*clean, 10, 110), platform::pixelAt(page, 10, 200));
    // The advertisement beside the paragraph takes the colour of column 1 of the middle row.
    const auto background = platform::pixelAt(page, 1, 150);
    EXPECT_EQ(platform::pixelAt(*clean, 80, 30), background);
    EXPECT_EQ(platform::pixelAt(*clean, 68, 18), background); // 2 pixels beyond its edges
    EXPECT_EQ(platform::pixelAt(*clean, 66, 30), platform::pixelAt(page, 66, 30));

    EXPECT_FALSE(ArticleCleanImage::render(stripedPage(100, 301), draft));
    EXPECT_FALSE(ArticleCleanImage::render(
        page, draftOf({100, 300}, {block(Kind::promo, State::leaveOut, {0, 0, 100, 300})})));
}

TEST(ArticleCleanImageTest, CropsKeptLocalPictures) {
    const auto page = stripedPage(100, 300);
    auto remote = block(Kind::image, State::keep, {0, 0, 50, 50});
    remote.sourceURL = "https://example.com/a.png";
    const auto draft =
        draftOf({100, 300}, {remote, block(Kind::image, State::keep, {10.5, 100, 200, 40.2}),
                             block(Kind::image, State::leaveOut, {0, 200, 10, 10}),
                             block(Kind::image, State::keep, {500, 500, 10, 10})});
    const auto crops = ArticleCleanImage::images(
        page, draft, [](std::int64_t n) { return "image-" + std::to_string(n) + ".png"; });
    ASSERT_EQ(crops.size(), 1u);
    EXPECT_EQ(crops[0].first, "image-1.png");
    EXPECT_EQ(crops[0].second.width(), 90);
    EXPECT_EQ(crops[0].second.height(), 41);
}

} // namespace
} // namespace vorn
