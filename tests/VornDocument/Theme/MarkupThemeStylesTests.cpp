#include "VornDocument/Theme/MarkupTheme.hpp"

#include <gtest/gtest.h>

namespace vorn {
namespace {

using Variant = MarkupTheme::Variant;

RGBAColor hex(std::string_view text) { return *RGBAColor::fromHex(text); }

MarkupTheme themeWith(std::string_view accent, std::vector<std::string_view> palette = {}) {
    MarkupTheme theme;
    theme.id = "t";
    theme.name = "T";
    theme.colors.accent = hex(accent);
    for (const auto color : palette) theme.colors.palette.push_back(hex(color));
    return theme;
}

TEST(MarkupThemeStylesTest, FillsEveryRoleFromTheAccentAlone) {
    const auto colors = themeWith("#3366FF80").resolvedColors();
    EXPECT_EQ(colors.accent, hex("#3366FF"));
    EXPECT_EQ(colors.secondary, hex("#3366FF"));
    EXPECT_EQ(colors.highlight, hex("#3366FF66"));
    EXPECT_EQ(colors.text, hex("#1C1C1E"));
    EXPECT_EQ(colors.redact, hex("#1C1C1E"));
    EXPECT_EQ(colors.calloutFill, hex("#3366FF"));
    EXPECT_EQ(colors.calloutText, hex("#FFFFFF"));
    EXPECT_EQ(colors.stepFill, hex("#3366FF"));
    EXPECT_EQ(colors.stepText, hex("#FFFFFF"));
    EXPECT_EQ(colors.spotlightRing, hex("#FFFFFF"));
    EXPECT_EQ(colors.textBackground, std::nullopt);
}

TEST(MarkupThemeStylesTest, TakesSecondaryAndHighlightFromThePalette) {
    struct Case {
        std::vector<std::string_view> palette;
        std::string secondary;
        std::string highlight;
    };
    const Case cases[] = {
        {{"#3366FF", "#FF9500", "#F5F0DC", "#FFCC00", "#FFEB3B"}, "#FF9500FF", "#FFEB3B73"},
        // Same red, green and blue as the accent at other alphas: no secondary of its own.
        {{"#3366FF40", "#3366FF"}, "#3366FFFF", "#3366FF66"},
        // A pale cream is warm but not colourful enough to highlight with.
        {{"#3366FF", "#F5F0DC"}, "#F5F0DCFF", "#3366FF66"},
        // Two kept yellows: the hue nearer to 100° wins.
        {{"#3366FF", "#E8C547", "#C9D93F"}, "#E8C547FF", "#E8C54773"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.secondary + " " + c.highlight);
        const auto colors = themeWith("#3366FF", c.palette).resolvedColors();
        EXPECT_EQ(colors.secondary.hex(), c.secondary);
        EXPECT_EQ(colors.highlight.hex(), c.highlight);
    }
}

TEST(MarkupThemeStylesTest, PicksTheYellowestByHueNearestToAHundred) {
    EXPECT_EQ(MarkupTheme::yellowest({hex("#FF9500"), hex("#FFCC00"), hex("#FFEB3B")}),
              hex("#FFEB3B"));
    EXPECT_EQ(MarkupTheme::yellowest({hex("#F5F0DC"), hex("#3366FF")}), std::nullopt);
    EXPECT_EQ(MarkupTheme::yellowest({}), std::nullopt);
}

TEST(MarkupThemeStylesTest, GivesLinesTheLooksColourWidthAndShadow) {
    auto theme = MarkupTheme::nightShift(); // width 5, shadow on
    const auto bold = *theme.style(ItemKindName::arrow, Variant::bold);
    EXPECT_EQ(bold.color, hex("#A3FC05"));
    EXPECT_EQ(bold.stroke, (Stroke{5.0, std::nullopt, Stroke::LineCap::round}));
    EXPECT_EQ(bold.shadow, MarkupTheme::strokeShadow);
    const auto soft = *theme.style(ItemKindName::arrow, Variant::soft);
    EXPECT_EQ(soft.color, hex("#2B2F33"));
    EXPECT_EQ(soft.stroke->width, 3);
    const auto ink = *theme.style(ItemKindName::arrow, Variant::ink);
    EXPECT_EQ(ink.color, hex("#1C1F22"));
    for (const auto kind : ItemKindName::allCases) {
        const auto style = theme.style(kind, Variant::ink);
        if (style && style->shadow) {
            EXPECT_EQ(*style->shadow, Shadow::none) << kind.rawValue();
        }
    }

    struct Width {
        double theme;
        double soft;
        double softMagnifier;
    };
    for (const auto& w :
         {Width{1, 1, 2}, Width{3, 2, 2}, Width{2.5, 2, 2}, Width{4, 2, 2}, Width{5, 3, 2.25}}) {
        theme.stroke.width = w.theme;
        EXPECT_EQ(theme.style(ItemKindName::line, Variant::soft)->stroke->width, w.soft) << w.theme;
        EXPECT_EQ(theme.style(ItemKindName::magnifier, Variant::soft)->stroke->width,
                  w.softMagnifier)
            << w.theme;
    }
}

TEST(MarkupThemeStylesTest, StylesTextCalloutsStepsAndTheRest) {
    const auto& theme = MarkupTheme::classic();
    const auto text = *theme.style(ItemKindName::text, Variant::bold, "Inter");
    EXPECT_EQ(text.color, hex("#FF3B30"));
    EXPECT_EQ(text.font, "Inter");
    EXPECT_EQ(text.weight, FontWeight::semibold);
    EXPECT_EQ(text.background, RGBAColors::clear);
    EXPECT_EQ(text.shadow, Shadow::none);
    EXPECT_EQ(theme.style(ItemKindName::text, Variant::soft)->color, hex("#007AFF"));

    const auto callout = *theme.style(ItemKindName::callout, Variant::bold, std::nullopt, "Noto");
    EXPECT_EQ(callout.color, hex("#000000"));
    EXPECT_EQ(callout.fill, hex("#FFFFFF"));
    EXPECT_EQ(callout.stroke, (Stroke{.width = 0.0}));
    EXPECT_EQ(callout.font, "Noto");
    EXPECT_EQ(theme.style(ItemKindName::callout, Variant::ink)->stroke, (Stroke{.width = 2.0}));

    const auto step = *theme.style(ItemKindName::step, Variant::ink);
    EXPECT_EQ(step.fill, hex("#FF3B30"));
    EXPECT_EQ(step.color, hex("#000000"));
    EXPECT_EQ(step.weight, FontWeight::bold);

    for (const ItemKindName kind :
         {ItemKindName::blur, ItemKindName::pixelate, ItemKindName::redact, ItemKindName::image})
        for (const auto variant : MarkupTheme::allVariants)
            EXPECT_EQ(theme.style(kind, variant), std::nullopt) << kind.rawValue();
    EXPECT_EQ(theme.style(ItemKindName::spotlight, Variant::bold),
              (Style{.color = hex("#FFFFFF")}));
    EXPECT_EQ(theme.style(ItemKindName::fill, Variant::bold), (Style{.color = hex("#FFCC00")}));
}

TEST(MarkupThemeStylesTest, InkCalloutTextMustReadOnWhite) {
    auto theme = themeWith("#3366FF");
    theme.colors.text = hex("#DDDDDD");
    EXPECT_EQ(theme.style(ItemKindName::callout, Variant::ink)->color, MarkupTheme::ink);
    theme.colors.text = hex("#333333");
    EXPECT_EQ(theme.style(ItemKindName::callout, Variant::ink)->color, hex("#333333"));
}

TEST(MarkupThemeStylesTest, HighlighterOpacityComesFromTheAlpha) {
    struct Case {
        std::string highlight;
        double opacity;
    };
    for (const auto& c :
         {Case{"#FFEB3BFF", 0.45}, Case{"#FFEB3B80", 0.5}, Case{"#FFEB3B66", 0.4}}) {
        auto theme = themeWith("#3366FF");
        theme.colors.highlight = hex(c.highlight);
        const auto style = *theme.style(ItemKindName::highlighter, Variant::bold);
        EXPECT_EQ(style.color, hex("#FFEB3B")) << c.highlight;
        EXPECT_EQ(style.opacity, c.opacity) << c.highlight;
    }
}

TEST(MarkupThemeStylesTest, FallsBackFromMissingFamilies) {
    auto theme = themeWith("#3366FF");
    theme.fonts = {{"Brand Sans", FontWeight::bold}, {"Brand Sans", FontWeight::regular}, "Gone"};
    const auto none = theme.fontFamilies([](const std::string&) { return false; });
    EXPECT_EQ(none.label, "SF Pro");
    EXPECT_EQ(none.body, "SF Pro");
    EXPECT_EQ(none.missing, (std::vector<std::string>{"Brand Sans", "Gone"}));

    theme.fonts.fallback = "Inter";
    theme.fonts.body.family = "Inter";
    const auto some = theme.fontFamilies([](const std::string& f) { return f == "Inter"; });
    EXPECT_EQ(some.label, "Inter");
    EXPECT_EQ(some.body, "Inter");
    EXPECT_EQ(some.missing, (std::vector<std::string>{"Brand Sans"}));
}

} // namespace
} // namespace vorn
