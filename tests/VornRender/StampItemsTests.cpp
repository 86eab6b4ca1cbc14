#include "VornRender/StampItems.hpp"

#include "DrawerFixtures.hpp"
#include "Support/GoldenRender.hpp"
#include "VornDocument/Markup/ItemStamp.hpp"
#include "VornRender/StampArtwork.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace vorn {
namespace {

using test::DrawerFixture;

Item stampAt(PixelPoint at, std::optional<double> size, double rotation = 0,
             ItemStamp::Symbol symbol = ItemStampName::checkmark) {
    return Item("s", ItemStamp{std::move(symbol), Position(at), size, rotation});
}

TEST(StampItemsTest, BoxesComeFromTheSizeOrTheLargestCentredSquare) {
    DrawerFixture f;
    const ItemGeometry g = f.run(stampAt({50, 60}, std::nullopt));
    EXPECT_EQ(g.rects.at("box"), (PixelRect{26, 36, 48, 48}));
    EXPECT_EQ(g.points.at("at"), (PixelPoint{50, 60}));
    EXPECT_FALSE(g.rects.count("rect"));
    EXPECT_EQ(g.bounds, (PixelRect{26, 36, 48, 48}));

    const ItemGeometry inRect = f.run(
        Item("s", ItemStamp{ItemStampName::star, Region::rect(0, 0, 200, 100), std::nullopt, 0}));
    EXPECT_EQ(inRect.rects.at("box"), (PixelRect{50, 0, 100, 100}));
    EXPECT_EQ(inRect.rects.at("rect"), (PixelRect{0, 0, 200, 100}));

    // A quarter turn reports the same box, and bounds equal to it.
    const ItemGeometry turned = f.run(stampAt({50, 60}, 20, 90));
    EXPECT_EQ(turned.rects.at("box"), (PixelRect{40, 50, 20, 20}));
    EXPECT_NEAR(turned.bounds->x, 40, 1e-9);
    EXPECT_NEAR(turned.bounds->width, 20, 1e-9);
}

TEST(StampItemsTest, BadSizesPointsAndEmptyEmojiFail) {
    DrawerFixture f;
    struct Case {
        Item item;
        std::string expected;
    };
    const Case cases[] = {
        {stampAt({5, 5}, 0.0), "render_invalid_geometry: stamp size must be positive"},
        {stampAt({5, 5}, -10.0), "render_invalid_geometry: stamp size must be positive"},
        {stampAt({5, 5}, double(NAN)), "render_invalid_geometry: stamp size must be positive"},
        {stampAt({5, 5}, double(INFINITY)), "render_invalid_geometry: stamp size must be positive"},
        {stampAt({NAN, 5}, 10.0), "render_invalid_geometry: point is not finite"},
        {stampAt({5, 5}, 10.0, 0, ItemStamp::Emoji{" \n "}),
         "render_invalid_geometry: emoji is empty"},
        {Item("s", ItemStamp{ItemStampName::info, Position::anchored(VornAnchor::ocr("OK")),
                             std::nullopt, 0}),
         "anchor_not_resolved: the document uses anchors but no anchor resolver was given"},
    };
    for (const Case& c : cases) EXPECT_EQ(f.failure(c.item), c.expected) << c.item.id;
}

TEST(StampArtworkTest, ThumbsDownIsThumbsUpTurnedAboutTheCentre) {
    const auto up = StampArtwork::layers(ItemStampName::thumbsUp);
    const auto down = StampArtwork::layers(ItemStampName::thumbsDown);
    ASSERT_EQ(up.size(), down.size());
    const platform::AffineTransform halfTurn{-1, 0, 0, -1, 100, 100};
    for (std::size_t i = 0; i < up.size(); ++i) {
        ASSERT_EQ(up[i].parts.size(), down[i].parts.size());
        EXPECT_EQ(up[i].paint, down[i].paint);
        for (std::size_t j = 0; j < up[i].parts.size(); ++j)
            EXPECT_EQ(up[i].parts[j].path.transformed(halfTurn), down[i].parts[j].path);
    }
    // Every stamp has artwork; badges start with the white rim.
    for (const ItemStampName name : allItemStampNames)
        EXPECT_FALSE(StampArtwork::layers(name).empty());
    EXPECT_EQ(StampArtwork::layers(ItemStampName::info).front().paint,
              StampArtwork::Layer::Paint::white);
    // Rounding keeps the extent of what it rounds.
    const auto parts = StampArtwork::rounded(platform::Path::rect({0, 0, 40, 20}), 4);
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_EQ(parts[0].path.boundingBox(), (platform::Rect{2, 2, 36, 16}));
    EXPECT_EQ(parts[1].strokeWidth, 4);
    EXPECT_EQ(StampArtwork::rounded(platform::Path::rect({0, 0, 8, 20}), 4).size(), 1u);
}

TEST(StampItemsTest, GlyphsAreWhiteOrDarkByContrastWithTheTint) {
    struct Case {
        ItemStampName name;
        std::optional<RGBAColor> color;
        platform::RGBA8 glyph;
    };
    const platform::RGBA8 white{255, 255, 255, 255}, dark{28, 28, 30, 255};
    for (const Case& c : {Case{ItemStampName::checkmark, std::nullopt, white},
                          Case{ItemStampName::checkmark, RGBAColor{255, 255, 0, 255}, dark},
                          Case{ItemStampName::info, std::nullopt, white}}) {
        DrawerFixture f;
        Item item = stampAt({50, 50}, 100, 0, c.name);
        if (c.color) item.style = Style{.color = c.color};
        f.run(item, true);
        const platform::Image image = f.context.makeImage();
        // The checkmark's stroke passes through design point (43, 67); the info dot's centre is
        // (50, 29).
        const auto probe = c.name == ItemStampName::info ? platform::pixelAt(image, 50, 29)
                                                         : platform::pixelAt(image, 43, 67);
        EXPECT_EQ(probe, c.glyph) << int(c.name);
    }
}

TEST(StampItemsTest, DrawsEveryStamp) {
    std::vector<Item> items;
    int i = 0;
    for (const ItemStampName name : allItemStampNames) {
        items.push_back(Item("s" + std::to_string(i),
                             ItemStamp{name, Position::at(20 + (i % 6) * 32, 20 + (i / 6) * 40),
                                       28.0, i == 4 ? 20.0 : 0.0}));
        ++i;
    }
    items.push_back(
        Item("emoji", ItemStamp{ItemStamp::Emoji{"👍"}, Position::at(180, 60), 30.0, 0}));
    test::expectRenderMatchesGolden(test::documentOf(200, 100, items), test::testPicture(200, 100),
                                    "render/stamps");
}

} // namespace
} // namespace vorn
