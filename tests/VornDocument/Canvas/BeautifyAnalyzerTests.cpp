#include "VornDocument/Canvas/BeautifyAnalyzer.hpp"

#include "Platform/Color/ColorProfiles.hpp"
#include "Platform/Image/Image.hpp"
#include "VornDocument/Canvas/BeautifyLook.hpp"

#include <gtest/gtest.h>

namespace vorn {
namespace {

using platform::Image;
using platform::PixelFormat;
using platform::RGBA8;

const RGBA8 white{255, 255, 255, 255};
const RGBA8 red{255, 0, 0, 255};
const RGBA8 orange{200, 100, 50, 255};

Image filled(int width, int height, RGBA8 colour) {
    Image image(width, height, PixelFormat::argb32Premultiplied);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) platform::setPixel(image, x, y, colour);
    return image;
}

void paint(Image& image, int left, int top, int width, int height, RGBA8 colour) {
    for (int y = top; y < top + height; ++y)
        for (int x = left; x < left + width; ++x) platform::setPixel(image, x, y, colour);
}

BeautifyLook lookWith(bool trims, bool balance, bool matches, double inset = 0) {
    BeautifyLook look = BeautifyLook::standard();
    look.trimsTransparentEdges = trims;
    look.balance = balance;
    look.matchesBackground = matches;
    look.inset = inset;
    return look;
}

TEST(BeautifyAnalyzerTest, MeasuresNothingALookDoesNotNeed) {
    auto image = filled(20, 20, {0, 0, 0, 0});
    paint(image, 5, 5, 5, 5, red);
    EXPECT_EQ(BeautifyAnalyzer::analyze(image, lookWith(false, false, false)), BeautifyAnalysis{});
    EXPECT_EQ(BeautifyAnalyzer::analyze(image, lookWith(true, false, false)),
              (BeautifyAnalysis{.opaqueBounds = PixelRect{5, 5, 5, 5}}));
}

TEST(BeautifyAnalyzerTest, FindsOpaqueBoundsAboveTheThreshold) {
    auto image = filled(10, 8, {0, 0, 0, 8});
    EXPECT_EQ(BeautifyAnalyzer::opaqueBounds(image), std::nullopt); // alpha 8 is transparent
    platform::setPixel(image, 2, 3, {0, 0, 0, 9});
    platform::setPixel(image, 6, 5, {0, 0, 0, 255});
    EXPECT_EQ(BeautifyAnalyzer::opaqueBounds(image), (PixelRect{2, 3, 5, 3}));

    EXPECT_EQ(BeautifyAnalyzer::opaqueBounds(filled(10, 8, red)), std::nullopt);
    auto reachesEveryEdge = filled(10, 8, {0, 0, 0, 0});
    paint(reachesEveryEdge, 0, 3, 10, 1, red);
    paint(reachesEveryEdge, 4, 0, 1, 8, red);
    EXPECT_EQ(BeautifyAnalyzer::opaqueBounds(reachesEveryEdge), std::nullopt);
    EXPECT_EQ(BeautifyAnalyzer::opaqueBounds(Image(10, 8, PixelFormat::rgb24)), std::nullopt);
    EXPECT_EQ(BeautifyAnalyzer::opaqueBounds(Image()), std::nullopt);
}

TEST(BeautifyAnalyzerTest, FindsContentInsideAUniformBorder) {
    auto margins = filled(200, 160, white);
    paint(margins, 40, 40, 120, 80, red);
    const auto balance = lookWith(false, true, false);
    EXPECT_EQ(BeautifyAnalyzer::analyze(margins, balance).contentBounds,
              (PixelRect{40, 40, 120, 80}));

    auto leftOnly = filled(200, 160, red);
    paint(leftOnly, 0, 0, 30, 160, white);
    paint(leftOnly, 100, 0, 20, 160, orange);  // keeps the right side from being uniform
    paint(leftOnly, 30, 100, 170, 10, orange); // and the top and bottom
    paint(leftOnly, 50, 0, 10, 160, orange);
    EXPECT_EQ(BeautifyAnalyzer::analyze(leftOnly, balance).contentBounds,
              (PixelRect{30, 0, 170, 160}));

    EXPECT_EQ(BeautifyAnalyzer::analyze(filled(50, 50, orange), balance).contentBounds,
              std::nullopt); // plain throughout
}

TEST(BeautifyAnalyzerTest, NeedsARegionOfAtLeastFourPixels) {
    auto image = filled(4, 4, white);
    platform::setPixel(image, 1, 1, red);
    platform::setPixel(image, 2, 2, red);
    const auto pixels = *BeautifyAnalyzer::Pixels::of(image);
    EXPECT_EQ(BeautifyAnalyzer::contentBounds(pixels, {0, 0, 4, 4}), (PixelRect{1, 1, 2, 2}));
    EXPECT_EQ(BeautifyAnalyzer::contentBounds(pixels, {0, 0, 3, 4}), std::nullopt);
    // A region reaching past the picture measures only the picture.
    EXPECT_EQ(BeautifyAnalyzer::contentBounds(pixels, {-10, -10, 40, 40}), (PixelRect{1, 1, 2, 2}));
    EXPECT_EQ(BeautifyAnalyzer::edgeColors(pixels, {-10, -10, 40, 40}).all, RGBAColors::white);
    EXPECT_EQ(BeautifyAnalyzer::edgeColors(pixels, {50, 50, 10, 10}).all, RGBAColors::white);
}

TEST(BeautifyAnalyzerTest, ToleratesHalfAPercentOfStrayPixels) {
    const auto plain = ColorContrast::oklab(ColorContrast::SRGB::white);
    const auto stray = ColorContrast::oklab(ColorContrast::SRGB::black);
    const auto line = [&](std::size_t count, std::size_t strays) {
        std::vector<ColorContrast::OKLab> colors(count, plain);
        for (std::size_t i = 0; i < strays; ++i) colors[i * 7] = stray;
        return colors;
    };
    EXPECT_TRUE(BeautifyAnalyzer::isUniform(line(200, 1), plain));
    EXPECT_FALSE(BeautifyAnalyzer::isUniform(line(200, 2), plain));
    EXPECT_FALSE(BeautifyAnalyzer::isUniform(line(199, 1), plain));
    EXPECT_EQ(BeautifyAnalyzer::median({}), plain);
}

TEST(BeautifyAnalyzerTest, TakesEdgeColoursAndSpreadsMatchStops) {
    const auto analysis =
        BeautifyAnalyzer::analyze(filled(30, 20, orange), lookWith(false, false, true));
    EXPECT_EQ(analysis.edgeColor, RGBAColor(200, 100, 50, 255));
    ASSERT_TRUE(analysis.matchColors);
    ASSERT_EQ(analysis.matchColors->size(), 2u);
    // One colour on every edge: the stops are pulled 0.015 apart in lightness, lighter first.
    const auto lighter = ColorContrast::oklab((*analysis.matchColors)[0].srgb());
    const auto darker = ColorContrast::oklab((*analysis.matchColors)[1].srgb());
    EXPECT_NEAR(lighter.l - darker.l, 0.03, 0.005);

    const RGBAColor black{0, 0, 0, 255};
    const RGBAColor grey{128, 128, 128, 255};
    EXPECT_EQ(BeautifyAnalyzer::matchStops(black, grey), (std::vector<RGBAColor>{grey, black}));
    EXPECT_EQ(BeautifyAnalyzer::matchStops(grey, black), (std::vector<RGBAColor>{grey, black}));

    // Half-transparent pixels are never samples: the scan goes on to the opaque ones within.
    auto framed = filled(30, 20, {0, 0, 0, 127});
    paint(framed, 2, 2, 26, 16, orange);
    EXPECT_EQ(BeautifyAnalyzer::analyze(framed, lookWith(false, false, false, 1)).edgeColor,
              RGBAColor(200, 100, 50, 255));

    // An edge without opaque pixels gives white.
    const auto clear =
        BeautifyAnalyzer::analyze(filled(10, 10, {0, 0, 0, 100}), lookWith(false, false, false, 2));
    EXPECT_EQ(clear.edgeColor, RGBAColors::white);
}

TEST(BeautifyAnalyzerTest, JudgesColoursInSRGB) {
    // A muted Display P3 green lies outside sRGB's reach in red: in sRGB its red is 0, not 51.
    Image wide(6, 6, PixelFormat::argb32Premultiplied, platform::displayP3ColorSpace());
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x) platform::setPixel(wide, x, y, {51, 153, 51, 255});
    const auto pixels = BeautifyAnalyzer::Pixels::of(wide);
    ASSERT_TRUE(pixels);
    EXPECT_LT(pixels->bytes[0], 8);
    EXPECT_GT(pixels->bytes[1], 150);
    EXPECT_EQ(pixels->bytes[3], 255);
}

TEST(BeautifyAnalyzerTest, TrimmingTakesThePlaceOfBalancing) {
    auto image = filled(60, 60, {0, 0, 0, 0});
    paint(image, 10, 10, 40, 40, white);
    paint(image, 20, 20, 20, 20, red);
    const auto analysis = BeautifyAnalyzer::analyze(image, lookWith(true, true, false, 1));
    EXPECT_EQ(analysis.opaqueBounds, (PixelRect{10, 10, 40, 40}));
    EXPECT_EQ(analysis.contentBounds, std::nullopt);
    EXPECT_EQ(analysis.edgeColor, RGBAColors::white); // measured inside the opaque area
}

} // namespace
} // namespace vorn
