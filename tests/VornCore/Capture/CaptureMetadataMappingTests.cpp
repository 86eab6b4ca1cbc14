#include "VornCore/Capture/CaptureMetadata.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace vorn {
namespace {

const Date sampleDate = Date(std::chrono::seconds(1'797'188'005));
constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

CaptureMetadata metadataAt(ScreenPoint origin, double scale, PixelSize size) {
    return {CaptureTarget::display(1), origin, scale, size, sampleDate};
}

// One column band [0, 10) at screen x 300; row bands [0, 100) at screen y 500 and [100, 300) at
// 520, so the second band overlaps the first on the screen by 80 points.
CaptureMetadata scrollingCapture() {
    auto metadata = metadataAt({7, 9}, 1, {10, 300});
    metadata.segments = ScreenSegments{.rows = {{0, 100, 0, 500}, {100, 300, 80, 520}},
                                       .columns = {{0, 10, 0, 300}}};
    return metadata;
}

TEST(CaptureMetadataMappingTest, MapsAPlainCaptureFromItsOriginAtItsScale) {
    const auto metadata = metadataAt({100, 50}, 2, {400, 300});
    EXPECT_EQ(metadata.scaleX(), 2);
    EXPECT_EQ(metadata.scaleY(), 2);
    EXPECT_EQ(metadata.pixelPoint({110, 60}), (PixelPoint{20, 20}));
    EXPECT_EQ(metadata.screenPoint({20, 20}), (ScreenPoint{110, 60}));
    EXPECT_EQ(metadata.pixelRect({110, 60, -10, 5}), (PixelRect{0, 20, 20, 10}));
    EXPECT_EQ(metadata.screenRect({20, 40, -20, -10}), (ScreenRect{100, 65, 10, 5}));
    EXPECT_EQ(metadata.screenFrame(), (ScreenRect{100, 50, 200, 150}));
}

TEST(CaptureMetadataMappingTest, UsesPerAxisScalesWhenPresent) {
    auto metadata = metadataAt({0, 0}, 2, {200, 150});
    metadata.axisScales = AxisScales{2, 1.5};
    EXPECT_EQ(metadata.scaleX(), 2);
    EXPECT_EQ(metadata.scaleY(), 1.5);
    EXPECT_EQ(metadata.pixelPoint({10, 10}), (PixelPoint{20, 15}));
    EXPECT_EQ(metadata.screenPoint({20, 15}), (ScreenPoint{10, 10}));
    EXPECT_EQ(metadata.pixelRect({10, 10, 10, 10}), (PixelRect{20, 15, 20, 15}));
    EXPECT_EQ(metadata.screenFrame(), (ScreenRect{0, 0, 100, 100}));
}

TEST(CaptureMetadataMappingTest, MapsAScrollingCaptureBandByBand) {
    const auto metadata = scrollingCapture();
    EXPECT_EQ(metadata.screenPoint({0, 100}), (ScreenPoint{300, 520}));
    EXPECT_EQ(metadata.screenPoint({5, 99}), (ScreenPoint{305, 599}));
    // Outside every band the first or last band is extended; the origin plays no part.
    EXPECT_EQ(metadata.screenPoint({-4, -10}), (ScreenPoint{296, 490}));
    EXPECT_EQ(metadata.screenPoint({12, 350}), (ScreenPoint{312, 770}));

    EXPECT_EQ(metadata.pixelPoint({300, 550}), (PixelPoint{0, 50}));
    EXPECT_EQ(metadata.pixelPoint({300, 650}), (PixelPoint{0, 230}));

    // The bottom edge at row 100 belongs to the band that ends there.
    EXPECT_EQ(metadata.screenRect({0, 50, 10, 50}), (ScreenRect{300, 550, 10, 50}));
    EXPECT_EQ(metadata.screenRect({0, 100, 10, -50}), (ScreenRect{300, 550, 10, 50}));
    // Leading edge on the seam: the next band.
    EXPECT_EQ(metadata.screenRect({0, 100, 10, 100}), (ScreenRect{300, 520, 10, 100}));
    // Across the seam the screen height shrinks by the overlap of the two bands.
    EXPECT_EQ(metadata.screenRect({0, 50, 10, 100}), (ScreenRect{300, 550, 10, 20}));
    EXPECT_EQ(metadata.screenFrame(), (ScreenRect{300, 500, 10, 220}));

    // The far corner maps on its own, so the pixel size follows the bands.
    EXPECT_EQ(metadata.pixelRect({300, 550, 10, 100}), (PixelRect{0, 50, 10, 180}));
}

TEST(CaptureMetadataMappingTest, ScrollingRectanglesNeverComeOutWithANegativeSize) {
    auto metadata = scrollingCapture();
    // Rows listed against the screen order: the far edge maps above the near one.
    metadata.segments->rows = {{0, 100, 0, 500}, {100, 200, 0, 300}};
    EXPECT_EQ(metadata.screenRect({0, 50, 10, 100}), (ScreenRect{300, 550, 10, 0}));
    EXPECT_EQ(metadata.pixelRect({300, 550, 10, 0}).height, 0);
}

TEST(CaptureMetadataMappingTest, AnEmptyBandListMapsTheWholeImageFromTheOrigin) {
    auto withoutColumns = scrollingCapture();
    withoutColumns.segments->columns.clear();
    auto withoutRows = scrollingCapture();
    withoutRows.segments->rows.clear();
    auto plain = scrollingCapture();
    plain.segments.reset();
    for (const auto& metadata : {withoutColumns, withoutRows}) {
        EXPECT_EQ(metadata.pixelPoint({300, 550}), plain.pixelPoint({300, 550}));
        EXPECT_EQ(metadata.pixelPoint({300, 550}), (PixelPoint{293, 541}));
        EXPECT_EQ(metadata.screenPoint({0, 100}), (ScreenPoint{7, 109}));
        EXPECT_EQ(metadata.pixelRect({10, 20, 5, 6}), plain.pixelRect({10, 20, 5, 6}));
        EXPECT_EQ(metadata.screenRect({0, 50, 10, 50}), (ScreenRect{7, 59, 10, 50}));
        EXPECT_EQ(metadata.screenFrame(), (ScreenRect{7, 9, 10, 300}));
    }
}

TEST(CaptureMetadataMappingTest, AZeroScaleGivesNonFiniteCoordinatesWithoutFailing) {
    const auto metadata = metadataAt({0, 0}, 0, {100, 100});
    const auto point = metadata.screenPoint({10, 0});
    EXPECT_EQ(point.x, inf);
    EXPECT_TRUE(std::isnan(point.y));
    EXPECT_EQ(metadata.pixelPoint({10, 10}), (PixelPoint{0, 0}));
}

TEST(CaptureMetadataMappingTest, SetScalesKeepsPerAxisScalesOnlyPastHalfAPixel) {
    struct Case {
        PixelSize size;
        double x, y;
        double scale;
        std::optional<AxisScales> axisScales;
    };
    const Case cases[] = {
        {{3000, 2000}, 2, 2.0002, 2, std::nullopt},        // 0.19998 pixels off
        {{3000, 2000}, 2, 2.001, 2, AxisScales{2, 2.001}}, // 0.9995 pixels off
        {{3000, 2000}, 2, 2, 2, std::nullopt},
        {{2000, 2000}, 1.5, 3, 1.5, AxisScales{1.5, 3}},   // a tie takes x
        {{1000, 2000}, 2.002, 2, 2, AxisScales{2.002, 2}}, // taller: y is the uniform scale
        {{1000, 2000}, 2.001, 2, 2, std::nullopt},         // 0.49975… pixels off
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << c.size.width << "x" << c.size.height << " " << c.x << ", " << c.y);
        auto metadata = metadataAt({0, 0}, 7, c.size);
        metadata.axisScales = AxisScales{9, 9};
        metadata.setScales(c.x, c.y);
        EXPECT_EQ(metadata.scale, c.scale);
        EXPECT_EQ(metadata.axisScales, c.axisScales);
    }
}

TEST(CaptureMetadataMappingTest, SetScalesIgnoresScalesThatAreNotPositiveAndFinite) {
    const std::pair<double, double> bad[] = {{0, 2}, {2, 0}, {-1, 2}, {2, -3}, {inf, 2}, {2, nan}};
    for (const auto& [x, y] : bad) {
        SCOPED_TRACE(::testing::Message() << x << ", " << y);
        auto metadata = metadataAt({0, 0}, 7, {3000, 2000});
        metadata.axisScales = AxisScales{6, 8};
        const auto before = metadata;
        metadata.setScales(x, y);
        EXPECT_EQ(metadata, before);
    }
}

TEST(CaptureMetadataMappingTest, ResampledKeepsTheScreenAreaOnTheNewPixels) {
    struct Case {
        PixelSize newSize;
        double scale;
        std::optional<AxisScales> axisScales;
    };
    const Case cases[] = {
        {{1000, 500}, 1, std::nullopt},
        {{1001, 500}, 1.001, std::nullopt}, // the vertical error is exactly half a pixel
        {{1000, 600}, 1, AxisScales{1, 1.2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.newSize.width << "x" << c.newSize.height);
        auto original = metadataAt({-40, 12}, 2, {2000, 1000});
        original.frontmostBundleIdentifier = "com.example.editor";
        const auto resampled = original.resampled(c.newSize);
        EXPECT_EQ(resampled.pixelSize, c.newSize);
        EXPECT_DOUBLE_EQ(resampled.scale, c.scale);
        EXPECT_EQ(resampled.axisScales, c.axisScales);
        EXPECT_EQ(resampled.screenOrigin, original.screenOrigin);
        EXPECT_EQ(resampled.target, original.target);
        EXPECT_EQ(resampled.frontmostBundleIdentifier, original.frontmostBundleIdentifier);
    }

    // Old per-axis scales are what the screen area is computed from.
    auto anisotropic = metadataAt({0, 0}, 2, {2000, 1500});
    anisotropic.axisScales = AxisScales{2, 1.5};
    const auto halved = anisotropic.resampled({1000, 750});
    EXPECT_EQ(halved.scale, 1);
    EXPECT_EQ(halved.axisScales, (AxisScales{1, 0.75}));
    EXPECT_EQ(halved.screenFrame(), anisotropic.screenFrame());
}

TEST(CaptureMetadataMappingTest, ResampledScalesTheBandsPixelPositionsOnly) {
    const auto metadata = scrollingCapture();
    const auto halved = metadata.resampled({5, 150});
    const ScreenSegments expected{.rows = {{0, 50, 0, 500}, {50, 150, 40, 520}},
                                  .columns = {{0, 5, 0, 300}}};
    EXPECT_EQ(halved.segments, expected);
    EXPECT_EQ(halved.scale, 0.5);
    EXPECT_EQ(halved.screenPoint({0, 50}), (ScreenPoint{300, 520}));
    EXPECT_EQ(halved.screenFrame(), metadata.screenFrame());
}

TEST(CaptureMetadataMappingTest, ResampledWithoutAUsableOldSizeOrScaleOnlyChangesTheSize) {
    auto zeroScale = scrollingCapture();
    zeroScale.scale = 0;
    auto zeroWidth = scrollingCapture();
    zeroWidth.pixelSize = {0, 300};
    auto badAxisScale = scrollingCapture();
    badAxisScale.axisScales = AxisScales{1, nan};
    for (const auto& metadata : {zeroScale, zeroWidth, badAxisScale}) {
        auto expected = metadata;
        expected.pixelSize = {5, 150};
        const auto resampled = metadata.resampled({5, 150});
        EXPECT_EQ(resampled.scale, expected.scale);
        EXPECT_EQ(resampled.axisScales.has_value(), expected.axisScales.has_value());
        EXPECT_EQ(resampled.segments, expected.segments);
        EXPECT_EQ(resampled.pixelSize, expected.pixelSize);
    }
}

TEST(CaptureMetadataMappingTest, ResizedTakesTheScaleAsGivenAndDropsPerAxisScales) {
    auto metadata = scrollingCapture();
    metadata.axisScales = AxisScales{1, 1.2};
    const auto resized = metadata.resized({20, 600}, 0);
    EXPECT_EQ(resized.pixelSize, (PixelSize{20, 600}));
    EXPECT_EQ(resized.scale, 0);
    EXPECT_FALSE(resized.axisScales);
    EXPECT_EQ(resized.segments->rows[1], (ScreenSegments::Band{200, 600, 160, 520}));
    EXPECT_EQ(resized.segments->columns[0], (ScreenSegments::Band{0, 20, 0, 300}));

    auto empty = scrollingCapture();
    empty.pixelSize = {10, 0};
    EXPECT_EQ(empty.resized({20, 600}, 2).segments, empty.segments);
}

} // namespace
} // namespace vorn
