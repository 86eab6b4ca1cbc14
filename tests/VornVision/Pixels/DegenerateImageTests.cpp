// Images without pixels, and single pixels, through every pixel tool: absent results or the
// unchanged input, never a crash.

#include "VornVision/Pixels/BackgroundPatcher.hpp"
#include "VornVision/Pixels/EdgeScanner.hpp"
#include "VornVision/Pixels/ElementSegmenter.hpp"
#include "VornVision/Pixels/ImageTransposer.hpp"
#include "VornVision/Pixels/InkBounds.hpp"
#include "VornVision/Pixels/LumaPlane.hpp"
#include "VornVision/Pixels/PixelRegion.hpp"
#include "VornVision/Pixels/TextColorEstimator.hpp"
#include "VornVision/Stitching/ScrollMotionMask.hpp"
#include "VornVision/Stitching/ScrollSmallShift.hpp"
#include "VornVision/Stitching/ScrollStitcher.hpp"

#include <gtest/gtest.h>

namespace vorn {
namespace {

TEST(DegenerateImageTest, ImagesWithoutPixelsGiveAbsentResults) {
    const platform::Image none;
    const platform::Image noRows(5, 0, platform::PixelFormat::argb32Premultiplied);
    for (const auto* image : {&none, &noRows}) {
        EXPECT_FALSE(LumaPlane::fromImage(*image));
        EXPECT_FALSE(ImageTransposer::transpose(*image));
        EXPECT_FALSE(PixelRegion::make(*image, {0, 0, 5, 5}));
        EXPECT_FALSE(TextColorEstimator::estimate(*image, {0, 0, 5, 5}));
        EXPECT_FALSE(EdgeScanner::make(*image, 12));
        EXPECT_FALSE(ElementSegmenter::elementAt({0, 0}, *image, 1));
        EXPECT_EQ(ElementSegmenter::elementAround(PixelRect{0, 0, 2, 2}, *image, 1),
                  (PixelRect{0, 0, 2, 2}));
        EXPECT_TRUE(ElementSegmenter::elements(*image, 1, 1).empty());
        EXPECT_FALSE(BackgroundPatcher::patch(*image, {0, 0, 1, 1}, 2));
        EXPECT_FALSE(ScrollMotionMask::between(*image, *image));
        EXPECT_FALSE(ScrollSmallShift::shift(*image, *image, 20));
        EXPECT_FALSE(ScrollShiftMatch::best(*image, *image, 0, 10));
        EXPECT_EQ(FrameDifference::changedRowFraction(*image, *image), 1);
    }
}

TEST(DegenerateImageTest, SinglePixelsAreHandled) {
    platform::Image dot(1, 1, platform::PixelFormat::argb32Premultiplied);
    platform::setPixel(dot, 0, 0, {10, 20, 30, 255});
    const auto plane = LumaPlane::fromImage(dot);
    ASSERT_TRUE(plane);
    EXPECT_EQ(plane->sampleColumns(), std::vector<int>{0});
    EXPECT_TRUE(ImageTransposer::transpose(dot)->samePixels(dot));
    EXPECT_FALSE(InkBounds::extent({0, 0, 1, 1}, *plane));
    const auto region = PixelRegion::make(dot, {0, 0, 1, 1});
    ASSERT_TRUE(region);
    EXPECT_FALSE(TextColorEstimator::estimate(*region));
    const auto scanner = EdgeScanner::make(dot, 12);
    ASSERT_TRUE(scanner);
    EXPECT_EQ(scanner->elementBounds(0, 0, 10), std::nullopt);
    EXPECT_EQ(scanner->nextEdge(0, 0, EdgeScanner::Direction::right), std::nullopt);
    EXPECT_EQ(scanner->span(0, 0), (EdgeScanner::Span{0, 1, 0, 1, false, false, false, false}));
    EXPECT_TRUE(ElementSegmenter::elements(dot, 1, 1).empty());
    EXPECT_FALSE(BackgroundPatcher::patch(dot, {0, 0, 1, 1}, 2));
    EXPECT_FALSE(ScrollSmallShift::shift(dot, dot, 20));
    EXPECT_TRUE(FrameDifference::isSame(dot, dot));
    // A one-pixel frame stitches to itself.
    EXPECT_EQ(ScrollStitcher().stitch({dot, dot}).image.height(), 1);
}

} // namespace
} // namespace vorn
