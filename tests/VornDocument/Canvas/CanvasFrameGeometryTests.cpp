#include "VornDocument/Canvas/CanvasFrameGeometry.hpp"

#include "Support/ValueSemantics.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace vorn {
namespace {

using Aspect = CanvasSize::Aspect;
using Pixels = CanvasSize::Pixels;

void expectGeometry(const CanvasFrameGeometry& actual, const CanvasFrameGeometry& expected) {
    EXPECT_NEAR(actual.width, expected.width, 0.01);
    EXPECT_NEAR(actual.height, expected.height, 0.01);
    EXPECT_NEAR(actual.imageX, expected.imageX, 0.01);
    EXPECT_NEAR(actual.imageY, expected.imageY, 0.01);
    EXPECT_NEAR(actual.outputScale, expected.outputScale, 0.0001);
}

TEST(CanvasFrameGeometryTest, APixelTargetScalesDownOrGrowsTheBackground) {
    // An 800 × 500 image with padding 50 aims at 1600 × 900.
    expectGeometry(CanvasFrameGeometry::layout(800, 500, 50, CanvasSize::Preset::xPost),
                   {1600, 900, 400, 200, 1});
    expectGeometry(
        CanvasFrameGeometry::layout(800, 500, 50, CanvasSize(CanvasSize::Preset::xPost, true)),
        {1066.67, 600, 133.33, 50, 1.5});
    // A target smaller than the frame scales down whatever upscaling says.
    for (const bool upscale : {false, true}) {
        SCOPED_TRACE(upscale);
        expectGeometry(
            CanvasFrameGeometry::layout(3000, 2000, 0, CanvasSize(Pixels{1500, 1000}, upscale)),
            {3000, 2000, 0, 0, 0.5});
    }
}

TEST(CanvasFrameGeometryTest, AnAspectTargetGrowsTheShortSide) {
    const std::tuple<double, double, double, CanvasSize, CanvasFrameGeometry> cases[] = {
        {800, 500, 50, CanvasSize::Preset::square, {900, 900, 50, 200, 1}},
        {400, 900, 0, CanvasSize::Preset::wide, {1600, 900, 600, 0, 1}},
        // The padded image's own aspect leaves the frame unchanged.
        {1500, 800, 50, CanvasSize(Aspect{16, 9}), {1600, 900, 50, 50, 1}},
    };
    for (const auto& [w, h, padding, size, expected] : cases) {
        SCOPED_TRACE(size.text());
        expectGeometry(CanvasFrameGeometry::layout(w, h, padding, size), expected);
    }
}

TEST(CanvasFrameGeometryTest, WithoutAUsableSizeTheFrameIsThePaddedImage) {
    const double nan = std::nan("");
    const double inf = std::numeric_limits<double>::infinity();
    const std::tuple<double, std::optional<CanvasSize>, CanvasFrameGeometry> cases[] = {
        {20, std::nullopt, {840, 540, 20, 20, 1}},
        {-20, std::nullopt, {800, 500, 0, 0, 1}},
        {nan, std::nullopt, {800, 500, 0, 0, 1}},
        {inf, std::nullopt, {800, 500, 0, 0, 1}},
        {20, CanvasSize(Pixels{0, 900}), {840, 540, 20, 20, 1}},
        {20, CanvasSize(Aspect{1, 101}), {840, 540, 20, 20, 1}},
    };
    for (const auto& [padding, size, expected] : cases) {
        SCOPED_TRACE(padding);
        EXPECT_EQ(CanvasFrameGeometry::layout(800, 500, padding, size), expected);
    }
}

TEST(CanvasFrameGeometryTest, DegenerateImagesNeverGiveNegativeOrNonFiniteFrames) {
    const double nan = std::nan("");
    const std::tuple<double, double, std::optional<CanvasSize>, CanvasFrameGeometry> cases[] = {
        {0, 0, std::nullopt, {0, 0, 0, 0, 1}},
        {-100, -50, std::nullopt, {0, 0, 0, 0, 1}},
        {nan, 50, std::nullopt, {0, 50, 0, 0, 1}},
        {0, 0, CanvasSize(Aspect{16, 9}), {0, 0, 0, 0, 1}},
        {0, 90, CanvasSize(Aspect{16, 9}), {160, 90, 80, 0, 1}},
        // Nothing to scale: the frame takes the target's size, upscaling or not.
        {0, 0, CanvasSize(Pixels{1600, 900}), {1600, 900, 800, 450, 1}},
        {0, 0, CanvasSize(Pixels{1600, 900}, true), {1600, 900, 800, 450, 1}},
        {-10, 0, CanvasSize(Pixels{1600, 900}, true), {1600, 900, 800, 450, 1}},
    };
    for (const auto& [w, h, size, expected] : cases) {
        SCOPED_TRACE(testing::Message() << w << " x " << h);
        EXPECT_EQ(CanvasFrameGeometry::layout(w, h, 0, size), expected);
    }
}

struct CanvasFrameGeometrySamples {
    using Value = CanvasFrameGeometry;
    static std::vector<CanvasFrameGeometry> distinct() {
        return {{0, 1, 2, 3, 1}, {1, 1, 2, 3, 1}};
    }
    static std::vector<std::pair<CanvasFrameGeometry, CanvasFrameGeometry>> alike() {
        return {{{0.0, 1, 2, 3, 1}, {-0.0, 1, 2, 3, 1}}};
    }
};
INSTANTIATE_TYPED_TEST_SUITE_P(CanvasFrameGeometry, ValueSemanticsTest, CanvasFrameGeometrySamples);

} // namespace
} // namespace vorn
