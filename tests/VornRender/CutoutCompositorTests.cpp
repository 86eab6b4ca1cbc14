#include "VornRender/CutoutCompositor.hpp"

#include "RenderFixtures.hpp"
#include "Support/VornErrorExpectations.hpp"
#include "VornCore/VornError.hpp"

#include <gtest/gtest.h>

namespace vorn {
namespace {

using platform::Image;

TEST(CutoutCompositorTest, KeepsThePiecesBetweenTheStrips) {
    using Segment = CutoutCompositor::Segment;
    EXPECT_EQ(CutoutCompositor::keptSegments({}, 600), (std::vector<Segment>{{0, 600, 0}}));
    const std::vector<CutoutMap::Span> spans{{0, 20}, {100, 150}, {580, 600}};
    EXPECT_EQ(CutoutCompositor::keptSegments(spans, 600),
              (std::vector<Segment>{{20, 80, 0}, {150, 430, 80}}));
}

TEST(CutoutCompositorTest, ComposesTheCutImage) {
    const Image original = test::testPicture(80, 60);
    DocumentCanvas canvas{.width = 80, .height = 60};
    // Nothing cut: the very same image; a mismatched original fails all the same.
    EXPECT_TRUE(
        CutoutCompositor::contentImage(canvas, original, std::nullopt).samePixels(original));
    test::expectVornError(
        [&] { CutoutCompositor::contentImage(canvas, test::testPicture(80, 61), std::nullopt); },
        VornError::Code::invalidArgument, "original image is 80x61 but the canvas is 80x60");

    canvas.cutouts = {Cutout{Cutout::Axis::horizontal, 10, 20, Cutout::Edge::straight}};
    const Image cut = CutoutCompositor::contentImage(canvas, original, std::nullopt);
    ASSERT_EQ(cut.height(), 50);
    for (const auto& [y, from] :
         std::vector<std::pair<int, int>>{{0, 0}, {9, 9}, {10, 20}, {49, 59}})
        EXPECT_EQ(platform::pixelAt(cut, 33, y), platform::pixelAt(original, 33, from)) << y;

    // A wave seam is marked with a light line over a dark outline; a straight one is not.
    canvas.cutouts[0].edge = Cutout::Edge::wave;
    const Image marked = CutoutCompositor::contentImage(canvas, original, 2.0);
    const auto onSeam = platform::pixelAt(marked, 0, 10);
    EXPECT_GT(onSeam.r + onSeam.g + onSeam.b, 600);
}

TEST(CutoutCompositorTest, SeamShapesScaleWithTheUnit) {
    const auto saw =
        CutoutCompositor::seamPath(Cutout::Axis::horizontal, 50, Cutout::Edge::sawtooth, 100, 2);
    const auto box = saw.boundingBox();
    EXPECT_DOUBLE_EQ(box.minY(), 45);
    EXPECT_DOUBLE_EQ(box.maxY(), 55);
    EXPECT_DOUBLE_EQ(box.minX(), -28);
    EXPECT_GE(box.maxX(), 128);
    const auto straight =
        CutoutCompositor::seamPath(Cutout::Axis::vertical, 5, Cutout::Edge::straight, 40, 0);
    EXPECT_EQ(straight.boundingBox(), (platform::Rect{5, 0, 0, 40}));
}

} // namespace
} // namespace vorn
