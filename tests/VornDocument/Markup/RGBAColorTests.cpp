#include "VornDocument/Markup/RGBAColor.hpp"

#include "Support/ValueSemantics.hpp"
#include "VornDocument/ReadFailure.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace vorn {
namespace {

using Color = std::optional<RGBAColor>;

TEST(RGBAColorTest, ReadsHexadecimalForms) {
    const std::pair<std::string, Color> cases[] = {
        {"#abc", RGBAColor(170, 187, 204, 255)},
        {"#abcd", RGBAColor(170, 187, 204, 221)},
        {"FF3B30", RGBAColors::red},
        {" #FF3B30\t", RGBAColors::red},
        {"\u00a0#ff3b30cc\u3000", RGBAColor(255, 59, 48, 204)},
        {"#00000000", RGBAColors::clear},
        {"", std::nullopt},
        {"#", std::nullopt},
        {"#FF3B3", std::nullopt},
        {"#FF3B30C", std::nullopt},
        {"#FF3B30CC0", std::nullopt},
        {"##FF3B30", std::nullopt},
        {"#GG0000", std::nullopt},
        {"0xFF3B30", std::nullopt},
        {"#FF3B30\n", std::nullopt},
        {"# FF3B30", std::nullopt},
        {"red", std::nullopt},
    };
    for (const auto& [text, color] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(RGBAColor::fromHex(text), color);
    }
}

TEST(RGBAColorTest, WritesEightUpperCaseDigits) {
    EXPECT_EQ(RGBAColors::red.hex(), "#FF3B30FF");
    EXPECT_EQ(RGBAColor::fromHex("#abc")->hex(), "#AABBCCFF");
    EXPECT_EQ(RGBAColors::clear.description(), "#00000000");
    EXPECT_EQ(jsonFrom(RGBAColors::blue), "#007AFFFF");
    EXPECT_EQ(readDocumentJSON<RGBAColor>(R"("#FF3B30FF")", false), RGBAColors::red);
}

TEST(RGBAColorTest, ReadsLenientNamesAndRGBFunctions) {
    const std::pair<std::string, Color> cases[] = {
        {"Red", RGBAColors::red},
        {" red ", RGBAColors::red},
        {"RED", RGBAColors::red},
        {"\tGR EY\u00a0", RGBAColor(142, 142, 147, 255)},
        {"none", RGBAColors::clear},
        {"Transparent", RGBAColors::clear},
        {"#F00", RGBAColor(255, 0, 0, 255)},
        {"Light Blue", std::nullopt},
        {"rgb(255, 59, 48)", RGBAColors::red},
        {"RGBA(255,59,48,0.5)", RGBAColor(255, 59, 48, 128)},
        {"rgb(255, 59, 48, 1)", RGBAColor(255, 59, 48, 255)},
        {"rgba(255, 59, 48)", RGBAColors::red},
        {" rgb ( 0.4, 0, 0 ) ", RGBAColor(0, 0, 0, 255)},
        {"rgb(127.5, +1e2, 0)", RGBAColor(128, 100, 0, 255)},
        {"rgb(255,,59,48)", RGBAColors::red},
        {"rgb(100%, 0%, 0%)", std::nullopt},
        {"rgb(256, 0, 0)", std::nullopt},
        {"rgb(-1, 0, 0)", std::nullopt},
        {"rgb(255, 59)", std::nullopt},
        {"rgb(1, 2, 3, 0.5, 1)", std::nullopt},
        {"rgba(255, 59, 48, 2)", std::nullopt},
        {"rgb(nan, 0, 0)", std::nullopt},
        {"rgb(255, , 59, 48)", std::nullopt},
        {"rgb(\n1, 2, 3)", std::nullopt},
        {"hsl(0, 100, 50)", std::nullopt},
        {"rgb(1, 2, 3) ", RGBAColor(1, 2, 3, 255)},
        {"rgb(1, 2, 3)x", std::nullopt},
    };
    for (const auto& [text, color] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(RGBAColor::fromLenientText(text), color);
    }
    EXPECT_EQ(RGBAColor::namedColors().size(), 20U);
}

TEST(RGBAColorTest, RefusesUnreadableTextWithTheFormsOfItsReader) {
    EXPECT_EQ(readDocumentJSON<RGBAColor>(R"("red")", true), RGBAColors::red);
    EXPECT_EQ(documentReadFailure<RGBAColor>(R"("red")", false),
              R"(invalid document: at (root): expected a color like "#FF3B30" or "#FF3B30CC", )"
              R"(got "red")");
    EXPECT_EQ(documentReadFailure<RGBAColor>(R"(" reddish ")", true),
              R"(invalid document: at (root): expected a color like "#FF3B30" or "#FF3B30CC", a )"
              R"x(name such as "red" or "blue", or "rgb(255, 59, 48)", got " reddish ")x");
    EXPECT_EQ(documentReadFailure<RGBAColor>("255", true),
              "invalid document: at (root): expected a string but found a number instead");
}

TEST(RGBAColorTest, ConvertsComponentsAndOpacity) {
    EXPECT_EQ(RGBAColor(255, 0, 51, 255).components(), (std::array<double, 4>{1, 0, 0.2, 1}));
    EXPECT_EQ(RGBAColor::fromSRGB({0.5, -0.2, 1.7}, 9), RGBAColor(128, 0, 255, 9));
    EXPECT_EQ(RGBAColor::fromSRGB({NAN, 1, 0}, 9), RGBAColor(0, 255, 0, 9));
    const std::pair<double, std::uint8_t> opacities[] = {{0.5, 128}, {-1, 0}, {2, 255},
                                                         {1, 255},   {0, 0},  {NAN, 0}};
    for (const auto& [opacity, alpha] : opacities)
        EXPECT_EQ(RGBAColors::red.withAlpha(opacity), RGBAColor(255, 59, 48, alpha)) << opacity;
}

TEST(RGBAColorTest, MeasuresContrastIgnoringAlpha) {
    EXPECT_DOUBLE_EQ(RGBAColors::white.contrastRatio(RGBAColors::black), 21);
    EXPECT_DOUBLE_EQ(RGBAColors::red.contrastRatio(RGBAColors::red), 1);
    const auto halfRed = RGBAColors::red.withAlpha(0.5);
    EXPECT_DOUBLE_EQ(halfRed.contrastRatio(RGBAColors::white),
                     RGBAColors::red.contrastRatio(RGBAColors::white));
    EXPECT_DOUBLE_EQ(RGBAColors::blue.contrastRatio(RGBAColors::yellow),
                     RGBAColors::yellow.contrastRatio(RGBAColors::blue));
    EXPECT_EQ(RGBAColors::yellow.blackOrWhite(), RGBAColors::black);
    EXPECT_EQ(RGBAColor(0, 0, 80, 10).blackOrWhite(), RGBAColors::white);
}

TEST(RGBAColorTest, CompositesOverTheBackgroundOpaquely) {
    const RGBAColor background{10, 20, 30, 0};
    EXPECT_EQ(RGBAColors::red.withAlpha(0).composited(background), RGBAColor(10, 20, 30, 255));
    EXPECT_EQ(RGBAColors::red.composited(background), RGBAColors::red);
    EXPECT_EQ(RGBAColor(255, 255, 255, 128).composited(RGBAColors::black),
              RGBAColor(128, 128, 128, 255));
}

TEST(RGBAColorTest, FixesContrastKeepingAlpha) {
    const RGBAColor paleYellow{255, 230, 120, 77};
    EXPECT_EQ(paleYellow.fixingContrast(RGBAColors::black, 3), paleYellow);

    struct Case {
        RGBAColor color;
        RGBAColor background;
        double target;
    };
    const Case cases[] = {
        {paleYellow, RGBAColors::white, 4.5},
        {RGBAColor(40, 40, 120, 200), RGBAColors::black, 7},
        {RGBAColors::red, RGBAColor(250, 80, 70, 255), 4.5},
        {RGBAColor(128, 128, 128, 255), RGBAColor(128, 128, 128, 255), 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.color.hex() + " on " + c.background.hex());
        const auto fixed = c.color.fixingContrast(c.background, c.target);
        EXPECT_EQ(fixed.alpha, c.color.alpha);
        EXPECT_GE(fixed.contrastRatio(c.background), c.target);
    }
    // Beyond what black or white can reach, black or white is the answer anyway.
    const auto best = RGBAColors::red.fixingContrast(RGBAColor(128, 128, 128, 255), 20);
    EXPECT_TRUE(best == RGBAColors::black || best == RGBAColors::white) << best;
}

struct RGBAColorSamples {
    using Value = RGBAColor;
    static std::vector<RGBAColor> distinct() {
        return {RGBAColors::red, RGBAColors::clear, RGBAColors::black};
    }
    static std::vector<std::pair<RGBAColor, RGBAColor>> alike() {
        return {{RGBAColors::red, *RGBAColor::fromHex("ff3b30")}};
    }
};
INSTANTIATE_TYPED_TEST_SUITE_P(RGBAColor, ValueSemanticsTest, RGBAColorSamples);

} // namespace
} // namespace vorn
