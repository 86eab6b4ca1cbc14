#include "VornDocument/Markup/StyleLibrary.hpp"

#include "Support/ValueSemantics.hpp"
#include "Support/VornErrorExpectations.hpp"
#include "VornCore/VornError.hpp"

#include <gtest/gtest.h>

namespace vorn {
namespace {

using Cap = Stroke::LineCap;

const std::vector<std::string> builtInNames{"blueprint", "bug-report", "classic-red", "dark",
                                            "default",   "minimal",    "tutorial"};

TEST(StyleLibraryTest, BuiltInPresetsAreListedInOrderWithoutAliases) {
    EXPECT_EQ(StyleLibrary::builtIn().names(), builtInNames);
    EXPECT_EQ(StyleLibrary::builtIn().preset("default"), Style{});
    const auto minimal = StyleLibrary::builtIn().preset("minimal");
    ASSERT_TRUE(minimal.has_value());
    EXPECT_EQ(minimal->stroke,
              (Stroke{.width = 2, .dash = std::vector<double>{}, .cap = Cap::round}));
    EXPECT_EQ(minimal->shadow, Shadow::none);
}

TEST(StyleLibraryTest, FindsPresetsUnderForgivingSpellings) {
    const std::pair<const char*, std::optional<std::string>> cases[] = {
        {"dark", "dark"},
        {"Classic Red", "classic-red"},
        {"  classic_red  ", "classic-red"},
        {"CLASSIC-RED", "classic-red"},
        {"Red", "classic-red"},
        {"classic", "classic-red"},
        {"Bug Report", "bug-report"},
        {"Bug_Report", "bug-report"},
        {"QA", "bug-report"},
        {" Dark ", "dark"},
        {"dark mode", "dark"},
        {"How To", "tutorial"},
        {"technical", "blueprint"},
        {"none", "default"},
        {"Plain", "default"},
        {"darkmode", std::nullopt},
        {"neon", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [name, canonical] : cases) {
        SCOPED_TRACE(name);
        EXPECT_EQ(StyleLibrary::builtIn().canonicalName(name), canonical);
        EXPECT_EQ(StyleLibrary::builtIn().preset(name).has_value(), canonical.has_value());
    }
}

TEST(StyleLibraryTest, AnAliasLeadsNowhereWhenItsPresetIsMissing) {
    const StyleLibrary library({{"Neon", Style{.color = RGBAColors::blue}}});
    EXPECT_EQ(library.names(), std::vector<std::string>{"neon"});
    EXPECT_EQ(library.canonicalName("NEON"), "neon");
    EXPECT_FALSE(library.canonicalName("red").has_value());
}

TEST(StyleLibraryTest, AddingReplacesPresetsOfTheSameFoldedName) {
    const auto library =
        StyleLibrary::builtIn().adding({{"Dark", Style{.size = 99}}, {"Neon", Style{}}});
    EXPECT_EQ(library.preset("dark"), Style{.size = 99});
    EXPECT_EQ(library.names().size(), 8U);
    EXPECT_EQ(StyleLibrary::builtIn().preset("dark")->size, 22); // the original is untouched
    EXPECT_NE(library, StyleLibrary::builtIn());
}

// Adding nothing leaves the same library.
struct StyleLibrarySamples {
    using Value = StyleLibrary;
    static std::vector<StyleLibrary> distinct() {
        return {StyleLibrary::builtIn(),
                StyleLibrary::builtIn().adding({{"Dark", Style{.size = 99}}, {"Neon", Style{}}}),
                StyleLibrary({})};
    }
    static std::vector<std::pair<StyleLibrary, StyleLibrary>> alike() {
        return {{StyleLibrary::builtIn().adding({}), StyleLibrary::builtIn()}};
    }
};
INSTANTIATE_TYPED_TEST_SUITE_P(StyleLibrary, ValueSemanticsTest, StyleLibrarySamples);

TEST(StyleLibraryTest, ResolvesKindDefaultsThenPresetThenOwnFields) {
    const auto& library = StyleLibrary::builtIn();
    EXPECT_EQ(library.resolve(std::nullopt, ItemKindName::text),
              ResolvedStyle::defaults(ItemKindName::text));

    const auto dark = library.resolve(Style::presetNamed("dark"), ItemKindName::arrow);
    const ResolvedStyle expectedDark{.color = RGBAColor{0xF2, 0xF2, 0xF7, 0xFF},
                                     .fill = std::nullopt,
                                     .strokeWidth = 4,
                                     .dash = {},
                                     .cap = Cap::round,
                                     .opacity = 1,
                                     .shadow = Shadow{RGBAColor{0, 0, 0, 0xB3}, 10, 0, 3},
                                     .font = "SF Pro",
                                     .size = 22,
                                     .weight = FontWeight::semibold,
                                     .align = Style::TextAlign::left,
                                     .background = RGBAColor{0x3A, 0x3A, 0x3C, 0xF2}};
    EXPECT_EQ(dark, expectedDark);

    EXPECT_EQ(library.resolve(Style::presetNamed("Bug_Report"), ItemKindName::rectangle).dash,
              (std::vector<double>{10, 6}));
    EXPECT_EQ(library.resolve(Style::presetNamed("QA"), ItemKindName::rectangle).dash,
              (std::vector<double>{10, 6}));
    EXPECT_EQ(library.resolve(Style::presetNamed("none"), ItemKindName::ellipse),
              ResolvedStyle::defaults(ItemKindName::ellipse));

    const auto tutorial =
        library.resolve(Style{.preset = "tutorial", .shadow = Shadow::none}, ItemKindName::arrow);
    EXPECT_FALSE(tutorial.shadow.has_value());
    EXPECT_EQ(tutorial.strokeWidth, 6);
    EXPECT_FALSE(
        library
            .resolve(Style{.preset = "dark", .background = RGBAColors::clear}, ItemKindName::text)
            .background.has_value());
    // Own fields win over the preset; a cap alone keeps the preset's width and dash.
    const auto blueprint = library.resolve(
        Style{.preset = "blueprint", .color = RGBAColors::red, .stroke = Stroke{.cap = Cap::round}},
        ItemKindName::line);
    EXPECT_EQ(blueprint.color, RGBAColors::red);
    EXPECT_EQ(blueprint.strokeWidth, 3);
    EXPECT_EQ(blueprint.dash, (std::vector<double>{12, 6}));
    EXPECT_EQ(blueprint.cap, Cap::round);
    // The minimal preset's empty dash and no-shadow clear what came before them.
    EXPECT_TRUE(library.resolve(Style::presetNamed("minimal"), ItemKindName::arrow).dash.empty());
    EXPECT_EQ(library.resolve(Style{}, ItemKindName::step).fill, RGBAColors::red);
    EXPECT_EQ(library.resolve(Style{.opacity = 1.5}, ItemKindName::highlighter).opacity, 1);
}

TEST(StyleLibraryTest, RefusesAnUnknownPresetNamingItAsWritten) {
    const std::pair<StyleLibrary, std::string> cases[] = {
        {StyleLibrary::builtIn(),
         "unknown style preset ' Neon_Glow'; known presets: blueprint, bug-report, classic-red, "
         "dark, default, minimal, tutorial"},
        {StyleLibrary({}), "unknown style preset ' Neon_Glow'; known presets: "},
    };
    for (const auto& [library, message] : cases) {
        test::expectVornError(
            [&] { library.resolve(Style::presetNamed(" Neon_Glow"), ItemKindName::arrow); },
            VornError(VornError::Code::invalidArgument, message));
    }
}

} // namespace
} // namespace vorn
