#include "VornDocument/Theme/MarkupThemeFile.hpp"

#include "Platform/TemporaryFolder.hpp"
#include "VornCore/Identity/ProductIdentity.hpp"
#include "VornCore/VornError.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace vorn {
namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

struct Failure {
    VornError::Code code;
    std::string message;
};

Failure failureOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const VornError& error) {
        return {error.code(), error.message()};
    }
    return {VornError::Code::internalError, "succeeded"};
}

std::string headline() { return "This isn't a " + ProductIdentity::name() + " theme file"; }

// A JSON text of exactly `size` bytes holding a valid theme padded with an ignored note.
std::string paddedTheme(std::size_t size) {
    const std::string head = R"({"name": "T", "colors": {"accent": "#E4572E"}, "$help": ")";
    return head + std::string(size - head.size() - 2, 'x') + "\"}";
}

TEST(MarkupThemeFileTest, ReadsFilesUpToTheSizeCap) {
    const platform::TemporaryFolder folder;
    const auto exact = folder.write("exact.kivvotheme", paddedTheme(65536));
    EXPECT_EQ(MarkupThemeFile::read(exact).size(), 65536u);
    EXPECT_EQ(MarkupThemeFile::decode(MarkupThemeFile::read(exact)).theme.name, "T");
    // An empty file reads; decoding is what says it holds no theme.
    EXPECT_EQ(MarkupThemeFile::read(folder.write("empty.kivvotheme", "")), "");

    const auto over = folder.write("over.kivvotheme", paddedTheme(65537));
    const auto tooBig = failureOf([&] { MarkupThemeFile::read(over); });
    EXPECT_EQ(tooBig.code, VornError::Code::invalidArgument);
    EXPECT_EQ(tooBig.message, "over.kivvotheme is over 64 KB, too big for a theme");
    EXPECT_EQ(failureOf([&] { MarkupThemeFile::decode(paddedTheme(65537)); }).message,
              "This file is over 64 KB, too big for a theme file (they hold colors and font names "
              "only).");

    std::filesystem::create_directory(folder.path() / "dir.kivvotheme");
    for (const auto* name : {"dir.kivvotheme", "missing.kivvotheme"}) {
        const auto missing = failureOf([&] { MarkupThemeFile::read(folder.path() / name); });
        EXPECT_EQ(missing.code, VornError::Code::notFound);
        EXPECT_EQ(missing.message, std::string("no theme file at ") + name);
    }
}

TEST(MarkupThemeFileTest, RefusesWhatIsNotAThemeFile) {
    const std::string hundred(100, 'f');
    struct Case {
        std::string bytes;
        std::string message;
    };
    const Case cases[] = {
        {"{\n  \"name\": \"x\",\n  \"colors\": }\n",
         "This theme file isn't valid JSON (around line 3, column 13). Check for a missing comma "
         "or quote, or a comma after the last item."},
        {std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), headline() + ": it isn't JSON text."},
        {"42", headline() + ": it isn't JSON text."},
        {"", headline() + ": it isn't JSON text."},
        {" \n", headline() + ": it isn't JSON text."},
        {"[]",
         headline() + R"(: a color list holds color strings such as ["#E4572E", "#1B998B"].)"},
        {R"(["#E4572E", 3])",
         headline() + R"(: a color list holds color strings such as ["#E4572E", "#1B998B"].)"},
        {R"({"format": "other.theme/1", "name": "x"})",
         headline() + ": its format is \"other.theme/1\"."},
        {R"({"format": ")" + hundred + R"("})",
         headline() + ": its format is \"" + hundred.substr(0, 60) + "\"."},
        {R"({"format": 3})", headline() + R"(: it has no "format", "name" or "colors".)"},
        {"{}", headline() + R"(: it has no "format", "name" or "colors".)"},
        {R"({"format": "kivvo.markup-theme/x", "name": "x", "colors": {"accent": "#FFF"}})",
         "This theme file has a problem:\n• format: \"kivvo.markup-theme/x\" isn't a theme "
         "format; use \"kivvo.markup-theme/1\""},
        {R"({"format": "kivvo.markup-theme/", "name": " ", "colors": {"accent": null}})",
         "This theme file has 3 problems:\n• format: \"kivvo.markup-theme/\" isn't a theme "
         "format; use \"kivvo.markup-theme/1\"\n• name: is empty; give the theme a name\n• "
         "colors.accent: can't be null; use #RRGGBB or #RRGGBBAA"},
        {R"({"format": "kivvo.markup-theme/2", "colors": {"accent": "blu"}})",
         "This theme was made with a newer version of " + ProductIdentity::name() +
             " (theme format 2; this version reads format 1). Update " + ProductIdentity::name() +
             " to import it, or fix these:\n• missing \"name\"\n• colors.accent: \"blu\" isn't a "
             "color; use #RRGGBB or #RRGGBBAA"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        const auto failure = failureOf([&] { MarkupThemeFile::decode(c.bytes); });
        EXPECT_EQ(failure.code, VornError::Code::invalidArgument);
        EXPECT_EQ(failure.message, c.message);
    }
}

TEST(MarkupThemeFileTest, ReadsNewerFormatsWithAWarning) {
    const auto decode = [](std::string_view format) {
        return MarkupThemeFile::decode(std::string(R"({"format": ")") + std::string(format) +
                                       R"(", "name": "T", "colors": {"accent": "#E4572E",
                                       "glow": "#FFF"}, "sparkle": true})");
    };
    EXPECT_EQ(decode("kivvo.markup-theme/7").warnings,
              (std::vector<std::string>{
                  "made with theme format 7, newer than this version's 1; anything new in it is "
                  "skipped",
                  "ignored unknown key 'sparkle'", "ignored unknown color 'colors.glow'"}));
    EXPECT_EQ(decode("kivvo.markup-theme/1").warnings,
              (std::vector<std::string>{"ignored unknown key 'sparkle'",
                                        "ignored unknown color 'colors.glow'"}));
    EXPECT_EQ(decode("kivvo.markup-theme/7").theme, decode("kivvo.markup-theme/1").theme);
    // Versions past any integer type, or with leading zeros, are newer all the same.
    const std::pair<const char*, const char*> versions[] = {
        {"kivvo.markup-theme/99999999999999999999999", "99999999999999999999999"},
        {"kivvo.markup-theme/0010", "10"},
    };
    for (const auto& [format, shown] : versions) {
        SCOPED_TRACE(format);
        const auto warnings = decode(format).warnings;
        ASSERT_FALSE(warnings.empty());
        EXPECT_EQ(warnings.front(), std::string("made with theme format ") + shown +
                                        ", newer than this version's 1; anything new in it is "
                                        "skipped");
    }
    EXPECT_EQ(decode("kivvo.markup-theme/0001").warnings.size(), 2u);
}

TEST(MarkupThemeFileTest, SettlesNameAndId) {
    const std::string noID = R"({"name": "  Brand Blue \n", "colors": {"accent": "#0055FF"}})";
    EXPECT_EQ(MarkupThemeFile::decode(noID, std::nullopt, "brand-blue").theme.id, "brand-blue");
    EXPECT_EQ(MarkupThemeFile::decode(noID, std::nullopt, "Brand Blue").theme.id, "imported");
    const auto decoded = MarkupThemeFile::decode(noID);
    EXPECT_EQ(decoded.theme.id, "imported");
    EXPECT_EQ(decoded.theme.name, "Brand Blue");
    EXPECT_TRUE(decoded.warnings.empty());
    EXPECT_EQ(MarkupThemeFile::decode(
                  R"({"id": "mine", "name": "x", "colors": {"accent": "#FFF"}})", {}, "other")
                  .theme.id,
              "mine");
}

TEST(MarkupThemeFileTest, TurnsAColourListIntoATheme) {
    const auto decoded = MarkupThemeFile::decode(R"(["#E4572E", "#1B998B"])");
    EXPECT_EQ(decoded.theme.id, "imported");
    EXPECT_EQ(decoded.theme.name, "Imported");
    EXPECT_EQ(decoded.theme.source, MarkupTheme::Source{MarkupTheme::Source::Kind::imported});
    EXPECT_EQ(decoded.theme.colors.accent, *RGBAColor::fromHex("#E4572E"));
    EXPECT_EQ(decoded.theme.colors.palette.size(), 2u);
    EXPECT_TRUE(decoded.warnings.empty());
    EXPECT_EQ(MarkupThemeFile::decode(R"(["#E4572E"])", "Sunset").theme.name, "Sunset");
    EXPECT_EQ(failureOf([] { MarkupThemeFile::decode(R"(["#E4572E", "blu"])"); }).message,
              "palette[1]: 'blu' is not a color");
}

TEST(MarkupThemeFileTest, WritesAndReadsBackEveryTheme) {
    auto theme = MarkupTheme::reradeza();
    theme.id = "sunset";
    theme.source = {MarkupTheme::Source::Kind::agent, "https://example.com/brand/",
                    Date(std::chrono::seconds(1795615200)), "Claude Code", "claude-code"};
    theme.colors.palette.push_back(*RGBAColor::fromHex("#12345678"));
    const auto bytes = MarkupThemeFile::encode(theme);
    EXPECT_THAT(bytes, HasSubstr("\"url\": \"https://example.com/brand/\""));
    EXPECT_THAT(bytes, HasSubstr("\n  \"colors\": {\n"));
    EXPECT_THAT(bytes, StartsWith("{\n  \"colors\"")); // keys sorted
    const auto decoded = MarkupThemeFile::decode(bytes);
    EXPECT_EQ(decoded.theme, theme);
    EXPECT_TRUE(decoded.warnings.empty());
    for (const auto& builtIn : MarkupTheme::builtIns())
        EXPECT_EQ(MarkupThemeFile::decode(MarkupThemeFile::encode(builtIn)).theme, builtIn);
}

} // namespace
} // namespace vorn
