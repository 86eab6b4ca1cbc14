#include "VornDocument/Theme/MarkupTheme.hpp"

#include "Support/ValueSemantics.hpp"
#include "VornCore/JSON/JSONReader.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace vorn {
namespace {

using Role = MarkupTheme::Colors::Role;

MarkupTheme decode(std::string_view json) { return decodeJSONText<MarkupTheme>(json); }

// "<path>: <problem>" of a failed decoding, or a marker that it read.
std::string decodeFailure(std::string_view json) {
    try {
        decode(json);
    } catch (const JSONDecodingError& error) {
        return describeJSONPath(error.codingPath()) + ": " + error.problem();
    }
    return "decoded";
}

RGBAColor hex(std::string_view text) { return *RGBAColor::fromHex(text); }

TEST(MarkupThemeTest, DecodesAMinimalObjectWithEveryDefault) {
    const auto theme = decode(R"({"name": "Mine", "colors": {"accent": "#E4572E"}})");
    EXPECT_EQ(theme.id, "");
    EXPECT_EQ(theme.name, "Mine");
    EXPECT_EQ(theme.source, MarkupTheme::Source{});
    EXPECT_EQ(theme.source.kind, MarkupTheme::Source::Kind::imported);
    EXPECT_EQ(theme.colors.accent, hex("#E4572EFF"));
    for (const auto role : MarkupTheme::Colors::allRoles)
        if (role != Role::accent) {
            EXPECT_EQ(theme.colors[role], std::nullopt) << rawValue(role);
        }
    EXPECT_TRUE(theme.colors.palette.empty());
    EXPECT_EQ(theme.fonts, MarkupTheme::Fonts{});
    EXPECT_EQ(theme.fonts.label, (MarkupTheme::Fonts::Font{"SF Pro", FontWeight::semibold}));
    EXPECT_EQ(theme.fonts.body, (MarkupTheme::Fonts::Font{"SF Pro", FontWeight::regular}));
    EXPECT_EQ(theme.fonts.fallback, "SF Pro");
    EXPECT_EQ(theme.stroke, (MarkupTheme::ThemeStroke{4, Stroke::LineCap::round}));
    EXPECT_FALSE(theme.shadow);
    EXPECT_EQ(theme.cornerRadius, 0);
}

TEST(MarkupThemeTest, ReadsWhatIsPresentStrictly) {
    struct Case {
        std::string json;
        std::string result;
    };
    const auto with = [](std::string_view extra) {
        return std::string(R"({"name": "T", "colors": {"accent": "#E4572E"})") +
               std::string(extra) + "}";
    };
    const Case cases[] = {
        {with(R"(, "format": "kivvo.markup-theme/2")"), "decoded"},
        {with(R"(, "format": null)"), "decoded"},
        {with(R"(, "format": "kivvo.markup-theme")"),
         R"($.format: 'kivvo.markup-theme' is not a markup theme; expected "kivvo.markup-theme/1")"},
        {with(R"(, "format": "old/2")"),
         R"($.format: 'old/2' is not a markup theme; expected "kivvo.markup-theme/1")"},
        {R"({"name": "T", "colors": {"accent": null}})", "$.colors.accent: missing value"},
        {R"({"colors": {"accent": "#E4572E"}})", "$.name: is missing"},
        {R"({"name": "T"})", "$.colors: is missing"},
        {R"({"name": "T", "colors": {"accent": "#E4572E", "text": "blu"}})",
         R"($.colors.text: expected a color like "#FF3B30" or "#FF3B30CC", got "blu")"},
        {R"({"name": "T", "colors": {"accent": "#E4572E", "palette": ["#FFF", null]}})",
         "$.colors.palette[1]: must be a string"},
        {with(R"(, "source": {"kind": "builtin"})"),
         R"($.source.kind: has an unknown value "builtin")"},
        {with(R"(, "source": {"kind": "Import"})"),
         R"($.source.kind: has an unknown value "Import")"},
        {with(R"(, "source": {"kind": "import", "createdAt": "2026-11-25T14:00:00Z"})"), "decoded"},
        {with(R"(, "fonts": {"label": {"family": "Avenir Next"}})"),
         "$.fonts.label.weight: is missing"},
        {with(R"(, "stroke": {"width": "4"})"), "$.stroke.width: must be a number"},
        {with(R"(, "shadow": "yes")"), "$.shadow: must be a boolean"},
        {with(R"(, "unknown": {"deep": 1}, "$help": "note")"), "decoded"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        const auto failure = decodeFailure(c.json);
        if (c.result == "decoded") {
            EXPECT_EQ(failure, "decoded");
        } else {
            // The wording of generic faults is the coding layer's; the path and problem are ours.
            EXPECT_THAT(failure, ::testing::StartsWith(c.result.substr(0, c.result.find(':'))));
            if (c.result.find("markup theme") != std::string::npos ||
                c.result.find("expected a color") != std::string::npos ||
                c.result.find("unknown value") != std::string::npos) {
                EXPECT_EQ(failure, c.result);
            }
        }
    }
}

TEST(MarkupThemeTest, OptionalPartsDefaultSeparately) {
    const auto theme = decode(R"({"name": "T", "colors": {"accent": "#FC0", "text": null,
        "palette": null}, "fonts": {"label": {"family": "Avenir Next", "weight": "bold"}},
        "stroke": {"width": 0}, "cornerRadius": -3})");
    EXPECT_EQ(theme.colors.accent, (RGBAColor{255, 204, 0, 255}));
    EXPECT_EQ(theme.colors.text, std::nullopt);
    EXPECT_TRUE(theme.colors.palette.empty());
    EXPECT_EQ(theme.fonts.label, (MarkupTheme::Fonts::Font{"Avenir Next", FontWeight::bold}));
    EXPECT_EQ(theme.fonts.body, (MarkupTheme::Fonts::Font{"SF Pro", FontWeight::regular}));
    EXPECT_EQ(theme.fonts.fallback, "SF Pro");
    EXPECT_EQ(theme.stroke, (MarkupTheme::ThemeStroke{0, Stroke::LineCap::round}));
    EXPECT_EQ(theme.cornerRadius, -3);
    EXPECT_EQ(theme.toJSON()["colors"]["accent"], "#FFCC00FF");
    EXPECT_TRUE(theme.toJSON()["colors"]["text"].is_null());
}

TEST(MarkupThemeTest, EncodesEveryMemberAndReadsItBack) {
    const auto json = MarkupTheme::classic().toJSON();
    EXPECT_EQ(json["format"], "kivvo.markup-theme/1");
    EXPECT_TRUE(json["colors"]["textBackground"].is_null());
    EXPECT_EQ(json["colors"]["palette"].size(), 8u);
    EXPECT_EQ(json["source"], nlohmann::ordered_json({{"kind", "built-in"}}));
    EXPECT_EQ(decodeJSON<MarkupTheme>(json), MarkupTheme::classic());

    const auto reradeza = MarkupTheme::reradeza().toJSON();
    EXPECT_TRUE(reradeza["colors"]["calloutText"].is_null());
    EXPECT_TRUE(reradeza["colors"]["stepText"].is_null());
    EXPECT_EQ(reradeza["fonts"]["label"],
              nlohmann::ordered_json({{"family", "SF Pro Rounded"}, {"weight", "heavy"}}));

    auto dated = MarkupTheme::classic();
    dated.source = {MarkupTheme::Source::Kind::agent, "https://example.com/a/b",
                    Date(std::chrono::seconds(1795615200)), "Claude Code", "claude"};
    EXPECT_EQ(decodeJSON<MarkupTheme>(dated.toJSON()), dated);
    EXPECT_EQ(dated.toJSON()["source"]["createdAt"], "2026-11-25T14:00:00Z");
    auto later = dated;
    later.source.createdAt = *dated.source.createdAt + std::chrono::seconds(1);
    EXPECT_NE(later, dated);
}

// The source counts, down to the second it was made.
struct MarkupThemeSamples {
    using Value = MarkupTheme;
    static std::vector<MarkupTheme> distinct() {
        auto dated = MarkupTheme::classic();
        dated.source = {MarkupTheme::Source::Kind::agent, "https://example.com/a/b",
                        Date(std::chrono::seconds(1795615200)), "Claude Code", "claude"};
        auto later = dated;
        later.source.createdAt = *dated.source.createdAt + std::chrono::seconds(1);
        return {MarkupTheme::classic(), dated, later, MarkupTheme::reradeza()};
    }
};
INSTANTIATE_TYPED_TEST_SUITE_P(MarkupTheme, ValueSemanticsTest, MarkupThemeSamples);

TEST(MarkupThemeTest, RolesAreAddressedByName) {
    auto colors = MarkupTheme::classic().colors;
    colors.set(Role::accent, std::nullopt);
    EXPECT_EQ(colors.accent, MarkupTheme::classic().colors.accent);
    colors.set(Role::stepText, std::nullopt);
    EXPECT_EQ(colors.stepText, std::nullopt);
    colors.set(Role::spotlightRing, hex("#123456"));
    EXPECT_EQ(colors[Role::spotlightRing], hex("#123456"));
    EXPECT_EQ(colors[Role::accent], colors.accent);
    EXPECT_EQ(colorRoleFromRawValue("textBackground"), Role::textBackground);
    EXPECT_EQ(colorRoleFromRawValue("TextBackground"), std::nullopt);
}

TEST(MarkupThemeTest, FamiliesDropRepeatsIgnoringCase) {
    const MarkupTheme::Fonts fonts{
        {"Avenir Next", FontWeight::bold}, {"avenir next", FontWeight::regular}, "SF Pro"};
    EXPECT_EQ(fonts.families(), (std::vector<std::string>{"Avenir Next", "SF Pro"}));
}

TEST(MarkupThemeTest, BuiltInsComeInOrderAndAreMarked) {
    const auto& themes = MarkupTheme::builtIns();
    ASSERT_EQ(themes.size(), 3u);
    EXPECT_EQ(themes[0].id, "classic");
    EXPECT_EQ(themes[1].id, "night-shift");
    EXPECT_EQ(themes[2].id, "reradeza");
    for (const auto& theme : themes) EXPECT_TRUE(theme.isBuiltIn()) << theme.id;
    EXPECT_EQ(MarkupTheme::defaultID(), themes[0].id);
    EXPECT_EQ(MarkupTheme::nightShift().colors.highlight, hex("#A3FC0573"));
    EXPECT_EQ(MarkupTheme::reradeza().cornerRadius, 10);
}

} // namespace
} // namespace vorn
