#include "VornCore/Geometry/AxisFactors.hpp"

#include "Support/ValueSemantics.hpp"
#include "VornCore/Image/ImageDownscaler.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace vorn {
namespace {

constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

TEST(AxisFactorsTest, BuildsFactorsFromValuesAndSizes) {
    EXPECT_EQ(AxisFactors(), AxisFactors::identity);
    EXPECT_EQ(AxisFactors(0.5), (AxisFactors{0.5, 0.5}));
    EXPECT_EQ(AxisFactors(PixelSize{3000, 2000}, PixelSize{1500, 500}), (AxisFactors{0.5, 0.25}));
    EXPECT_EQ(AxisFactors(PixelSize{0, 100}, PixelSize{50, 50}), AxisFactors::identity);
    EXPECT_EQ(AxisFactors(PixelSize{100, -1}, PixelSize{50, 50}), AxisFactors::identity);

    EXPECT_EQ(AxisFactors::fitting({3000, 2000}, 1500), (AxisFactors{0.5, 0.5}));
    EXPECT_EQ(AxisFactors::fitting({1001, 3}, 500), (AxisFactors{500.0 / 1001, 1.0 / 3}));
    EXPECT_EQ(AxisFactors::fitting({400, 300}, 800), AxisFactors::identity);
    EXPECT_EQ(AxisFactors::fitting({0, 300}, 100), AxisFactors::identity);
}

TEST(AxisFactorsTest, ComesFromADownscaleResult) {
    const DownscaleResult result(platform::Image(), 1, 0.5, 0.5, 0.25);
    EXPECT_EQ(result.axisFactors(), (AxisFactors{0.5, 0.25}));
    EXPECT_EQ(DownscaleResult(platform::Image(), 1, 0.4).axisFactors(), AxisFactors(0.4));
}

TEST(AxisFactorsTest, InvertsAndAveragesOnlyValidFactors) {
    struct Case {
        AxisFactors factors;
        bool isValid;
        AxisFactors inverted;
        double lengthFactor;
    };
    const Case cases[] = {
        {{2, 8}, true, {0.5, 0.125}, 4}, {{0.5, 0.5}, true, {2, 2}, 0.5},
        {{2, 0}, false, {1, 1}, 1},      {{-2, 2}, false, {1, 1}, 1},
        {{inf, 2}, false, {1, 1}, 1},    {{2, nan}, false, {1, 1}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.factors.x << ", " << c.factors.y);
        EXPECT_EQ(c.factors.isValid(), c.isValid);
        EXPECT_EQ(c.factors.inverted(), c.inverted);
        EXPECT_EQ(c.factors.lengthFactor(), c.lengthFactor);
    }
    EXPECT_TRUE(AxisFactors::identity.isIdentity());
    EXPECT_FALSE((AxisFactors{1, 2}).isIdentity());
}

TEST(AxisFactorsTest, AppliesToRectanglesPointsAndLengths) {
    const AxisFactors factors{2, 8};
    EXPECT_EQ(factors.apply(PixelRect{1, 2, 3, -4}), (PixelRect{2, 16, 6, -32}));
    EXPECT_EQ(factors.apply(PixelPoint{1.5, -1}), (PixelPoint{3, -8}));
    EXPECT_EQ(factors.apply(3.0), 12);
    EXPECT_EQ(factors.concatenating({0.5, 0.25}), (AxisFactors{1, 2}));

    // Identity hands the input back untouched, NaN and all.
    const auto same = AxisFactors::identity.apply(PixelRect{nan, 1, 2, 3});
    EXPECT_TRUE(std::isnan(same.x));
    EXPECT_EQ(AxisFactors::identity.apply(-0.0), -0.0);
    // Invalid factors scale lengths by 1 but still scale coordinates.
    EXPECT_EQ((AxisFactors{2, 0}).apply(5.0), 5);
    EXPECT_EQ((AxisFactors{2, 0}).apply(PixelPoint{1, 1}), (PixelPoint{2, 0}));
}

TEST(AxisFactorsTest, ApplyOutwardGrowsToWholePixelsAndClipsToTheImage) {
    struct Case {
        AxisFactors factors;
        PixelRect rect;
        PixelRect result;
    };
    const Case cases[] = {
        {{0.5, 0.5}, {1, 1, 3, 3}, {0, 0, 2, 2}},
        {{1, 1}, {-5.5, 90.2, 10, 20}, {0, 90, 5, 10}},
        {{1, 1}, {4.5, 6, -2, -2.5}, {2, 3, 3, 3}},       // normalised before rounding
        {{2, 2}, {200, 200, 10, 10}, {400, 400, 20, 20}}, // wholly outside: scaled only
        {{1, 1}, {-10.5, 3, 5, 5}, {-10.5, 3, 5, 5}},
        {{1, 1}, {100, 10.5, 4, 4}, {100, 10, 0, 5}}, // touching the right edge: an empty overlap
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.rect.x << ", " << c.rect.y << ", " << c.rect.width
                                          << ", " << c.rect.height);
        EXPECT_EQ(c.factors.applyOutward(c.rect, {100, 100}), c.result);
    }
}

struct AxisFactorsSamples {
    using Value = AxisFactors;
    static std::vector<AxisFactors> distinct() { return {{0.0, 1}, {1, 0.0}, {1, 2}, {2, 1}}; }
    static std::vector<std::pair<AxisFactors, AxisFactors>> alike() {
        return {{{0.0, 1}, {-0.0, 1}}};
    }
};
INSTANTIATE_TYPED_TEST_SUITE_P(AxisFactors, ValueSemanticsTest, AxisFactorsSamples);

} // namespace
} // namespace vorn
