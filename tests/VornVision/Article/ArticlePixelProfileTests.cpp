#include "VornVision/Article/ArticlePixelProfile.hpp"

#include "Platform/Image/Image.hpp"

#include <gtest/gtest.h>

namespace vorn {
namespace {

using Panel = ArticlePixelProfile::Panel;
using RowLook = ArticlePixelProfile::RowLook;

// A white page 200 pixels wide on which tests paint rows.
struct Page {
    std::int64_t width = 200;
    std::int64_t height;
    std::vector<std::uint8_t> grey;

    explicit Page(std::int64_t rows)
        : height(rows), grey(static_cast<std::size_t>(200 * rows), 250) {}

    void fill(std::int64_t from, std::int64_t to, std::uint8_t level, std::int64_t left = 20,
              std::int64_t right = 179) {
        for (std::int64_t y = from; y < to; ++y)
            for (std::int64_t x = left; x <= right; ++x)
                grey[static_cast<std::size_t>(y * width + x)] = level;
    }
    void noise(std::int64_t from, std::int64_t to) {
        for (std::int64_t y = from; y < to; ++y)
            for (std::int64_t x = 0; x < width; ++x)
                grey[static_cast<std::size_t>(y * width + x)] =
                    static_cast<std::uint8_t>((x * 37 + y * 11) % 200);
    }
    std::optional<ArticlePixelProfile> profile(std::int64_t minimumPanelHeight = 30,
                                               std::vector<PixelRect> boxes = {},
                                               std::vector<PixelRange> excluded = {}) const {
        return ArticlePixelProfile::make(width, height, grey, {0, width - 1}, boxes,
                                         minimumPanelHeight, excluded);
    }
};

TEST(ArticlePixelProfileTest, FindsAFilledBoxWithItsFillAndExtent) {
    Page page(200);
    page.fill(50, 90, 220);
    const auto profile = page.profile();
    ASSERT_TRUE(profile);
    EXPECT_EQ(profile->background, 250);
    ASSERT_EQ(profile->panels.size(), 1u);
    EXPECT_EQ(profile->panels[0], (Panel{Panel::Kind::box, {50, 90}, {20, 179}, 220}));
    EXPECT_EQ(profile->rows[60], RowLook::fill);
    EXPECT_TRUE(profile->ruleRows.empty());
}

TEST(ArticlePixelProfileTest, TellsPicturesFromBoxesAndRulesFromPanels) {
    Page page(300);
    page.noise(40, 100);      // a picture
    page.fill(150, 153, 0);   // a rule
    page.fill(200, 240, 245); // 5 from the background: busy, so a picture-like panel
    page.fill(260, 300, 246); // 4 from the background: plain page
    const auto profile = page.profile(6);
    ASSERT_TRUE(profile);
    ASSERT_EQ(profile->panels.size(), 2u);
    EXPECT_EQ(profile->panels[0].kind, Panel::Kind::image);
    EXPECT_EQ(profile->panels[0].rows, (PixelRange{40, 100}));
    EXPECT_EQ(profile->panels[1].kind, Panel::Kind::image);
    EXPECT_EQ(profile->ruleRows, (std::set<std::int64_t>{150, 151, 152}));
    EXPECT_EQ(profile->rows[280], RowLook::page);
}

TEST(ArticlePixelProfileTest, BridgesGapsOfTwoPageRowsButNotThree) {
    Page bridged(100);
    bridged.fill(10, 20, 100);
    bridged.fill(22, 32, 100);
    ASSERT_EQ(bridged.profile(15)->panels.size(), 1u);
    EXPECT_EQ(bridged.profile(15)->panels[0].rows, (PixelRange{10, 32}));

    Page apart(100);
    apart.fill(10, 20, 100);
    apart.fill(23, 33, 100);
    const auto profile = apart.profile(15);
    EXPECT_TRUE(profile->panels.empty());
    EXPECT_EQ(profile->ruleRows.size(), 20u);
}

TEST(ArticlePixelProfileTest, IgnoresTextAndExcludedRows) {
    Page page(120);
    page.fill(10, 50, 0);
    page.fill(60, 100, 0);
    const auto profile = page.profile(6, {PixelRect{-5, 10, 210, 40}}, {{60, 100}});
    ASSERT_TRUE(profile);
    EXPECT_TRUE(profile->panels.empty());
    EXPECT_EQ(profile->rows[20], RowLook::page);
    EXPECT_EQ(profile->rows[70], RowLook::page);
}

TEST(ArticlePixelProfileTest, MakesNothingOfAnEmptyImage) {
    EXPECT_FALSE(ArticlePixelProfile::make(0, 10, {}, {0, 0}, {}, 6, {}));
    EXPECT_FALSE(ArticlePixelProfile::make(platform::Image(), {0, 0}, {}, 6, {}));
    // A column wholly outside a 1×1 image is clamped to its one pixel.
    const auto one = ArticlePixelProfile::make(1, 1, {30}, {50, 90}, {}, 6, {});
    ASSERT_TRUE(one);
    EXPECT_EQ(one->background, 30);
    EXPECT_TRUE(one->panels.empty());
}

} // namespace
} // namespace vorn
