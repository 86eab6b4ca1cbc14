#include "VornRender/MarkArt.hpp"

#include "Support/GoldenRender.hpp"
#include "Support/ImageCompare.hpp"
#include "VornRender/DocumentRenderer.hpp"
#include "VornRender/RenderFixtures.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace vorn {
namespace {

using platform::Rect;
using test::documentOf;
using test::testPicture;

TEST(MarkArtTest, PlacesThePillInTheBandBesideTheImage) {
    const auto pill = MarkArt::placement(CanvasMark::Corner::bottomRight, {0, 0, 2000, 1400},
                                         {100, 100, 1800, 1200}, 1);
    ASSERT_TRUE(pill);
    EXPECT_NEAR(pill->height, 44.8, 1e-9);
    EXPECT_NEAR(pill->maxX(), 2000 - 22.4, 1e-9);
    EXPECT_NEAR(pill->maxY(), 1400 - 22.4, 1e-9);

    const auto topLeft = MarkArt::placement(CanvasMark::Corner::topLeft, {0, 0, 2000, 1400},
                                            {100, 100, 1800, 1200}, 1);
    ASSERT_TRUE(topLeft);
    EXPECT_NEAR(topLeft->minX(), 22.4, 1e-9);
    EXPECT_NEAR(topLeft->minY(), 22.4, 1e-9);
    EXPECT_NEAR(topLeft->width, pill->width, 1e-9);
}

TEST(MarkArtTest, RefusesAPillThatWouldBeTooSmall) {
    EXPECT_FALSE(
        MarkArt::placement(CanvasMark::Corner::bottomLeft, {0, 0, 800, 600}, {0, 0, 800, 600}, 1));
    // A 15-point pill fits at unit 1 but is below the 20-point minimum at unit 2.
    const Rect frame{0, 0, 400, 300}, image{30, 30, 340, 240};
    EXPECT_TRUE(MarkArt::placement(CanvasMark::Corner::topRight, frame, image, 1));
    EXPECT_FALSE(MarkArt::placement(CanvasMark::Corner::topRight, frame, image, 2));
}

TEST(GrainTileTest, NoiseIsTheFixedSequence) {
    const auto& noise = GrainTile::noise();
    ASSERT_EQ(noise.size(), 128u * 128u);
    EXPECT_EQ(std::vector<std::uint8_t>(noise.begin(), noise.begin() + 8),
              (std::vector<std::uint8_t>{121, 96, 112, 34, 51, 81, 8, 219}));
    ASSERT_TRUE(GrainTile::image());
    EXPECT_EQ(platform::pixelAt(*GrainTile::image(), 1, 0), (platform::RGBA8{96, 96, 96, 255}));
}

Document framed(double padding) {
    Document document = documentOf(120, 80, {});
    document.canvas.padding = padding;
    document.canvas.background = CanvasBackground::solid({90, 110, 140, 255});
    return document;
}

TEST(FrameGrainTest, StrengthFollowsTheAmountUpToAFifth) {
    const platform::Image picture = testPicture(120, 80);
    const platform::Image plain = DocumentRenderer::render(framed(20), picture, nullptr, {}).image;
    const auto withGrain = [&](std::optional<double> amount, bool background = true) {
        Document document = framed(20);
        document.canvas.grain = amount;
        if (!background) document.canvas.background.reset();
        return DocumentRenderer::render(document, picture, nullptr, {}).image;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    for (const double none : {0.0, -0.1, nan, infinity})
        EXPECT_EQ(test::compareImages(withGrain(none), plain, 0).differingPixels, 0) << none;

    const platform::Image full = withGrain(0.2);
    EXPECT_GT(test::compareImages(full, plain, 0).differingPixels, 1000);
    EXPECT_EQ(test::compareImages(withGrain(0.7), full, 0).differingPixels, 0);
    const auto half = test::compareImages(withGrain(0.1), plain, 0);
    EXPECT_LT(half.largestChannelDifference,
              test::compareImages(full, plain, 0).largestChannelDifference);
    // The image itself carries no grain.
    EXPECT_EQ(platform::pixelAt(full, 60, 60), platform::pixelAt(plain, 60, 60));
    test::expectMatchesGolden(full, "render/frame-grain", 3, 20);

    // Without a background there is nothing to lay the grain over.
    const platform::Image bare = withGrain(std::nullopt, false);
    EXPECT_EQ(test::compareImages(withGrain(0.2, false), bare, 0).differingPixels, 0);
}

TEST(MadeWithMarkTest, DrawsThePillBesideTheImageOrWarnsWithoutRoom) {
    const platform::Image picture = testPicture(120, 80);
    Document roomy = framed(40);
    roomy.canvas.mark = CanvasMark{};
    const RenderResult result =
        test::expectRenderMatchesGolden(roomy, picture, "render/frame-mark", {}, 24, 60);
    const platform::Image plain = DocumentRenderer::render(framed(40), picture, nullptr, {}).image;
    const auto difference = test::compareImages(result.image, plain, 0);
    EXPECT_GT(difference.differingPixels, 50);
    // Only the bottom band changes.
    for (int x = 0; x < 200; x += 7)
        EXPECT_EQ(platform::pixelAt(result.image, x, 10), platform::pixelAt(plain, x, 10));

    Document tight = framed(4);
    tight.canvas.mark = CanvasMark{};
    const RenderResult skipped = DocumentRenderer::render(tight, picture, nullptr, {});
    ASSERT_EQ(skipped.warnings.size(), 1u);
    EXPECT_EQ(skipped.warnings[0].code, "mark_skipped");
    EXPECT_EQ(skipped.warnings[0].message,
              "the made-with mark did not fit beside the image; give the canvas more padding");
}

} // namespace
} // namespace vorn
