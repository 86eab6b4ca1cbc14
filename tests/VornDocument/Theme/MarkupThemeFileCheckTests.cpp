#include "VornDocument/Theme/MarkupThemeFileCheck.hpp"

#include "VornCore/Identity/ProductIdentity.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace vorn {
namespace {

namespace Check = MarkupThemeFileCheck;

// A valid theme object with one member replaced (or removed when the value is absent).
nlohmann::ordered_json themeWith(const std::string& pointer,
                                 std::optional<nlohmann::ordered_json> value) {
    auto object =
        nlohmann::ordered_json::parse(R"({"name": "T", "colors": {"accent": "#E4572E"}})");
    const nlohmann::ordered_json::json_pointer at(pointer);
    if (value) {
        object[at] = *value;
    } else {
        object[at.parent_pointer()].erase(at.back());
    }
    return object;
}

TEST(MarkupThemeFileCheckTest, NamesEveryFaultWithItsPath) {
    struct Case {
        std::string pointer;
        std::optional<nlohmann::ordered_json> value;
        std::vector<std::string> problems;
    };
    const std::string many(81, 'x');
    const Case cases[] = {
        {"/colors", std::nullopt, {"missing \"colors\""}},
        {"/colors",
         "red",
         {"colors: \"red\" isn't an object; use {…} with the fields listed for it"}},
        {"/fonts",
         nlohmann::ordered_json::parse(R"({"label": {"family": "Avenir Next"}})"),
         {"missing \"fonts.label.weight\""}},
        {"/fonts", nlohmann::ordered_json::object(), {}},
        {"/colors/textBackground", nullptr, {}},
        {"/colors/accent", nullptr, {"colors.accent: can't be null; use #RRGGBB or #RRGGBBAA"}},
        {"/colors/accent", 5, {"colors.accent: 5 isn't a color; use a string such as \"#E4572E\""}},
        {"/colors/secondary",
         5,
         {"colors.secondary: 5 isn't a color; use a string such as \"#E4572E\" (or null for "
          "automatic)"}},
        {"/colors/calloutText",
         "blu",
         {"colors.calloutText: \"blu\" isn't a color; use #RRGGBB or #RRGGBBAA"}},
        {"/colors/palette",
         std::vector<std::string>(13, "#FFF"),
         {"colors.palette: has 13 colors; use at most 12"}},
        {"/colors/palette",
         nlohmann::ordered_json::parse(R"(["#FFF", "blu", null])"),
         {"colors.palette: [1] \"blu\" isn't a color; use #RRGGBB or #RRGGBBAA; [2] null isn't a "
          "color; use a string such as \"#E4572E\""}},
        {"/colors/palette",
         "#FFF",
         {"colors.palette: \"#FFF\" isn't a list; use [\"#E4572E\", \"#1B998B\"]"}},
        {"/stroke",
         nlohmann::ordered_json::parse(R"({"width": 0})"),
         {"stroke.width: 0 is out of range; use 1 to 40"}},
        {"/stroke", nlohmann::ordered_json::parse(R"({"width": 40})"), {}},
        {"/stroke",
         nlohmann::ordered_json::parse(R"({"width": "4"})"),
         {"stroke.width: \"4\" isn't a number"}},
        {"/stroke",
         nlohmann::ordered_json::parse(R"({"width": true})"),
         {"stroke.width: true isn't a number"}},
        {"/stroke",
         nlohmann::ordered_json::parse(R"({"cap": "Round"})"),
         {"stroke.cap: \"Round\" isn't allowed; use \"butt\", \"round\", \"square\""}},
        {"/name", "   ", {"name: is empty; give the theme a name"}},
        {"/name", many, {"name: is 81 characters; use at most 80"}},
        {"/name", std::string(80, 'x'), {}},
        {"/name", 3, {"name: 3 isn't text; use a name such as \"Acme\""}},
        {"/name", std::string(45, 'y') + "!", {}},
        {"/id",
         "My Theme",
         {"id: \"My Theme\" isn't an id; use lowercase letters, digits and dashes, or leave it "
          "out"}},
        {"/format",
         "kivvo.markup-theme/0",
         {"format: \"kivvo.markup-theme/0\" isn't a theme format; use \"kivvo.markup-theme/1\""}},
        {"/format", "kivvo.markup-theme/2", {}},
        {"/format", 3, {"format: 3 isn't text; use \"kivvo.markup-theme/1\""}},
        {"/source",
         nlohmann::ordered_json::parse(R"({"createdAt": "yesterday"})"),
         {"missing \"source.kind\"",
          "source.createdAt: \"yesterday\" isn't a date; use one like \"2026-11-25T14:00:00Z\""}},
        {"/source", nlohmann::ordered_json::parse(R"({"kind": "user", "createdAt": null})"), {}},
        {"/source",
         nlohmann::ordered_json::parse(
             R"({"kind": "user", "createdAt": "2026-11-25T14:00:00.5Z"})"),
         {"source.createdAt: \"2026-11-25T14:00:00.5Z\" isn't a date; use one like "
          "\"2026-11-25T14:00:00Z\""}},
        {"/source",
         nlohmann::ordered_json{{"kind", "agent"}, {"url", std::string(2049, 'u')}},
         {"source.url: is 2049 characters; use at most 2048"}},
        {"/fonts",
         nlohmann::ordered_json::parse(R"({"fallback": 12})"),
         {"fonts.fallback: 12 isn't a font name; use one such as \"Avenir Next\""}},
        {"/fonts",
         nlohmann::ordered_json::parse(R"({"fallback": "\"\""})"),
         {"fonts.fallback: \"\"\"\" isn't a font family name"}},
        {"/shadow", "yes", {"shadow: \"yes\" isn't true or false"}},
        {"/$help", nlohmann::ordered_json::object({{"anything", 1}}), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pointer + " " + (c.value ? c.value->dump() : "removed"));
        EXPECT_EQ(Check::problems(themeWith(c.pointer, c.value)), c.problems);
    }
}

TEST(MarkupThemeFileCheckTest, QuotesLongTextShortened) {
    EXPECT_EQ(Check::shown(std::string(41, 'a')), "\"" + std::string(40, 'a') + "…\"");
    EXPECT_EQ(Check::shown(std::string(40, 'a')), "\"" + std::string(40, 'a') + "\"");
    EXPECT_EQ(Check::shown(nlohmann::ordered_json::array()), "a list");
    EXPECT_EQ(Check::shown(nlohmann::ordered_json::object()), "an object");
    EXPECT_EQ(Check::shown(0.5), "0.5");
    EXPECT_EQ(Check::number(true), std::nullopt);
    EXPECT_EQ(Check::container("fonts.label",
                               nlohmann::ordered_json::parse(R"({"fonts": {"label": 1}})")),
              nullptr);
}

TEST(MarkupThemeFileCheckTest, WarnsAboutUnknownKeysWithSuggestions) {
    const auto object = nlohmann::ordered_json::parse(R"({
        "name": "T", "Shadow": true, "extra": 1, "$help": {"inner": 1},
        "colors": {"accent": "#E4572E", "call-out-fill": "#FFF", "palette": [{"x": 1}]},
        "fonts": {"label": {"family": "A", "weight": "bold", "size": 3}},
        "source": {"kind": "user", "URL": "x"}})");
    EXPECT_EQ(Check::unknownKeys(object),
              (std::vector<std::string>{
                  "ignored unknown key 'Shadow' (did you mean 'shadow'?)",
                  "ignored unknown key 'extra'",
                  "ignored unknown color 'colors.call-out-fill' (did you mean 'calloutFill'?)",
                  "ignored unknown key 'fonts.label.size'",
                  "ignored unknown key 'source.URL' (did you mean 'url'?)",
              }));
}

TEST(MarkupThemeFileCheckTest, MessagesListAtMostTwelveProblems) {
    const auto& product = ProductIdentity::name();
    EXPECT_EQ(Check::message({"missing \"name\"", "colors.accent: \"blu\" isn't a color; use "
                                                  "#RRGGBB or #RRGGBBAA"}),
              "This theme file has 2 problems:\n• missing \"name\"\n• colors.accent: \"blu\" "
              "isn't a color; use #RRGGBB or #RRGGBBAA");
    EXPECT_EQ(Check::message({"p"}), "This theme file has a problem:\n• p");
    EXPECT_EQ(Check::message({"p"}, "2"),
              "This theme was made with a newer version of " + product +
                  " (theme format 2; this version reads format 1). Update " + product +
                  " to import it, or fix this:\n• p");
    EXPECT_EQ(Check::message({}, "3"),
              "This theme was made with a newer version of " + product +
                  " (theme format 3; this version reads format 1). Update " + product +
                  " to import it.");

    std::vector<std::string> fifteen;
    for (int i = 1; i <= 15; ++i) fifteen.push_back("problem " + std::to_string(i));
    const auto text = Check::message(fifteen);
    const auto parts = Check::parts(text);
    EXPECT_EQ(parts.headline, "This theme file has 15 problems:");
    ASSERT_EQ(parts.problems.size(), 13u);
    EXPECT_EQ(parts.problems[11], "problem 12");
    EXPECT_EQ(parts.problems[12], "and 3 more");
    EXPECT_EQ(Check::parts("one line"), (Check::Parts{"one line", {}}));
    EXPECT_EQ(Check::notAThemeFile(), "This isn't a " + product + " theme file");
}

} // namespace
} // namespace vorn
