#include "VornDocument/Theme/MarkupThemeBuilder.hpp"

#include "VornCore/JSON/JSONReader.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace vorn {
namespace {

RGBAColor hex(std::string_view text) { return *RGBAColor::fromHex(text); }

MarkupTheme accentOnly(std::string_view accent) {
    MarkupThemeDraft draft;
    draft.name = "T";
    draft.colors = {{"accent", JSONValue(accent)}};
    draft.fixContrast = false;
    return MarkupThemeBuilder::create(draft, "t", {}).theme;
}

TEST(MarkupThemeContrastTest, MeasuresKnownPairs) {
    struct Row {
        std::string pair;
        double ratio;
        bool passes;
        double apca;
    };
    const Row expected[] = {
        {"calloutText on calloutFill", 5.7, true, 40.6},
        {"stepText on stepFill", 5.7, true, 40.6},
        {"accent on a light screenshot", 3.68, true, 63.5},
        {"accent on a dark screenshot", 4.52, true, -36.4},
        {"text on a light screenshot", 17.01, true, 103.9},
        {"text on a dark screenshot", 1.02, false, 0},
        {"dark text under the highlight", 10.23, true, 72.6},
    };
    const auto checks = MarkupThemeBuilder::checks(accentOnly("#E4572E"));
    ASSERT_EQ(checks.size(), std::size(expected));
    for (std::size_t i = 0; i < checks.size(); ++i) {
        SCOPED_TRACE(expected[i].pair);
        EXPECT_EQ(checks[i].pair, expected[i].pair);
        EXPECT_DOUBLE_EQ(checks[i].ratio, expected[i].ratio);
        EXPECT_EQ(checks[i].passes, expected[i].passes);
        EXPECT_DOUBLE_EQ(checks[i].apca, expected[i].apca);
    }
    EXPECT_EQ(checks[0].foreground, hex("#000000"));
    EXPECT_TRUE(checks[0].fixable);
    EXPECT_FALSE(checks[2].fixable);
    EXPECT_EQ(checks[6].background, hex("#F4BCAB"));
}

TEST(MarkupThemeContrastTest, WcagRatiosOfKnownColourPairs) {
    struct Pair {
        std::string first;
        std::string second;
        double ratio;
    };
    for (const auto& p : {Pair{"#000000", "#FFFFFF", 21}, Pair{"#FFFFFF", "#FFFFFF", 1},
                          Pair{"#777777", "#FFFFFF", 4.47}, Pair{"#767676", "#FFFFFF", 4.54},
                          Pair{"#1C1C1E", "#1E1E1E", 1.02}, Pair{"#3366FF", "#FFFFFF", 4.68}}) {
        MarkupTheme theme = accentOnly("#FFFFFF");
        theme.colors.calloutText = hex(p.first);
        theme.colors.calloutFill = hex(p.second);
        EXPECT_DOUBLE_EQ(MarkupThemeBuilder::checks(theme)[0].ratio, p.ratio) << p.first;
    }
}

TEST(MarkupThemeContrastTest, RowsDependOnTheTextBackground) {
    auto theme = accentOnly("#3366FF");
    EXPECT_EQ(MarkupThemeBuilder::checks(theme).size(), 7u);
    theme.colors.textBackground = hex("#FFD23F");
    const auto opaque = MarkupThemeBuilder::checks(theme);
    ASSERT_EQ(opaque.size(), 6u);
    EXPECT_EQ(opaque[2].pair, "text on textBackground");
    EXPECT_EQ(opaque[5].pair, "dark text under the highlight");
    theme.colors.textBackground = hex("#FFD23F00");
    EXPECT_EQ(MarkupThemeBuilder::checks(theme).size(), 5u);
}

TEST(MarkupThemeContrastTest, FixesFailingTextKeepingHueAndAlpha) {
    auto theme = accentOnly("#3366FF");
    theme.colors.calloutText = hex("#77777780");
    theme.colors.calloutFill = hex("#FFFFFF");
    theme.colors.textBackground = hex("#000000");
    const auto row = MarkupThemeBuilder::checks(theme)[0];
    EXPECT_EQ(row.foreground, hex("#777777"));
    EXPECT_DOUBLE_EQ(row.ratio, 4.47);
    EXPECT_FALSE(row.passes);

    const auto adjustments = MarkupThemeBuilder::fix(theme);
    ASSERT_EQ(adjustments.size(), 2u);
    EXPECT_EQ(adjustments[0].role, "calloutText");
    EXPECT_EQ(adjustments[0].before, hex("#77777780"));
    EXPECT_EQ(adjustments[0].after.alpha, 0x80);
    EXPECT_EQ(adjustments[0].after, *theme.colors.calloutText);
    EXPECT_GE(adjustments[0].ratio, 4.5);
    EXPECT_EQ(adjustments[0].against, "calloutFill");
    EXPECT_EQ(adjustments[0].reason,
              "#77777780 on #FFFFFFFF is 4.47:1, under 4.50:1; lightness changed, hue kept");
    EXPECT_EQ(adjustments[1].role, "text");
    EXPECT_EQ(adjustments[1].before, std::nullopt);
    EXPECT_EQ(adjustments[1].reason, "derived text didn't reach 4.50:1");
    EXPECT_GE(theme.colors.text->contrastRatio(hex("#000000")), 4.5);

    EXPECT_TRUE(MarkupThemeBuilder::fix(theme).empty());
    const auto passing = MarkupTheme::classic();
    auto copy = passing;
    EXPECT_TRUE(MarkupThemeBuilder::fix(copy).empty());
    EXPECT_EQ(copy, passing);
}

TEST(MarkupThemeContrastTest, FinishFixesOnlyWhenAsked) {
    auto theme = accentOnly("#3366FF");
    theme.colors.stepText = hex("#5A7BFF");
    const auto kept = MarkupThemeBuilder::finish(theme, false, {}, {"a note"});
    EXPECT_EQ(kept.theme, theme);
    EXPECT_TRUE(kept.adjustments.empty());
    EXPECT_EQ(kept.contrast, MarkupThemeBuilder::checks(theme));
    EXPECT_EQ(kept.notes, std::vector<std::string>{"a note"});

    const auto fixed = MarkupThemeBuilder::finish(theme, true, {}, {});
    ASSERT_EQ(fixed.adjustments.size(), 1u);
    EXPECT_EQ(fixed.adjustments[0].role, "stepText");
    EXPECT_TRUE(fixed.contrast[1].passes);
}

TEST(MarkupThemeContrastTest, RecordsTravelAsJSON) {
    const auto check = MarkupThemeBuilder::checks(MarkupTheme::classic())[0];
    EXPECT_EQ(decodeJSON<MarkupThemeContrastCheck>(check.toJSON()), check);
    const MarkupThemeAdjustment adjustment{"text",
                                           std::nullopt,
                                           hex("#FFFFFF"),
                                           5.1,
                                           4.5,
                                           "textBackground",
                                           "derived text didn't reach 4.50:1"};
    EXPECT_FALSE(adjustment.toJSON().contains("before"));
    EXPECT_EQ(decodeJSON<MarkupThemeAdjustment>(adjustment.toJSON()), adjustment);
    EXPECT_THROW(decodeJSONText<MarkupThemeContrastCheck>(R"({"pair": "x"})"), VornError);
}

} // namespace
} // namespace vorn
