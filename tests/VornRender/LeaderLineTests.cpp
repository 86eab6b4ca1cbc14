#include "VornRender/LeaderLine.hpp"

#include "RenderFixtures.hpp"
#include "VornRender/RenderSession.hpp"

#include <gtest/gtest.h>

namespace vorn {
namespace {

const RGBAColor black{0, 0, 0, 255};
const RGBAColor white = RGBAColors::white;

TEST(LeaderLineTest, LineColourComesFromASolidFillElseTheBorder) {
    const RGBAColor red{220, 30, 30, 255};
    // White contrasts 1.2 (rounded) with this grey: the lightest fill that still counts.
    struct Case {
        const char* name;
        RGBAColor fill;
        RGBAColor expected;
    };
    const Case cases[] = {
        {"dark blue fill", {10, 20, 120, 255}, {10, 20, 120, 255}},
        {"white fill", white, red},
        {"translucent dark fill", {10, 20, 120, 127}, red},
        {"half-opaque dark fill", {10, 20, 120, 128}, {10, 20, 120, 255}},
        {"near-white fill", {240, 240, 240, 255}, red},
    };
    for (const Case& c : cases) EXPECT_EQ(LeaderLine::color(c.fill, red), c.expected) << c.name;
    // The border's alpha never survives.
    EXPECT_EQ(LeaderLine::color(white, {1, 2, 3, 40}), (RGBAColor{1, 2, 3, 255}));

    // The threshold is inclusive: find the lightest grey whose contrast with white is at least 1.2.
    for (int v = 255; v >= 0; --v) {
        const RGBAColor grey{std::uint8_t(v), std::uint8_t(v), std::uint8_t(v), 255};
        if (white.contrastRatio(grey) >= 1.2) {
            EXPECT_EQ(LeaderLine::color(grey, red), grey);
            const RGBAColor lighter{std::uint8_t(v + 1), std::uint8_t(v + 1), std::uint8_t(v + 1),
                                    255};
            EXPECT_EQ(LeaderLine::color(lighter, red), red);
            break;
        }
    }
}

TEST(LeaderLineTest, SamplePointsStepAlongBothSides) {
    const auto points = LeaderLine::samplePoints({0, 0}, {10, 0}, 2, 4, {100, 100, 5, 5});
    const std::vector<platform::Point> expected{{0, 0},  {0, 2}, {0, -2}, {4, 0}, {4, 2},
                                                {4, -2}, {8, 0}, {8, 2},  {8, -2}};
    EXPECT_EQ(points, expected);
    // A step whose centre lies in the skipped rectangle gives nothing, side points included.
    EXPECT_EQ(LeaderLine::samplePoints({0, 0}, {10, 0}, 2, 4, {-1, -1, 6, 2}).size(), 3u);
    EXPECT_TRUE(LeaderLine::samplePoints({0, 0}, {10, 0}, 2, 4, {-5, -5, 30, 10}).empty());
    // Degenerate lines and steps give nothing.
    EXPECT_TRUE(LeaderLine::samplePoints({3, 3}, {3, 3}, 2, 4, {}).empty());
    EXPECT_TRUE(LeaderLine::samplePoints({0, 0}, {10, 0}, 2, 0, {}).empty());
}

TEST(LeaderLineTest, CasingOnlyWhenTheBackdropSwallowsTheLine) {
    const auto mixed = [](int poor, const RGBAColor& poorColor, const RGBAColor& goodColor) {
        std::vector<RGBAColor> samples(100, goodColor);
        std::fill(samples.begin(), samples.begin() + poor, poorColor);
        return samples;
    };
    // 8 of 100 poor samples are tolerated, 9 are not.
    EXPECT_EQ(LeaderLine::casing(black, mixed(8, black, white)), std::nullopt);
    EXPECT_EQ(LeaderLine::casing(black, mixed(9, black, white)), white);
    EXPECT_EQ(LeaderLine::casing(black, {}), std::nullopt);
    // Over its own colour a black line gets white, a white line the dark casing.
    EXPECT_EQ(LeaderLine::casing(black, std::vector<RGBAColor>(10, {20, 20, 20, 255})), white);
    EXPECT_EQ(LeaderLine::casing(white, std::vector<RGBAColor>(10, {235, 235, 235, 255})),
              LeaderLine::darkCasing);
    // The line's alpha is ignored.
    EXPECT_EQ(LeaderLine::casing({0, 0, 0, 10}, std::vector<RGBAColor>(10, black)), white);
}

struct BackdropFixture {
    explicit BackdropFixture(platform::Image picture, PixelRect crop)
        : context(picture.width(), picture.height()),
          session(context, test::documentOf(picture.width(), picture.height(), {}), picture,
                  nullptr, RenderOptions::editor(),
                  RenderLayout::make(crop, 0, 1, {picture.width(), picture.height()}, 1),
                  platform::ColorSpaceName::sRGB, 1, 1, {}) {}
    platform::GraphicsContext context;
    RenderSession session;
};

TEST(LeaderLineTest, BackdropIsFlattenedOntoWhiteInTileOrder) {
    platform::Image picture(600, 300, platform::PixelFormat::argb32Premultiplied);
    platform::setPixel(picture, 10, 10, {0, 0, 0, 128});    // half-transparent black
    platform::setPixel(picture, 300, 5, {255, 0, 0, 255});  // second tile column
    platform::setPixel(picture, 20, 280, {0, 0, 255, 255}); // second tile row
    platform::setPixel(picture, 50, 50, {0, 255, 0, 255});
    BackdropFixture f(picture, {0, 0, 600, 300});
    const auto colors = LeaderLine::backdropColors(
        f.session, {{20.5, 280.5}, {300.2, 5.9}, {10.5, 10.5}, {-1, 5}, {650, 5}, {50, 50}});
    // Tiles (0, 0), (0, 1), (1, 0); inside a tile the input order.
    const std::vector<RGBAColor> expected{
        {127, 127, 127, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 0, 0, 255}};
    EXPECT_EQ(colors, expected);

    // Points outside the crop are dropped too.
    BackdropFixture cropped(picture, {0, 0, 100, 100});
    EXPECT_EQ(LeaderLine::backdropColors(cropped.session, {{300.2, 5.9}, {50, 50}}),
              (std::vector<RGBAColor>{{0, 255, 0, 255}}));
    EXPECT_TRUE(LeaderLine::backdropColors(cropped.session, {{300, 5}}).empty());
}

} // namespace
} // namespace vorn
