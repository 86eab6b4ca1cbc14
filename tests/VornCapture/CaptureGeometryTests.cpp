#include "VornCapture/CaptureGeometry.hpp"
#include "VornCapture/CapturePlan.hpp"
#include "VornCapture/CaptureScene.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace vorn {
namespace {

namespace G = CaptureGeometry;

DisplayInfo display(std::uint32_t id, ScreenRect frame, double scale = 1, bool primary = false) {
    return DisplayInfo{id, "D", frame, scale, primary};
}

TEST(CaptureGeometryTest, IntersectionNeedsMoreThanAMillionthOnBothAxes) {
    EXPECT_FALSE(G::intersection({0, 0, 10, 10}, {10, 0, 10, 10}));
    EXPECT_FALSE(G::intersection({0, 0, 10, 10}, {10 - 1e-6, 0, 10, 10}));
    const auto thin = G::intersection({0, 0, 10, 10}, {9.999, 0, 10, 10});
    ASSERT_TRUE(thin);
    EXPECT_NEAR(thin->width, 0.001, 1e-12);
}

TEST(CaptureGeometryTest, UnionIsTheBoundingBoxGapsIncluded) {
    EXPECT_FALSE(G::unionOf({}));
    EXPECT_EQ(G::unionOf({{1, 2, 3, 4}}), (ScreenRect{1, 2, 3, 4}));
    EXPECT_EQ(G::unionOf({{0, 0, 1440, 900}, {1440, 0, 1920, 1080}}),
              (ScreenRect{0, 0, 3360, 1080}));
}

TEST(CaptureGeometryTest, AlignsAndCountsPixels) {
    EXPECT_EQ(G::pixelAligned({10.2, 5.0, 100.1, 50.0}, 2), (ScreenRect{10.0, 5.0, 100.5, 50.0}));
    EXPECT_EQ(G::pixelAligned({10.0000000001, 0, 10, 10}, 2), (ScreenRect{10.0, 0, 10, 10}));
    EXPECT_EQ(G::pixels(0.0, 2), 1);
    EXPECT_EQ(G::pixels(1.25, 2), 3);
    EXPECT_EQ(G::pixels(0.2, 1), 1);
    EXPECT_EQ(G::pixelSize({7, 7, 0.3, 0.3}, 1), (PixelSize{1, 1}));
}

TEST(CaptureGeometryTest, FitsToAMaximumWithoutEnlarging) {
    struct Case {
        PixelSize size;
        std::optional<std::int64_t> maximum;
        PixelSize expected;
    };
    const Case cases[] = {
        {{3000, 2000}, 1500, {1500, 1000}},
        {{3000, 2000}, 4000, {3000, 2000}},
        {{3000, 2000}, std::nullopt, {3000, 2000}},
        {{3000, 2000}, 0, {3000, 2000}},
        {{3000, 2000}, -5, {3000, 2000}},
        {{1000, 1000}, 500, {500, 500}},
        {{3000, 1}, 1500, {1500, 1}},
    };
    for (const auto& c : cases) EXPECT_EQ(G::fitted(c.size, c.maximum), c.expected);
}

TEST(CaptureGeometryTest, ValidRectanglesHaveFiniteOriginAndPositiveSize) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::nan("");
    EXPECT_TRUE(G::isValid({-100, -50, 1, 1}));
    for (const ScreenRect bad :
         {ScreenRect{0, 0, 0, 1}, ScreenRect{0, 0, -1, 1}, ScreenRect{0, 0, inf, 1},
          ScreenRect{0, 0, 1, nan}, ScreenRect{inf, 0, 1, 1}, ScreenRect{0, nan, 1, 1}})
        EXPECT_FALSE(G::isValid(bad));
}

TEST(CaptureGeometryTest, RegionCanvasTakesTheHighestScaleAndStaysOnTheDisplays) {
    const std::vector<DisplayInfo> displays{display(1, {0, 0, 1920, 1080}, 1),
                                            display(2, {1920, 0, 1440, 900}, 2)};
    const auto across = G::regionCanvas({1800, 100, 240, 100}, displays);
    ASSERT_TRUE(across);
    EXPECT_EQ(across->scale, 2);
    EXPECT_EQ(across->displays.size(), 2u);
    EXPECT_EQ(across->pixelSize, (PixelSize{480, 200}));

    const auto clipped = G::regionCanvas({-50, -50, 100, 100}, displays);
    ASSERT_TRUE(clipped);
    EXPECT_EQ(clipped->screenRect, (ScreenRect{0, 0, 50, 50}));

    const auto widened = G::regionCanvas({1919.7, 0.3, 0.2, 10}, {display(1, {0, 0, 1920, 1080})});
    ASSERT_TRUE(widened);
    EXPECT_EQ(widened->screenRect, (ScreenRect{1919, 0, 1, 11}));

    EXPECT_FALSE(G::regionCanvas({5000, 0, 10, 10}, displays));
}

TEST(WindowImageGeometryTest, PlacesWindowPictures) {
    const ScreenRect frame{100, 200, 1000, 750};
    EXPECT_EQ(WindowImageGeometry::origin(frame, std::nullopt, {2000, 1500}, 2), frame.origin());
    EXPECT_EQ(WindowImageGeometry::origin(frame, std::nullopt, {2001, 1500}, 2), frame.origin());
    EXPECT_EQ(WindowImageGeometry::origin(frame, std::nullopt, {2100, 1600}, 2),
              (ScreenPoint{75, 175}));
    const ScreenRect content{80, 190, 1050, 800};
    EXPECT_EQ(WindowImageGeometry::origin(frame, content, {2100, 1600}, 2), content.origin());
    EXPECT_FALSE(WindowImageGeometry::isUndersized({900, 900}, {1000, 1000}));
    EXPECT_TRUE(WindowImageGeometry::isUndersized({899, 1000}, {1000, 1000}));
}

} // namespace
} // namespace vorn
