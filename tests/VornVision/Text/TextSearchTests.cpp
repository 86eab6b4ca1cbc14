#include "VornVision/Text/TextSearch.hpp"

#include "Support/VornErrorExpectations.hpp"
#include "VornCore/JSON/JSONReader.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace vorn {
namespace {

RecognizedText line(std::string text, double x = 0, double y = 0, double width = 100,
                    double height = 20) {
    return {.string = std::move(text),
            .confidence = 1,
            .boundingBox = {x, y, width, height},
            .words = {}};
}

std::vector<std::string> found(const std::string& query, const std::vector<RecognizedText>& lines,
                               TextMatchMode mode, bool fuzzy = false) {
    std::vector<std::string> texts;
    for (const auto& hit : TextSearch::findAll(query, lines, mode, fuzzy))
        texts.push_back(hit.matchedText);
    return texts;
}

TEST(TextSearchTest, MatchesInEveryMode) {
    using Mode = TextMatchMode;
    using Texts = std::vector<std::string>;
    struct Case {
        const char* name;
        std::string query;
        std::vector<std::string> lines;
        Mode mode;
        bool fuzzy;
        Texts hits;
    };
    const Case cases[] = {
        {"exact finds whole words",
         "Save",
         {"Save", "Save.", "(Save)", "Saved", "AutoSave", "Save_as"},
         Mode::exact,
         false,
         {"Save", "Save", "Save"}},
        {"exact phrase over any white space",
         "Save As",
         {"Save As", "Save   As", "SaveAs"},
         Mode::exact,
         false,
         {"Save As", "Save   As"}},
        {"contains finds inside words",
         "port",
         {"Export", "export"},
         Mode::contains,
         false,
         {"port", "port"}},
        {"contains keeps case", "Port", {"export"}, Mode::contains, false, {}},
        {"case-insensitive", "port", {"EXPORT"}, Mode::caseInsensitive, false, {"PORT"}},
        {"exact case-insensitive",
         "save as",
         {"SAVE AS", "SAVE ASK"},
         Mode::exactCaseInsensitive,
         false,
         {"SAVE AS"}},
        {"spaces around a literal query are ignored",
         "  Save\t",
         {"Save"},
         Mode::exact,
         false,
         {"Save"}},
        {"regex keeps its spaces", "a b", {"a b", "ab"}, Mode::regex, false, {"a b"}},
        {"regex reports only non-empty matches", "x*", {"axxb x"}, Mode::regex, false, {"xx", "x"}},
        {"regex is case-sensitive unless it says otherwise",
         "(?i)save",
         {"SAVE", "Save"},
         Mode::regex,
         false,
         {"SAVE", "Save"}},
        {"regex ignores the fuzzy flag", "CODE", {"C0DE"}, Mode::regex, true, {}},
        {"fuzzy widens confusable characters",
         "CODE",
         {"C0DE", "CODE"},
         Mode::contains,
         true,
         {"C0DE", "CODE"}},
        {"without fuzzy only the text itself",
         "CODE",
         {"C0DE", "CODE"},
         Mode::contains,
         false,
         {"CODE"}},
        {"fuzzy in a case-sensitive mode",
         "Bill",
         {"8i11", "Bi||", "BiLL"},
         Mode::contains,
         true,
         {"8i11", "Bi||"}},
        {"fuzzy in a case-insensitive mode",
         "bill",
         {"8I11"},
         Mode::caseInsensitive,
         true,
         {"8I11"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<RecognizedText> lines;
        for (std::size_t i = 0; i < c.lines.size(); ++i)
            lines.push_back(line(c.lines[i], 0, 30.0 * static_cast<double>(i)));
        EXPECT_EQ(found(c.query, lines, c.mode, c.fuzzy), c.hits);
    }
}

TEST(TextSearchTest, BuildsTheFuzzyGroupPattern) {
    EXPECT_EQ(TextSearch::makePattern("l", TextMatchMode::contains, true).pattern,
              R"((?:1|I|l|\|))");
    EXPECT_EQ(TextSearch::makePattern("a  b", TextMatchMode::exact, false).pattern,
              R"((?<![\p{L}\p{N}_])a\s+b(?![\p{L}\p{N}_]))");
}

TEST(TextSearchTest, RefusesBadQueries) {
    const std::vector<RecognizedText> lines{line("text")};
    struct Case {
        std::function<void()> call;
        std::string message;
    };
    const Case cases[] = {
        {[&] { TextSearch::find(" ", lines, TextMatchMode::exact, 0, false); },
         "occurrence must be 1 or greater"},
        {[&] { TextSearch::find("text", lines, TextMatchMode::exact, -3, false); },
         "occurrence must be 1 or greater"},
        {[&] { TextSearch::findAll(" \n ", lines, TextMatchMode::exact, false); },
         "Search text must not be empty"},
        {[&] { TextSearch::findAll(" ", lines, TextMatchMode::regex, false); },
         "Search text must not be empty"},
        {[&] { TextSearch::findAll("(", lines, TextMatchMode::regex, false); },
         "Invalid regular expression"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        test::expectVornError([&] { c.call(); }, VornError::Code::invalidArgument, c.message);
    }
    EXPECT_EQ(TextSearch::find("text", lines, TextMatchMode::exact, 2, false), std::nullopt);
    EXPECT_TRUE(TextSearch::findAll("text", {}, TextMatchMode::exact, false).empty());
}

TEST(TextSearchTest, CountsCharactersAndReportsHitsInReadingOrder) {
    // "café" with a precomposed and with a combining accent: "ok" is characters 5 to 7 in both.
    for (const char* text : {"caf\u00E9 ok", "cafe\u0301 ok"}) {
        const auto hit = TextSearch::find("ok", {line(text)}, TextMatchMode::exact, 1, false);
        ASSERT_TRUE(hit);
        EXPECT_EQ(hit->characterRange, (CharacterRange{5, 7}));
    }
    const std::vector<RecognizedText> lines{line("x2 x3", 0, 100), line("x1", 300, 0),
                                            line("x0", 0, 0)};
    const auto hits = TextSearch::findAll("x", lines, TextMatchMode::contains, false);
    std::vector<std::int64_t> order;
    for (const auto& hit : hits) order.push_back(hit.lineIndex);
    EXPECT_EQ(order, (std::vector<std::int64_t>{2, 1, 0, 0}));
    EXPECT_EQ(hits[3].characterRange, (CharacterRange{3, 4}));
}

TEST(TextSearchTest, FindsAPhraseAcrossFragmentsOfOneRowOnly) {
    const std::vector<RecognizedText> row{line("Sign", 0, 0, 40, 20), line("in", 50, 0, 20, 20)};
    const auto hits = TextSearch::findAll("Sign in", row, TextMatchMode::exact, false);
    ASSERT_EQ(hits.size(), 1U);
    EXPECT_EQ(hits[0], (TextMatch{0, {0, 4}, {0, 0, 70, 20}, "Sign in"}));
    // A hit inside one fragment comes from the per-line pass only, once.
    EXPECT_EQ(TextSearch::findAll("Sign", row, TextMatchMode::exact, false).size(), 1U);
    // Two rows are never joined.
    EXPECT_TRUE(TextSearch::findAll("Sign in",
                                    {line("Sign", 0, 0, 40, 20), line("in", 0, 40, 20, 20)},
                                    TextMatchMode::exact, false)
                    .empty());
}

TEST(TextSearchTest, FindsLabelsCutShort) {
    struct Case {
        std::string query;
        std::vector<RecognizedText> lines;
        bool caseSensitive;
        std::vector<std::string> texts;
    };
    const Case cases[] = {
        {"Export Selected Items", {line("Export Selecte\u2026")}, false, {"Export Selecte"}},
        {"Export Selected Items", {line("Export Sel\u2026")}, false, {}},
        {"Export Selected Items", {line("Export Se\u2026")}, false, {}},
        {"Export Selected Items", {line("Export Selecte Items")}, false, {"Export Selecte Items"}},
        {"Open Recent", {line("Open Recent Files")}, false, {"Open Recent"}},
        {"Save As", {line("File Save")}, false, {"Save"}},
        {"Save As", {line("Save Document")}, false, {}},
        {"Export", {line("Export")}, false, {}},
        {"Export Selected", {line("Expo Selected")}, false, {}},
        {"export selected", {line("Export Selected")}, true, {}},
        {"export selected", {line("Export Selected")}, false, {"Export Selected"}},
        {"New Document", {line("New New Document")}, false, {"New Document"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.query + " in " + c.lines.front().string);
        std::vector<std::string> texts;
        for (const auto& hit : TextSearch::partialWordMatches(c.query, c.lines, c.caseSensitive))
            texts.push_back(hit.matchedText);
        EXPECT_EQ(texts, c.texts);
    }
    const auto hits = TextSearch::partialWordMatches(
        "Export Selected Items",
        {line("Export", 0, 0, 60, 20), line("Selecte\u2026", 70, 0, 80, 20)}, false);
    ASSERT_EQ(hits.size(), 1U);
    EXPECT_EQ(hits[0].lineIndex, 0);
    EXPECT_EQ(hits[0].characterRange, (CharacterRange{0, 6}));
    EXPECT_EQ(hits[0].matchedText, "Export Selecte");
    EXPECT_EQ(hits[0].boundingBox.x, 0);
    EXPECT_GT(hits[0].boundingBox.maxX(), 70);
    EXPECT_EQ(TextSearch::partialWordMatches("New Document", {line("New New Document")}, false)[0]
                  .characterRange,
              (CharacterRange{4, 16}));
}

TEST(TextMatchTest, RoundTripsItsJSON) {
    const TextMatch match{3, {1, 4}, {1, 2, 3, 4}, "abc"};
    EXPECT_EQ(match.toJSON().dump(),
              R"({"lineIndex":3,"characterRange":[1,4],)"
              R"("boundingBox":{"x":1.0,"y":2.0,"width":3.0,"height":4.0},"matchedText":"abc"})");
    EXPECT_EQ(decodeJSON<TextMatch>(match.toJSON()), match);
    auto inverted = match.toJSON();
    inverted["characterRange"] = {4, 1};
    EXPECT_THROW(decodeJSON<TextMatch>(inverted), VornError);
    for (const auto mode : allTextMatchModes)
        EXPECT_EQ(textMatchModeFromRawValue(rawValue(mode)), mode);
    EXPECT_EQ(textMatchModeFromRawValue("Exact"), std::nullopt);
}

} // namespace
} // namespace vorn
