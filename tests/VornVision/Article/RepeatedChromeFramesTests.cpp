#include "VornVision/Article/ArticleSegmenter.hpp"
#include "VornVision/Article/RepeatedChromeDetector.hpp"

#include "VornVision/Article/ArticlePageLines.hpp"

#include <gtest/gtest.h>

#include <cstring>

namespace vorn {
namespace {

using test::line;
using Bands = RepeatedChromeDetector::Bands;

// A tall page whose every row has its own pattern (so no two page rows look alike), and the
// frames a window 1000 rows high would show of it under a toolbar and above a bottom bar.
struct ScrolledPage {
    int width = 64;
    int toolbar = 80;
    int bottomBar = 60;
    int frameHeight = 1000;

    platform::RGBA8 pageColour(int pageRow, int x) const {
        return {static_cast<std::uint8_t>((pageRow * 7 + x) % 251),
                static_cast<std::uint8_t>(pageRow % 256), static_cast<std::uint8_t>(pageRow / 256),
                255};
    }
    platform::Image frame(int top) const {
        platform::Image image(width, frameHeight, platform::PixelFormat::argb32Premultiplied);
        for (int y = 0; y < frameHeight; ++y)
            for (int x = 0; x < width; ++x) {
                const bool chrome = y < toolbar || y >= frameHeight - bottomBar;
                platform::setPixel(
                    image, x, y,
                    chrome ? platform::RGBA8{static_cast<std::uint8_t>(x * 3), 40, 90, 255}
                           : pageColour(top + y, x));
            }
        return image;
    }
};

TEST(RepeatedChromeDetectorTest, MeasuresStickyBands) {
    const ScrolledPage page;
    EXPECT_EQ(RepeatedChromeDetector::bands({page.frame(0), page.frame(600)}), (Bands{80, 60}));
    EXPECT_EQ(RepeatedChromeDetector::bands({page.frame(0)}), Bands{});
    EXPECT_EQ(RepeatedChromeDetector::bands({page.frame(0), page.frame(0)}), Bands{});
    ScrolledPage narrower;
    narrower.width = 63;
    EXPECT_EQ(RepeatedChromeDetector::bands({page.frame(0), narrower.frame(600)}), Bands{});

    // Blank paper under the toolbar goes back to the article.
    auto first = page.frame(0);
    auto second = page.frame(600);
    for (auto* frame : {&first, &second})
        for (int y = 74; y < 80; ++y)
            for (int x = 0; x < page.width; ++x)
                platform::setPixel(*frame, x, y, {255, 255, 255, 255});
    // Make white the commonest level so the blank rows read as the page's background.
    for (auto* frame : {&first, &second})
        for (int y = 200; y < 900; ++y)
            for (int x = 0; x < page.width; x += 2)
                platform::setPixel(*frame, x, y, {255, 255, 255, 255});
    EXPECT_EQ(RepeatedChromeDetector::bands({first, second}).headerRows, 74);
}

TEST(RepeatedChromeDetectorTest, FindsElementsFloatingOverTheScroll) {
    const auto button = [](double y) { return line("Subscribe", 900, y, 120, 30); };
    const std::vector<std::vector<RecognizedText>> frames{
        {button(900), line("Early text", 100, 100, 300, 20)},
        {button(902), line("Other text", 100, 400, 300, 20)},
        {button(900)}};
    const auto elements = RepeatedChromeDetector::floatingElements(
        frames, {}, 1000, 0.6, 3, std::vector<std::int64_t>{0, 288, 288});
    ASSERT_EQ(elements.size(), 1u);
    EXPECT_EQ(elements[0].text, "subscribe");
    EXPECT_EQ(elements[0].frameCount, 3);

    const std::vector<std::vector<RecognizedText>> apart{{button(900)}, {button(903.5)}};
    EXPECT_TRUE(
        RepeatedChromeDetector::floatingElements(apart, {}, 1000, 0.6, 3, std::nullopt).empty());
    EXPECT_TRUE(
        RepeatedChromeDetector::floatingElements({{button(900)}}, {}, 1000, 0.6, 3, std::nullopt)
            .empty());
    // A line centred on the footer band's top is in the band.
    const std::vector<std::vector<RecognizedText>> inBand{{button(925)}, {button(925)}};
    EXPECT_TRUE(
        RepeatedChromeDetector::floatingElements(inBand, {0, 60}, 1000, 0.6, 3, std::nullopt)
            .empty());
}

TEST(ArticleSegmenterFramesTest, StitchesFramesTakingEachRowFromOneFrame) {
    const ScrolledPage page;
    const auto text = [](std::string s, double y) { return line(std::move(s), 100, y, 500, 20); };
    std::vector<ArticleFrame> frames{
        {.image = page.frame(600),
         .lines = {text("Overlap line", 190), text("Late line", 500)},
         .top = 600},
        {.image = page.frame(0),
         .lines = {text("Overlap line", 790), text("Early line", 300)},
         .top = 0},
    };
    const ArticleSegmenter segmenter(ArticleSource::generic(), {});
    const auto result = segmenter.segment(frames);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->bands, (Bands{80, 60}));
    EXPECT_EQ(result->image.height(), 1600);
    EXPECT_EQ(platform::pixelAt(result->image, 5, 800), page.pageColour(800, 5));
    EXPECT_EQ(platform::pixelAt(result->image, 5, 900), page.pageColour(900, 5));
    EXPECT_EQ(platform::pixelAt(result->image, 5, 10), platform::pixelAt(page.frame(0), 5, 10));
    std::vector<std::string> texts;
    for (const auto& block : result->draft.blocks) texts.push_back(block.text);
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "Overlap line"), 1);
    EXPECT_EQ(result->draft.imageSize, (PixelSize{64, 1600}));

    frames[0].ownedFrom = 300; // the boundary moves to page row 900
    const auto owned = segmenter.segment(frames);
    ASSERT_TRUE(owned);
    EXPECT_EQ(platform::pixelAt(owned->image, 5, 850), page.pageColour(850, 5));

    ScrolledPage narrower;
    narrower.width = 63;
    frames[0].image = narrower.frame(600);
    EXPECT_FALSE(segmenter.segment(frames));
    EXPECT_FALSE(segmenter.segment(std::vector<ArticleFrame>{}));
}

TEST(ArticleSegmenterFramesTest, TakesASingleFrameWhole) {
    platform::Image white(64, 1000, platform::PixelFormat::argb32Premultiplied);
    std::memset(white.mutablePixels(), 0xFF, white.byteCount());
    const auto result = ArticleSegmenter(ArticleSource::generic(), {})
                            .segment(std::vector<ArticleFrame>{
                                {.image = white, .lines = {line("Menu", 0, 10, 60, 20)}}});
    ASSERT_TRUE(result);
    EXPECT_EQ(result->bands, Bands{});
    EXPECT_EQ(result->image.height(), 1000);
    ASSERT_EQ(result->draft.blocks.size(), 1u);
    EXPECT_EQ(result->draft.blocks[0].text, "Menu");
}

} // namespace
} // namespace vorn

namespace vorn {
namespace {

TEST(ArticleSegmenterFramesTest, GivesNeutralAnswersForDegenerateFrames) {
    const ArticleSegmenter segmenter(ArticleSource::generic(), {});
    const platform::Image pixel(1, 1, platform::PixelFormat::argb32Premultiplied);
    const auto tiny = segmenter.segment(std::vector<ArticleFrame>{
        {.image = pixel, .lines = {test::line("x", 0, 0, 1, 1)}},
        {.image = pixel, .lines = {test::line("\xFF", -5, 3, 0, 0)}, .top = 1}});
    ASSERT_TRUE(tiny);
    EXPECT_EQ(tiny->image.height(), 2);
    EXPECT_EQ(tiny->bands, RepeatedChromeDetector::Bands{});
    EXPECT_FALSE(segmenter.segment(std::vector<ArticleFrame>{{.image = platform::Image()}}));
    EXPECT_TRUE(RepeatedChromeDetector::bands({platform::Image(), platform::Image()}) ==
                RepeatedChromeDetector::Bands{});
}

} // namespace
} // namespace vorn
