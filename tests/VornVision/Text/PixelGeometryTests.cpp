#include "VornVision/Text/PixelGeometry.hpp"

#include <gtest/gtest.h>

namespace vorn {
namespace {

TEST(PixelGeometryTest, NormalisedRectanglesAreScaledFlippedAndClipped) {
    struct Case {
        NormalizedRect normalized;
        PixelRect pixels;
    };
    const Case cases[] = {
        {{0, 0.5, 0.5, 0.5}, {0, 0, 100, 50}},
        {{0.25, 0, 0.5, 0.25}, {50, 75, 100, 25}},
        // Starting left of the image: clipped at x = 0.
        {{-0.1, 0.5, 0.3, 0.5}, {0, 0, 40, 50}},
        // Wholly right of the image: a zero-size rectangle on the right edge, at its own top.
        {{1.2, 0.25, 0.1, 0.5}, {200, 25, 0, 0}},
        // Wholly above and left: the top-left corner.
        {{-0.5, 1.5, 0.2, 0.2}, {0, 0, 0, 0}},
        // Wholly below: its top lies past the bottom edge, clamped to it.
        {{0.5, -0.6, 0.1, 0.2}, {100, 100, 0, 0}},
        // A negative width is the same area standardised.
        {{0.5, 0, -0.25, 1}, {50, 0, 50, 100}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.normalized.x << "," << c.normalized.y);
        EXPECT_EQ(PixelGeometry::pixelRect(c.normalized, 200, 100), c.pixels);
    }
}

TEST(PixelGeometryTest, FractionsAreNeverRounded) {
    const auto rect = PixelGeometry::pixelRect({0.1, 0.2, 0.3, 0.4}, 3, 7);
    EXPECT_DOUBLE_EQ(rect.x, 0.3);
    EXPECT_DOUBLE_EQ(rect.y, 2.8);
    EXPECT_DOUBLE_EQ(rect.width, 0.9);
    EXPECT_DOUBLE_EQ(rect.height, 2.8);
}

TEST(PixelGeometryTest, UnionCoversEveryRectangleAndCountsZeroSizeOnesAsPoints) {
    EXPECT_FALSE(PixelGeometry::unionOf({}).has_value());
    EXPECT_EQ(PixelGeometry::unionOf({{1, 2, 3, 4}}), (PixelRect{1, 2, 3, 4}));
    EXPECT_EQ(PixelGeometry::unionOf({{10, 10, 5, 5}, {0, 20, 0, 0}}), (PixelRect{0, 10, 15, 10}));
    EXPECT_EQ(PixelGeometry::unionOf({{10, 10, -5, -5}, {20, 20, 1, 1}}),
              (PixelRect{5, 5, 16, 16}));
}

} // namespace
} // namespace vorn
