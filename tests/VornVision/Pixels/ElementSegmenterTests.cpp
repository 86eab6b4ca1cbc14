#include "VornVision/Pixels/ElementSegmenter.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace vorn {
namespace {

constexpr platform::RGBA8 backdrop{255, 255, 255, 255};
constexpr platform::RGBA8 ink{30, 30, 30, 255};

struct Canvas {
    platform::Image image;

    Canvas(int width, int height)
        : image(width, height, platform::PixelFormat::argb32Premultiplied) {
        fill({0, 0, double(width), double(height)}, backdrop);
    }
    Canvas& fill(const PixelRect& r, platform::RGBA8 colour) {
        for (int y = int(r.y); y < int(r.y + r.height); ++y)
            for (int x = int(r.x); x < int(r.x + r.width); ++x)
                platform::setPixel(image, x, y, colour);
        return *this;
    }
    // A one-pixel outline with the backdrop inside, as a card's border.
    Canvas& outline(const PixelRect& r) {
        fill({r.x, r.y, r.width, 1}, ink);
        fill({r.x, r.y + r.height - 1, r.width, 1}, ink);
        fill({r.x, r.y, 1, r.height}, ink);
        fill({r.x + r.width - 1, r.y, 1, r.height}, ink);
        return *this;
    }
};

TEST(ElementSegmenterTest, APointFindsItsElementOrASnugContainer) {
    // An icon of 20 × 20 (400 px²) inside cards of 5600 and of 6000 px².
    const auto snug = Canvas(600, 300).outline({100, 100, 80, 70}).fill({130, 120, 20, 20}, ink);
    EXPECT_EQ(ElementSegmenter::elementAt({140, 130}, snug.image, 1),
              (PixelRect{100, 100, 80, 70}));
    const auto roomy = Canvas(600, 300).outline({100, 100, 100, 60}).fill({130, 120, 20, 20}, ink);
    EXPECT_EQ(ElementSegmenter::elementAt({140, 130}, roomy.image, 1),
              (PixelRect{130, 120, 20, 20}));
    // Nothing within two pixels of the point.
    EXPECT_EQ(ElementSegmenter::elementAt({400, 250}, roomy.image, 1), std::nullopt);
    EXPECT_EQ(ElementSegmenter::elementAt({152, 130}, roomy.image, 1),
              (PixelRect{130, 120, 20, 20}));
}

TEST(ElementSegmenterTest, AnElementCutByTheWindowIsLookedUpInALargerOne) {
    const auto bar = Canvas(1200, 400).fill({100, 200, 600, 10}, ink);
    EXPECT_EQ(ElementSegmenter::elementAt({400, 205}, bar.image, 1),
              (PixelRect{100, 200, 600, 10}));
    const auto longBar = Canvas(1200, 400).fill({50, 200, 1100, 10}, ink);
    EXPECT_EQ(ElementSegmenter::elementAt({400, 205}, longBar.image, 1), std::nullopt);
}

TEST(ElementSegmenterTest, TheScaleIsClamped) {
    const auto canvas = Canvas(600, 300).fill({130, 120, 20, 20}, ink);
    const auto atOne = ElementSegmenter::elementAt({140, 130}, canvas.image, 1);
    ASSERT_TRUE(atOne);
    EXPECT_EQ(ElementSegmenter::elementAt({140, 130}, canvas.image, 0.5), atOne);
    EXPECT_EQ(ElementSegmenter::elementAt({140, 130}, canvas.image, std::nan("")), atOne);
    EXPECT_EQ(ElementSegmenter::elementAt({140, 130}, canvas.image, 10),
              ElementSegmenter::elementAt({140, 130}, canvas.image, 4));
}

TEST(ElementSegmenterTest, ARectangleGrowsToWhatItCovers) {
    const auto canvas = Canvas(600, 300).fill({200, 100, 60, 12}, ink);
    const PixelRect empty{20, 20, 30, 10};
    EXPECT_EQ(ElementSegmenter::elementAround(empty, canvas.image, 1), empty);
    // Over part of a word: the union of the word and the rectangle.
    EXPECT_EQ(ElementSegmenter::elementAround(PixelRect{190, 104, 30, 4}, canvas.image, 1),
              (PixelRect{190, 100, 70, 12}));
    // Inside a card that holds the word snugly: the card.
    const auto card = Canvas(600, 300).outline({190, 90, 80, 32}).fill({200, 100, 60, 12}, ink);
    EXPECT_EQ(ElementSegmenter::elementAround(PixelRect{205, 104, 30, 4}, card.image, 1),
              (PixelRect{190, 90, 80, 32}));
    // Too small an image to segment.
    EXPECT_EQ(ElementSegmenter::elementAround(empty, Canvas(2, 2).image, 1), empty);
}

TEST(ElementSegmenterTest, AllElementsLeaveOutBackdropPanelsAndSpecks) {
    const auto canvas = Canvas(400, 200)
                            .fill({0, 0, 300, 120}, {230, 230, 240, 255}) // 45 % of the image
                            .fill({330, 20, 40, 30}, ink)
                            .fill({330, 150, 3, 3}, ink);
    EXPECT_EQ(ElementSegmenter::elements(canvas.image, 1, 8),
              (std::vector<PixelRect>{{330, 20, 40, 30}}));
    EXPECT_EQ(ElementSegmenter::elements(canvas.image, 1, 2),
              (std::vector<PixelRect>{{330, 20, 40, 30}, {330, 150, 3, 3}}));
    EXPECT_TRUE(ElementSegmenter::elements(platform::Image(), 1, 1).empty());
}

} // namespace
} // namespace vorn
