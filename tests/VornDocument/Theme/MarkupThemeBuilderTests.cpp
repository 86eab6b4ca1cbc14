#include "VornDocument/Theme/MarkupThemeBuilder.hpp"

#include "VornCore/VornError.hpp"

#include <gtest/gtest.h>

namespace vorn {
namespace {

using Role = MarkupTheme::Colors::Role;

RGBAColor hex(std::string_view text) { return *RGBAColor::fromHex(text); }

const MarkupTheme::Source userSource{MarkupTheme::Source::Kind::user};

MarkupThemeDraft draftWith(std::map<std::string, JSONValue> colors,
                           std::optional<std::vector<std::string>> palette = std::nullopt) {
    MarkupThemeDraft draft;
    draft.name = "Brand";
    draft.colors = std::move(colors);
    draft.palette = std::move(palette);
    draft.fixContrast = false;
    return draft;
}

MarkupThemeBuild create(const MarkupThemeDraft& draft) {
    return MarkupThemeBuilder::create(draft, "brand-0001", userSource);
}

std::string failure(const std::function<void()>& action) {
    try {
        action();
    } catch (const VornError& error) {
        EXPECT_EQ(error.code(), VornError::Code::invalidArgument);
        return error.message();
    }
    return "succeeded";
}

TEST(MarkupThemeBuilderTest, ReadsRolesUnderTheirManyNames) {
    struct Case {
        std::map<std::string, JSONValue> colors;
        Role role;
        std::string color;
        std::vector<std::string> notes;
    };
    const Case cases[] = {
        {{{"primary", "#E4572E"}, {"accent", "#1B998B"}},
         Role::secondary,
         "#1B998BFF",
         {"'accent' read as secondary", "'primary' read as accent"}},
        {{{"Accent", "#E4572E"}, {"accent", "#1B998B"}},
         Role::accent,
         "#1B998BFF",
         {"'Accent' read as accent"}},
        {{{"brand", "#E4572E"}, {"main", "#1B998B"}},
         Role::accent,
         "#E4572EFF",
         {"'brand' read as accent", "'main' skipped: accent was already given"}},
        {{{"accent", "#E4572E"}, {"text_bg", "red"}},
         Role::textBackground,
         "#FF3B30FF",
         {"'text_bg' read as textBackground"}},
        {{{"accent", "#E4572E"}, {"Page Background", "#FFFFFF"}, {"callout_text", nullptr}},
         Role::calloutText,
         "none",
         {"'Page Background' ignored: page and border colors don't color markup (Kivvo checks "
          "contrast against the capture instead)",
          "'callout_text' read as calloutText"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.color);
        const auto build = create(draftWith(c.colors));
        const auto color = build.theme.colors[c.role];
        EXPECT_EQ(color ? color->hex() : "none", c.color);
        EXPECT_EQ(build.notes, c.notes);
    }
    const auto primary = create(draftWith({{"primary", "#E4572E"}, {"accent", "#1B998B"}}));
    EXPECT_EQ(primary.theme.colors.accent, hex("#E4572E"));
}

TEST(MarkupThemeBuilderTest, FillsTheAccentAndPaletteWhenLeftOut) {
    const auto fromPalette = create(draftWith({}, std::vector<std::string>{"#E4572E", "#1B998B"}));
    EXPECT_EQ(fromPalette.theme.colors.accent, hex("#E4572E"));
    EXPECT_EQ(fromPalette.notes,
              std::vector<std::string>{"no accent given: used the first palette color, #E4572EFF"});
    EXPECT_EQ(fromPalette.theme.colors.palette, (std::vector{hex("#E4572E"), hex("#1B998B")}));

    const auto accentOnly = create(draftWith({{"accent", "#E4572E80"}}));
    EXPECT_EQ(accentOnly.theme.colors.palette,
              (std::vector{hex("#E4572E"), hex("#1C1C1E"), hex("#FFFFFF")}));
    EXPECT_EQ(create(draftWith({{"accent", "#FFFFFF"}})).theme.colors.palette,
              (std::vector{hex("#FFFFFF"), hex("#1C1C1E")}));

    const auto& theme = accentOnly.theme;
    EXPECT_EQ(theme.id, "brand-0001");
    EXPECT_EQ(theme.source, userSource);
    EXPECT_EQ(theme.fonts, MarkupTheme::Fonts{});
    EXPECT_EQ(theme.stroke, MarkupTheme::ThemeStroke{});
    EXPECT_EQ(create(draftWith({{"accent", "#E4572E"}},
                               std::vector<std::string>{"#E4572E", "#e4572e", "#E4572E80"}))
                  .theme.colors.palette,
              (std::vector{hex("#E4572E"), hex("#E4572E80")}));
}

TEST(MarkupThemeBuilderTest, StopsAtTheFirstFaultWithItsMessage) {
    const auto accent = std::map<std::string, JSONValue>{{"accent", "#E4572E"}};
    const auto withName = [&](std::string name) {
        auto draft = draftWith(accent);
        draft.name = std::move(name);
        return draft;
    };
    const auto withStyle = [&](auto change) {
        auto draft = draftWith(accent);
        change(draft);
        return draft;
    };
    struct Case {
        MarkupThemeDraft draft;
        std::string message;
    };
    const Case cases[] = {
        {withName(" \n "), "a theme needs a name"},
        {withName(std::string(81, 'x')), "name is at most 80 characters"},
        {withName(std::string(80, 'x')), "succeeded"},
        {draftWith({{"accent", "#E4572E"}, {"shade", "#000"}}),
         "unknown color role 'shade'; roles: accent, secondary, highlight, text, textBackground, "
         "calloutFill, calloutText, stepFill, stepText, redact, spotlightRing (primary, brand, "
         "button and neutral also work)"},
        {draftWith({{"accent", "blu"}}),
         "colors.accent: 'blu' is not a color; use #RRGGBB, #RRGGBBAA, rgb(…) or a name"},
        {draftWith({{"Accent", 5}}),
         R"(colors.Accent must be a color string such as "#E4572E" (or null to derive it))"},
        {draftWith({{"accent", nullptr}}, std::vector<std::string>{"#E4572E"}),
         "a theme needs an accent color (its main brand color): give colors.accent (or primary) "
         "or a palette"},
        {draftWith({}, std::vector<std::string>(13, "blu")), "palette has at most 12 colors"},
        {draftWith({}, std::vector<std::string>{"#FFF", "nope"}),
         "palette[1]: 'nope' is not a color"},
        {withStyle([](auto& d) { d.fonts = JSONValue(3); }),
         R"(fonts is a family name or {"label": ..., "body": ...})"},
        {withStyle([](auto& d) {
             d.fonts = JSONValue::object({{"label", true}});
         }),
         R"(fonts.label is a family name or {"family": ..., "weight": ...})"},
        {withStyle([](auto& d) { d.fonts = JSONValue(", ' \"',"); }),
         R"(fonts.label: ', ' "',' is not a font family name)"},
        {withStyle([](auto& d) {
             d.fonts = JSONValue::object({{"body", JSONValue::object({{"weight", "hairline"}})}});
         }),
         "fonts.body.weight: one of ultralight, thin, light, regular, medium, semibold, bold, "
         "heavy, black"},
        {withStyle([](auto& d) { d.stroke = JSONValue(nullptr); }),
         R"(stroke is a width or {"width": 5, "cap": "round"})"},
        {withStyle([](auto& d) {
             d.stroke = JSONValue::object({{"cap", "pointy"}});
         }),
         "stroke.cap is butt, round or square"},
        {withStyle([](auto& d) { d.stroke = JSONValue(0.5); }), "stroke width is 1 to 40 pixels"},
        {withStyle([](auto& d) { d.cornerRadius = 64.5; }), "corner_radius is 0 to 64 pixels"},
        {withStyle([](auto& d) { d.cornerRadius = 64; }), "succeeded"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        EXPECT_EQ(failure([&] { create(c.draft); }), c.message);
    }
}

TEST(MarkupThemeBuilderTest, ReadsFontsAndStrokeLeniently) {
    auto draft = draftWith({{"accent", "#E4572E"}});
    draft.name = "  My Theme \n";
    draft.fonts = JSONValue("'Avenir Next', Helvetica, sans-serif");
    draft.stroke = JSONValue(3);
    auto theme = create(draft).theme;
    EXPECT_EQ(theme.name, "My Theme");
    EXPECT_EQ(theme.fonts.label, (MarkupTheme::Fonts::Font{"Avenir Next", FontWeight::semibold}));
    EXPECT_EQ(theme.fonts.body, (MarkupTheme::Fonts::Font{"Avenir Next", FontWeight::regular}));
    EXPECT_EQ(theme.stroke.width, 3.0);

    draft.fonts = JSONValue::object(
        {{"heading", JSONValue::object({{"family", "Futura"}, {"weight", "Bold"}})},
         {"text", "Georgia"},
         {"fallback", 7}});
    draft.stroke = JSONValue::object({{"cap", "SQUARE"}, {"width", "3"}});
    theme = create(draft).theme;
    EXPECT_EQ(theme.fonts.label, (MarkupTheme::Fonts::Font{"Futura", FontWeight::bold}));
    EXPECT_EQ(theme.fonts.body, (MarkupTheme::Fonts::Font{"Georgia", FontWeight::regular}));
    EXPECT_EQ(theme.fonts.fallback, "SF Pro");
    EXPECT_EQ(theme.stroke, (MarkupTheme::ThemeStroke{4, Stroke::LineCap::square}));

    draft.fonts = JSONValue::object({{"label", JSONValue::object({{"weight", 600}})}});
    EXPECT_EQ(create(draft).theme.fonts, MarkupTheme::Fonts{});
}

TEST(MarkupThemeBuilderTest, UpdatesOnlyWhatTheDraftGives) {
    auto original = MarkupTheme::nightShift();
    original.source.url = "https://example.com";
    MarkupThemeDraft nothing;
    nothing.fixContrast = false;
    EXPECT_EQ(MarkupThemeBuilder::update(original, nothing).theme, original);

    auto draft = draftWith({{"calloutText", nullptr}}, std::vector<std::string>{});
    draft.name = std::nullopt;
    draft.sourceURL = "";
    const auto updated = MarkupThemeBuilder::update(original, draft).theme;
    EXPECT_EQ(updated.colors.calloutText, std::nullopt);
    EXPECT_TRUE(updated.colors.palette.empty());
    EXPECT_EQ(updated.source.url, std::nullopt);
    EXPECT_EQ(updated.id, original.id);
    EXPECT_EQ(updated.name, original.name);

    EXPECT_EQ(failure([&] {
                  MarkupThemeBuilder::update(original, draftWith({{"accent", nullptr}}));
              }),
              "accent can't be cleared; give a color");
    auto blank = nothing;
    blank.name = "   ";
    EXPECT_EQ(failure([&] { MarkupThemeBuilder::update(original, blank); }),
              "name must be 1 to 80 characters");
}

TEST(MarkupThemeBuilderTest, CleansFamilyNames) {
    EXPECT_EQ(MarkupThemeBuilder::cleanFamily(" \"Inter\" ", "label"), "Inter");
    EXPECT_EQ(MarkupThemeBuilder::cleanFamily(",Noto Serif,serif", "body"), "Noto Serif");
    EXPECT_EQ(failure([] { MarkupThemeBuilder::cleanFamily("Bad\u200BName", "fallback"); }),
              "fonts.fallback: 'Bad\u200BName' is not a font family name");
    EXPECT_EQ(MarkupThemeBuilder::role("Button Background"), Role::calloutFill);
    EXPECT_EQ(MarkupThemeBuilder::role("background"), std::nullopt);
    EXPECT_EQ(MarkupThemeBuilder::roleAliases().size(), 53u);
    EXPECT_EQ(MarkupThemeBuilder::ignoredRoles().size(), 12u);
}

} // namespace
} // namespace vorn
