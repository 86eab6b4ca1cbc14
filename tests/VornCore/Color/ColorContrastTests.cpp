#include "VornCore/Color/ColorContrast.hpp"

#include "Support/ValueSemantics.hpp"

#include <gtest/gtest.h>

#include <limits>

namespace vorn {
namespace {

using ColorContrast::OKLab;
using ColorContrast::OKLCH;
using ColorContrast::SRGB;

SRGB grey(double level) { return {level, level, level}; }
SRGB fromBytes(int red, int green, int blue) { return {red / 255.0, green / 255.0, blue / 255.0}; }

void expectNear(const SRGB& actual, const SRGB& expected, double tolerance) {
    EXPECT_NEAR(actual.red, expected.red, tolerance);
    EXPECT_NEAR(actual.green, expected.green, tolerance);
    EXPECT_NEAR(actual.blue, expected.blue, tolerance);
}

TEST(ColorContrastTest, TransferCurveTakesTheLinearBranchAtAndBelowItsKnee) {
    for (const double end : {0.0, 1.0}) {
        EXPECT_DOUBLE_EQ(ColorContrast::linearized(end), end);
        EXPECT_DOUBLE_EQ(ColorContrast::gammaEncoded(end), end);
    }
    EXPECT_EQ(ColorContrast::linearized(0.04045), 0.04045 / 12.92);
    EXPECT_EQ(ColorContrast::gammaEncoded(0.0031308), 0.0031308 * 12.92);
    for (const double c : {0.02, 0.2, 0.5, 0.9})
        EXPECT_NEAR(ColorContrast::gammaEncoded(ColorContrast::linearized(c)), c, 1e-12);
}

TEST(ColorContrastTest, RatiosFollowWCAG) {
    struct Case {
        SRGB first, second;
        double ratio;
    };
    const Case cases[] = {
        {SRGB::black, SRGB::white, 21},
        {SRGB::white, SRGB::black, 21},
        {grey(0.3), grey(0.3), 1},
        {fromBytes(0x76, 0x76, 0x76), SRGB::white, 4.54}, // the lightest grey passing AA
        {fromBytes(0x77, 0x77, 0x77), SRGB::white, 4.48},
        {fromBytes(0xFF, 0, 0), SRGB::white, 4.00},
        {fromBytes(0, 0, 0xFF), SRGB::black, 2.44},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.first.red << " vs " << c.second.red);
        EXPECT_NEAR(ColorContrast::ratio(c.first, c.second), c.ratio, 0.005);
        EXPECT_EQ(ColorContrast::ratio(c.first, c.second), ColorContrast::ratio(c.second, c.first));
    }
    EXPECT_EQ(ColorContrast::ratio(SRGB::black, SRGB::white), 21);
    EXPECT_EQ(ColorContrast::ratio(0.2, 0.5), ColorContrast::ratio(0.5, 0.2));
    EXPECT_DOUBLE_EQ(ColorContrast::ratio(0.2, 0.5), 0.55 / 0.25);
    // Luminance is not clamped: an out-of-range component counts as it is.
    EXPECT_GT(ColorContrast::relativeLuminance({1.2, 1, 1}), 1);
}

TEST(ColorContrastTest, LargeTextTargetsAndVerdicts) {
    struct SizeCase {
        double pixelSize;
        bool isBold, large;
    };
    const SizeCase sizes[] = {
        {18.66, true, true}, {18.65, true, false}, {23.9, false, false},
        {24, false, true},   {12, true, false},
    };
    for (const auto& c : sizes) {
        SCOPED_TRACE(testing::Message() << c.pixelSize << (c.isBold ? " bold" : ""));
        EXPECT_EQ(ColorContrast::isLargeText(c.pixelSize, c.isBold), c.large);
        EXPECT_EQ(ColorContrast::textTarget(c.pixelSize, c.isBold), c.large ? 3 : 4.5);
    }

    struct VerdictCase {
        double ratio;
        bool large, aa, aaa;
    };
    const VerdictCase verdicts[] = {
        {4.5, false, true, false},   {4.5, true, true, true}, {7, false, true, true},
        {6.99, false, true, false},  {3, true, true, false},  {2.99, true, false, false},
        {4.49, false, false, false}, {21, false, true, true},
    };
    for (const auto& c : verdicts) {
        SCOPED_TRACE(testing::Message() << c.ratio << (c.large ? " large" : ""));
        EXPECT_EQ(ColorContrast::verdict(c.ratio, c.large),
                  (WCAGVerdict{.ratio = c.ratio, .large = c.large, .aa = c.aa, .aaa = c.aaa}));
    }
    EXPECT_EQ(ColorContrast::textMinimum, 4.5);
    EXPECT_EQ(ColorContrast::largeTextMinimum, 3);
    EXPECT_EQ(ColorContrast::graphicMinimum, 3);
}

TEST(ColorContrastTest, BlackOrWhitePicksTheStrongerAndWhiteOnATie) {
    // A red whose luminance makes both ratios exactly equal (√0.0525 − 0.05).
    const SRGB tie{0.9273208060117849, 0, 0};
    const double y = ColorContrast::relativeLuminance(tie);
    ASSERT_EQ(ColorContrast::ratio(y, 0), ColorContrast::ratio(y, 1));

    const double greyOfLuminance02 = ColorContrast::gammaEncoded(0.2);
    const std::pair<SRGB, SRGB> cases[] = {
        {tie, SRGB::white},
        {SRGB::white, SRGB::black},
        {SRGB::black, SRGB::white},
        {grey(greyOfLuminance02), SRGB::black},
        {grey(ColorContrast::gammaEncoded(0.17)), SRGB::white},
    };
    for (const auto& [background, expected] : cases) {
        SCOPED_TRACE(background.red);
        EXPECT_EQ(ColorContrast::blackOrWhite(background), expected);
    }
}

TEST(ColorContrastTest, CompositeClampsAlphaButNotTheResult) {
    struct Case {
        SRGB color;
        double alpha;
        SRGB background, expected;
    };
    const Case cases[] = {
        {SRGB::white, 0.25, SRGB::black, grey(0.25)},
        {SRGB::white, 2, SRGB::black, SRGB::white},
        {SRGB::white, -1, {0.2, 0.4, 0.6}, {0.2, 0.4, 0.6}},
        {{1.5, 0, 0}, 1, SRGB::black, {1.5, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.alpha);
        expectNear(ColorContrast::composite(c.color, c.alpha, c.background), c.expected, 1e-12);
    }
}

TEST(ColorContrastTest, APCAMatchesPublishedValuesAndClipsLowContrast) {
    struct Case {
        SRGB text, background;
        double lc;
    };
    const Case cases[] = {
        {fromBytes(0x88, 0x88, 0x88), SRGB::white, 63.056469930209424},
        {SRGB::white, fromBytes(0x88, 0x88, 0x88), -68.54146436644962},
        {SRGB::black, fromBytes(0xAA, 0xAA, 0xAA), 58.146262578561334},
        {fromBytes(0xAA, 0xAA, 0xAA), SRGB::black, -56.24113336839742},
        {SRGB::black, SRGB::white, 106.04067321268862},
        {SRGB::white, SRGB::black, -107.88473318309848},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lc);
        EXPECT_NEAR(ColorContrast::apca(c.text, c.background), c.lc, 1e-9);
    }
    EXPECT_EQ(ColorContrast::apca(grey(0.4), grey(0.4)), 0);
    // Close greys give an S inside ±0.1 (or a luminance step under 0.0005): exactly 0.
    EXPECT_EQ(ColorContrast::apca(grey(0.50), grey(0.52)), 0);
    EXPECT_EQ(ColorContrast::apca(grey(0.52), grey(0.50)), 0);
    EXPECT_EQ(ColorContrast::apca(grey(0.3), grey(0.3001)), 0);
    // Components below 0 count as 0; above 1 are not clamped.
    EXPECT_EQ(ColorContrast::apca({-0.5, -1, 0}, SRGB::white),
              ColorContrast::apca(SRGB::black, SRGB::white));
    EXPECT_GT(ColorContrast::apca(SRGB::black, grey(1.2)),
              ColorContrast::apca(SRGB::black, SRGB::white));
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(ColorContrast::apca({nan, 0, 0}, SRGB::white), 0);
}

TEST(ColorContrastTest, OKLabAndOKLCHOfKnownColours) {
    const OKLab white = ColorContrast::oklab(SRGB::white);
    EXPECT_NEAR(white.l, 1, 1e-6);
    EXPECT_NEAR(white.a, 0, 1e-6);
    EXPECT_NEAR(white.b, 0, 1e-6);

    const OKLab red = ColorContrast::oklab(SRGB{1, 0, 0});
    EXPECT_NEAR(red.l, 0.627955, 1e-6);
    EXPECT_NEAR(red.a, 0.224863, 1e-6);
    EXPECT_NEAR(red.b, 0.125846, 1e-6);
    EXPECT_EQ(ColorContrast::oklab(1, 0, 0), red); // sRGB red is linear 1, 0, 0

    const OKLCH redLCH = ColorContrast::oklch(SRGB{1, 0, 0});
    EXPECT_NEAR(redLCH.lightness, 0.627955, 1e-6);
    EXPECT_NEAR(redLCH.chroma, 0.257683, 1e-6);
    EXPECT_NEAR(redLCH.hue, 29.2339, 1e-4);
    const OKLCH blueLCH = ColorContrast::oklch(SRGB{0, 0, 1});
    EXPECT_NEAR(blueLCH.hue, 264.052, 1e-3); // negative atan2 turned into 0...360

    // No cut-off: a grey keeps a tiny chroma and whatever hue the rounding gives.
    const OKLCH greyLCH = ColorContrast::oklch(grey(0.5));
    EXPECT_LT(greyLCH.chroma, 1e-6);
    EXPECT_GE(greyLCH.hue, 0);
    EXPECT_LT(greyLCH.hue, 360);

    EXPECT_EQ((OKLab{0, 0, 0}.distance({0, 3, 4})), 5);
    EXPECT_NEAR(ColorContrast::oklab(SRGB::black).distance(white), 1, 1e-6);
}

TEST(ColorContrastTest, OKLCHAndOKLabConvertBackToSRGBUnclamped) {
    for (const SRGB& color :
         {SRGB{0.2, 0.5, 0.9}, SRGB{1, 0, 0}, SRGB{0.9, 0.9, 0.1}, grey(0.5), SRGB::black}) {
        SCOPED_TRACE(color.red);
        // The published matrices, cut to ten decimals, are inverse to about 1e-6.
        expectNear(ColorContrast::srgb(ColorContrast::oklch(color)), color, 1e-5);
        expectNear(ColorContrast::srgb(ColorContrast::oklab(color)), color, 1e-5);
    }
    // A chroma sRGB cannot show lands outside 0...1 rather than being clamped.
    const SRGB vivid = ColorContrast::srgb(OKLCH{.lightness = 0.7, .chroma = 0.4, .hue = 150});
    EXPECT_FALSE(vivid.isInGamut());
    EXPECT_LT(vivid.red, 0);
}

TEST(ColorContrastTest, InGamutReducesChromaKeepingLightnessAndHue) {
    const OKLCH vivid{.lightness = 0.1, .chroma = 0.4, .hue = 150}; // its lightness is ignored
    const SRGB mapped = ColorContrast::inGamut(vivid, 0.9);
    EXPECT_TRUE(mapped.isInGamut());
    EXPECT_EQ(mapped, mapped.clamped());
    const OKLCH back = ColorContrast::oklch(mapped);
    EXPECT_NEAR(back.lightness, 0.9, 1e-3);
    EXPECT_LT(back.chroma, 0.4);
    EXPECT_GT(back.chroma, 0.05);
    EXPECT_LT(ColorContrast::hueDistance(back.hue, 150), 1);

    // A colour that already fits comes back as it converts, not desaturated.
    const SRGB teal{0.1, 0.6, 0.55};
    expectNear(
        ColorContrast::inGamut(ColorContrast::oklch(teal), ColorContrast::oklch(teal).lightness),
        teal, 1e-5);
}

TEST(ColorContrastTest, FixMovesLightnessToReachTheTarget) {
    const SRGB lightBlue{0.55, 0.7, 0.95};

    // Already enough: unchanged.
    const auto unchanged = ColorContrast::fix(SRGB::black, SRGB::white, 4.5);
    EXPECT_EQ(unchanged, (ColorContrast::Fix{SRGB::black, 21, true}));

    // On white, darkened just past the target, keeping the hue.
    const auto onWhite = ColorContrast::fix(lightBlue, SRGB::white, 4.5);
    EXPECT_TRUE(onWhite.keptHue);
    EXPECT_GE(onWhite.ratio, 4.5);
    EXPECT_LT(onWhite.ratio, 4.51);
    EXPECT_EQ(onWhite.ratio, ColorContrast::ratio(onWhite.color, SRGB::white));
    EXPECT_LT(ColorContrast::oklch(onWhite.color).lightness,
              ColorContrast::oklch(lightBlue).lightness);
    EXPECT_LT(ColorContrast::hueDistance(ColorContrast::oklch(onWhite.color).hue,
                                         ColorContrast::oklch(lightBlue).hue),
              1);

    // On a dark background, lightened.
    const SRGB darkBlue{0.05, 0.1, 0.3};
    const SRGB navy{0.0, 0.0, 0.2};
    const auto onNavy = ColorContrast::fix(darkBlue, navy, 7);
    EXPECT_TRUE(onNavy.keptHue);
    EXPECT_GE(onNavy.ratio, 7);
    EXPECT_GT(ColorContrast::oklch(onNavy.color).lightness,
              ColorContrast::oklch(darkBlue).lightness);

    // Just under the 0.18 split, lightening is tried first; when white cannot reach the target
    // but black can, the darker way answers.
    const SRGB dimGrey = grey(ColorContrast::gammaEncoded(0.17995));
    ASSERT_LT(ColorContrast::ratio(SRGB::white, dimGrey), 4.58);
    const auto secondWay = ColorContrast::fix(grey(0.5), dimGrey, 4.58);
    EXPECT_TRUE(secondWay.keptHue);
    EXPECT_GE(secondWay.ratio, 4.58);
    EXPECT_LT(secondWay.color.red, 0.1);

    // No lightness reaches 21 against mid grey: black or white stands in.
    const auto impossible = ColorContrast::fix(SRGB{0.8, 0.2, 0.2}, grey(0.5), 21);
    EXPECT_FALSE(impossible.keptHue);
    EXPECT_EQ(impossible.color, ColorContrast::blackOrWhite(grey(0.5)));
    EXPECT_EQ(impossible.ratio, ColorContrast::ratio(impossible.color, grey(0.5)));
}

TEST(ColorContrastTest, HueDistanceGoesTheShortWayRound) {
    struct Case {
        double first, second, distance;
    };
    const Case cases[] = {
        {350, 10, 20}, {10, 350, 20}, {0, 180, 180}, {90, 90, 0},
        {0, 270, 90},  {-30, 30, 60}, {720, 10, 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.first << " " << c.second);
        EXPECT_EQ(ColorContrast::hueDistance(c.first, c.second), c.distance);
    }
}

TEST(ColorContrastTest, DisplayP3ConvertsBothWays) {
    expectNear(ColorContrast::displayP3({1, 0, 0}), {0.917488, 0.200287, 0.138561}, 1e-5);
    expectNear(ColorContrast::displayP3(SRGB::white), SRGB::white, 1e-9);
    for (const SRGB& color : {SRGB{0.2, 0.5, 0.9}, SRGB{1, 0, 0}, SRGB{0.01, 0.002, 0.7}}) {
        SCOPED_TRACE(color.red);
        expectNear(ColorContrast::srgbFromDisplayP3(ColorContrast::displayP3(color)), color, 1e-6);
    }
    // Pure P3 primaries lie outside sRGB: below 0 on the same curve as above 1.
    const SRGB p3Red = ColorContrast::srgbFromDisplayP3({1, 0, 0});
    expectNear(p3Red, {1.0931, -0.2267, -0.1501}, 1e-4);
}

TEST(ColorContrastTest, GamutTestAndClampOfTheTriple) {
    struct Case {
        SRGB color;
        bool inGamut;
        SRGB clamped;
    };
    const Case cases[] = {
        {{0, 0.5, 1}, true, {0, 0.5, 1}},
        {{-0.000001, 1.000001, 0.5}, true, {0, 1, 0.5}},
        {{-0.0000011, 0.5, 0.5}, false, {0, 0.5, 0.5}},
        {{0.5, 1.0000011, 0.5}, false, {0.5, 1, 0.5}},
        {{-3, 7, 0.25}, false, {0, 1, 0.25}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.color.red << " " << c.color.green);
        EXPECT_EQ(c.color.isInGamut(), c.inGamut);
        EXPECT_EQ(c.color.clamped(), c.clamped);
    }
}

struct SRGBSamples {
    using Value = SRGB;
    static std::vector<SRGB> distinct() { return {SRGB{0, 0.5, 1}, SRGB{1, 0.5, 0}}; }
    static std::vector<std::pair<SRGB, SRGB>> alike() {
        return {{SRGB{0, 0.5, 1}, SRGB{-0.0, 0.5, 1}}};
    }
};
INSTANTIATE_TYPED_TEST_SUITE_P(SRGB, ValueSemanticsTest, SRGBSamples);

struct OKLCHSamples {
    using Value = OKLCH;
    static std::vector<OKLCH> distinct() { return {OKLCH{0.5, 0.1, 20}, OKLCH{0.5, 0.1, 21}}; }
};
INSTANTIATE_TYPED_TEST_SUITE_P(OKLCH, ValueSemanticsTest, OKLCHSamples);

struct OKLabSamples {
    using Value = OKLab;
    static std::vector<OKLab> distinct() { return {OKLab{0.1, 0.2, 0.3}, OKLab{0.3, 0.2, 0.1}}; }
};
INSTANTIATE_TYPED_TEST_SUITE_P(OKLab, ValueSemanticsTest, OKLabSamples);

struct ContrastFixSamples {
    using Value = ColorContrast::Fix;
    static std::vector<ColorContrast::Fix> distinct() {
        return {{SRGB::black, 21, true}, {SRGB::black, 21, false}};
    }
};
INSTANTIATE_TYPED_TEST_SUITE_P(ContrastFix, ValueSemanticsTest, ContrastFixSamples);

} // namespace
} // namespace vorn
