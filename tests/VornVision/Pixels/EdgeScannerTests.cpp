#include "VornVision/Pixels/EdgeScanner.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace vorn {
namespace {

using Direction = EdgeScanner::Direction;

constexpr platform::RGBA8 paper{250, 250, 250, 255};
constexpr platform::RGBA8 card{40, 90, 200, 255};

// A 40 × 30 page with a card at columns 10 to 19 and rows 5 to 14.
platform::Image pageWithCard() {
    platform::Image image(40, 30, platform::PixelFormat::argb32Premultiplied);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x)
            platform::setPixel(image, x, y, x >= 10 && x < 20 && y >= 5 && y < 15 ? card : paper);
    return image;
}

// The scanner over part of the page, so that image and region coordinates differ.
EdgeScanner scannerAt(const PixelRect& rect, int tolerance = EdgeScanner::defaultTolerance) {
    return EdgeScanner(*PixelRegion::make(pageWithCard(), rect), tolerance);
}

TEST(EdgeScannerTest, SpansMeasureRunsOfLikePixels) {
    const auto scanner = scannerAt({4, 2, 30, 20});
    EXPECT_EQ(scanner.span(12, 8), (EdgeScanner::Span{10, 20, 5, 15, true, true, true, true}));
    // On the page: runs end at the card or at the region's edges.
    EXPECT_EQ(scanner.span(6, 8), (EdgeScanner::Span{4, 10, 2, 22, false, true, false, false}));
    // Outside the region: measured from its nearest pixel, (33, 21), below the card.
    EXPECT_EQ(scanner.span(100, 100),
              (EdgeScanner::Span{4, 34, 2, 22, false, false, false, false}));
    EXPECT_EQ(scanner.span(100, 8), (EdgeScanner::Span{20, 34, 2, 22, true, false, false, false}));

    platform::Image flat(5, 4, platform::PixelFormat::argb32Premultiplied);
    const auto whole = EdgeScanner::make(flat, 0);
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole->span(2, 2), (EdgeScanner::Span{0, 5, 0, 4, false, false, false, false}));
    EXPECT_FALSE(EdgeScanner::make(platform::Image(), 0));
}

TEST(EdgeScannerTest, ToleranceIsInclusiveAndClamped) {
    platform::Image image(2, 1, platform::PixelFormat::argb32Premultiplied);
    platform::setPixel(image, 0, 0, {100, 100, 100, 255});
    platform::setPixel(image, 1, 0, {112, 100, 100, 255});
    EXPECT_FALSE(EdgeScanner::make(image, 12)->differs(0, 0, 1, 0));
    EXPECT_TRUE(EdgeScanner::make(image, 11)->differs(0, 0, 1, 0));
    EXPECT_FALSE(EdgeScanner::make(image, 11)->differs(0, 0, 2, 0)); // outside
    EXPECT_EQ(EdgeScanner::make(image, 300)->tolerance(), 255);
    EXPECT_EQ(EdgeScanner::make(image, -5)->tolerance(), 0);
}

TEST(EdgeScannerTest, NextEdgeStopsOnTheFirstDifferingPixelOrAtTheBorder) {
    const auto scanner = scannerAt({4, 2, 30, 20});
    EXPECT_EQ(scanner.nextEdge(5, 8, Direction::right), (PixelPoint{10, 8}));
    EXPECT_EQ(scanner.nextEdge(12, 8, Direction::up), (PixelPoint{12, 4}));
    EXPECT_EQ(scanner.nextEdge(25, 8, Direction::right), (PixelPoint{33, 8}));
    EXPECT_EQ(scanner.nextEdge(33, 8, Direction::right), std::nullopt);
    EXPECT_EQ(scanner.nextEdge(3, 8, Direction::right), std::nullopt);
}

TEST(EdgeScannerTest, SnapsToTheNearestBoundary) {
    const auto scanner = scannerAt({4, 2, 30, 20});
    const struct {
        const char* name;
        double value;
        double radius;
        std::optional<double> snapped;
    } cases[] = {
        {"on a boundary, radius 0", 10, 0, 10},
        {"fractional, radius 0", 10.5, 0, std::nullopt},
        {"within reach of the card", 12.5, 3, 10},
        {"the region's left end on a flat row", 6, 3, 4},
        {"equal distance: the smaller", 15, 5, 10},
        {"nothing within reach", 27, 2, std::nullopt},
        {"negative radius", 10, -1, std::nullopt},
        {"radius not a number", 10, std::nan(""), std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(scanner.snapX(c.value, 8, c.radius), c.snapped);
    }
    EXPECT_EQ(scanner.snapX(10, 40, 3), std::nullopt); // row outside the region
    EXPECT_EQ(scanner.snapY(14, 12, 2), 15);
}

TEST(EdgeScannerTest, ElementBoundsFloodsLikePixelsWithinABudget) {
    const auto scanner = scannerAt({4, 2, 30, 20});
    EXPECT_EQ(scanner.elementBounds(12, 8, EdgeScanner::defaultMaxFill),
              (PixelRect{10, 5, 10, 10}));
    EXPECT_EQ(scanner.elementBounds(12, 8, 100), (PixelRect{10, 5, 10, 10}));
    EXPECT_EQ(scanner.elementBounds(12, 8, 99), std::nullopt);
    EXPECT_EQ(scanner.elementBounds(12, 8, 0), std::nullopt);
    // The page around the card reaches all four sides: backdrop, not an element.
    EXPECT_EQ(scanner.elementBounds(5, 5, EdgeScanner::defaultMaxFill), std::nullopt);
    EXPECT_EQ(scanner.elementBounds(0, 0, EdgeScanner::defaultMaxFill), std::nullopt);
}

TEST(EdgeScannerTest, FloodsALargeFlatImageWithoutRecursion) {
    platform::Image image(4000, 4000, platform::PixelFormat::argb32Premultiplied);
    const auto scanner = EdgeScanner::make(image, 0);
    ASSERT_TRUE(scanner);
    EXPECT_EQ(scanner->elementBounds(2000, 2000, 16'000'000), std::nullopt);
}

} // namespace
} // namespace vorn
