#include "VornLibrary/FullTextQuery.hpp"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace vorn {
namespace {

using FullTextQuery::AnyWordQuery;
using FullTextQuery::Expressions;
using FullTextQuery::Term;

TEST(FullTextQueryTest, CompilesTheAllWordsForm) {
    struct Case {
        std::optional<std::string> text;
        Expressions expected;
    };
    const Case cases[] = {
        {"invoice 2024", {R"(("invoice" OR "invoice"*) AND ("2024" OR "2024"*))", {}}},
        {R"("quarterly report" -memo)", {R"("quarterly report" NOT "memo")", {}}},
        {"-memo -old", {{}, R"("memo" OR "old")"}},
        {"e-mail", {R"(("e mail" OR "e mail"*))", {}}},
        {"東京", {R"(("東 京" OR "東 京"*))", {}}},
        {R"(say "hello world)", {R"(("say" OR "say"*) AND "hello world")", {}}},
        {R"(report -"old memo")", {R"(("report" OR "report"*) NOT "old memo")", {}}},
        {"- foo", {R"(("foo" OR "foo"*))", {}}},
        {"--foo", {{}, R"("foo")"}},
        {R"("" x)", {R"(("x" OR "x"*))", {}}},
        {std::nullopt, {}},
        {"", {}},
        {" \t\n ", {}},
        {"?! ... !!", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.value_or("<absent>"));
        EXPECT_EQ(FullTextQuery::expressions(c.text), c.expected);
        EXPECT_EQ(FullTextQuery::matchExpression(c.text), c.expected.match);
    }
}

// Whatever is typed, an expression holds only quoted tokens, the operators the compiler
// writes, parentheses and the prefix star: FTS5 syntax and SQL are searched as words.
TEST(FullTextQueryTest, TurnsSyntaxAndSQLIntoQuotedWords) {
    struct Case {
        std::string text;
        std::optional<std::string> match;
        std::optional<std::string> exclusion;
    };
    const Case cases[] = {
        {"NEAR(a b, 2)", R"(("NEAR a" OR "NEAR a"*) AND ("b" OR "b"*) AND ("2" OR "2"*))", {}},
        {"^start", R"(("start" OR "start"*))", {}},
        {"ocr_text:secret", R"(("ocr text secret" OR "ocr text secret"*))", {}},
        {"* OR *", R"(("OR" OR "OR"*))", {}},
        {"-", {}, {}},
        {"\"unbalanced", R"("unbalanced")", {}},
        {"'; DROP TABLE item; --",
         R"(("DROP" OR "DROP"*) AND ("TABLE" OR "TABLE"*) AND ("item" OR "item"*))",
         {}},
        {std::string("nul\0byte", 8), R"(("nul byte" OR "nul byte"*))", {}},
        // Each ill-formed byte is a replacement character, a symbol standing alone.
        {"\xff\xfe", "(\"\uFFFD \uFFFD\" OR \"\uFFFD \uFFFD\"*)", {}},
        {"-\"NOT\" AND", R"(("AND" OR "AND"*) NOT "NOT")", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto compiled = FullTextQuery::expressions(c.text);
        EXPECT_EQ(compiled.match, c.match);
        EXPECT_EQ(compiled.exclusion, c.exclusion);
    }
}

TEST(FullTextQueryTest, ParsesTermsByUserPerceivedCharacter) {
    EXPECT_EQ(FullTextQuery::parse(R"(a "b c" -d -"e f")"),
              (std::vector<Term>{{{"a"}, false, false},
                                 {{"b", "c"}, true, false},
                                 {{"d"}, false, true},
                                 {{"e", "f"}, true, true}}));
    // A hyphen carrying a combining mark is no exclusion: it is punctuation inside a word.
    EXPECT_EQ(FullTextQuery::parse("-\u0301x"), (std::vector<Term>{{{"\u0301x"}, false, false}}));
    // A quote with a combining mark does not open a phrase.
    EXPECT_EQ(FullTextQuery::parse("\"\u0301a b"),
              (std::vector<Term>{{{"\u0301a"}, false, false}, {{"b"}, false, false}}));
}

TEST(FullTextQueryTest, TokenizesLettersMarksNumbersAndSymbols) {
    const std::pair<std::string, std::vector<std::string>> cases[] = {
        {"don't", {"don", "t"}},
        {"Café", {"Café"}},
        {"x1+y2=3", {"x1", "y2", "3"}},
        {"👍🏽 ok", {"👍🏽", "ok"}},
        {"$5 €", {"5"}},
        {"日本語テキスト", {"日", "本", "語", "テ", "キ", "ス", "ト"}},
        {"abc東京def", {"abc", "東", "京", "def"}},
    };
    for (const auto& [text, tokens] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(FullTextQuery::tokenize(text), tokens);
    }
}

TEST(FullTextQueryTest, CompilesTheAnyWordForm) {
    struct Case {
        std::optional<std::string> text;
        AnyWordQuery expected;
    };
    const Case cases[] = {
        {"the invoice from the shop",
         {R"((("invoice" OR "invoice"*) OR ("shop" OR "shop"*)))",
          {"invoice", "shop"},
          {R"(("invoice" OR "invoice"*))", R"(("shop" OR "shop"*))"},
          {"the", "from"}}},
        {R"("red car" blue -dent)",
         {R"("red car" AND (("blue" OR "blue"*)) NOT "dent")",
          {"blue"},
          {R"(("blue" OR "blue"*))"},
          {}}},
        {"the of",
         {R"((("the" OR "the"*) OR ("of" OR "of"*)))",
          {"the", "of"},
          {R"(("the" OR "the"*))", R"(("of" OR "of"*))"},
          {}}},
        {"Foo foo Foo",
         {R"((("Foo" OR "Foo"*) OR ("foo" OR "foo"*)))",
          {"Foo", "foo"},
          {R"(("Foo" OR "Foo"*))", R"(("foo" OR "foo"*))"},
          {}}},
        {R"("a b" "c")", {R"("a b" AND "c")", {}, {}, {}}},
        {"-memo -old", {}},
        {"", {}},
        {std::nullopt, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.value_or("<absent>"));
        EXPECT_EQ(FullTextQuery::anyWordExpressions(c.text), c.expected);
    }
}

TEST(FullTextQueryTest, SearchesOnlyTheFirstSixteenWords) {
    std::string text;
    for (int i = 0; i < 20; ++i) text += "word" + std::to_string(i) + " ";
    const auto anyWord = FullTextQuery::anyWordExpressions(text);
    ASSERT_EQ(anyWord.words.size(), 16u);
    EXPECT_EQ(anyWord.words.back(), "word15");
    EXPECT_EQ(anyWord.terms.size(), 16u);
    EXPECT_TRUE(anyWord.ignored.empty());
}

TEST(FullTextQueryTest, KnowsItsStopWords) {
    const auto& words = FullTextQuery::stopWords();
    EXPECT_EQ(words.size(), 91u);
    EXPECT_TRUE(words.contains("screenshot"));
    EXPECT_FALSE(words.contains("invoice"));
    // Built once even when first asked from several threads at once.
    std::vector<std::thread> threads;
    for (int i = 0; i < 4; ++i)
        threads.emplace_back([] { EXPECT_EQ(FullTextQuery::stopWords().size(), 91u); });
    for (auto& thread : threads) thread.join();
}

TEST(FullTextQueryTest, ParsesSnippetsInUserPerceivedCharacters) {
    struct Case {
        std::string excerpt;
        LibrarySnippet expected;
    };
    const Case cases[] = {
        {"a\x02"
         "b\x03"
         "c",
         {"abc", {{1, 2}}}},
        {"a\x02\x03"
         "b",
         {"ab", {}}},
        {"a\x02"
         "bc",
         {"abc", {}}},
        {"\x03"
         "a",
         {"a", {}}},
        {"\x02\x02"
         "ab\x03",
         {"ab", {{0, 2}}}},
        {"\x02"
         "a\x02"
         "b\x03",
         {"ab", {{1, 2}}}},
        {"e\u0301\x02"
         "e\u0301x\x03",
         {"e\u0301e\u0301x", {{1, 3}}}},
        {"👍🏽\x02"
         "ok\x03",
         {"👍🏽ok", {{1, 3}}}},
        {"a\r\nb\x02"
         "c\x03\u2028",
         {"a bc ", {{3, 4}}}},
        {"…\x02"
         "x\x03 y \x02"
         "z\x03…",
         {"…x y z…", {{1, 2}, {5, 6}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.excerpt);
        EXPECT_EQ(FullTextQuery::parseSnippet(c.excerpt), c.expected);
    }
}

TEST(FullTextQueryTest, TellsWhetherAQueryHasSearchableText) {
    EXPECT_TRUE(LibraryQuery{.text = "invoice -memo"}.hasSearchableText());
    EXPECT_FALSE(LibraryQuery{.text = "-memo"}.hasSearchableText());
    EXPECT_FALSE(LibraryQuery{}.hasSearchableText());
    EXPECT_EQ(LibraryQuery{.text = "the invoice"}.anyWordInterpretation(),
              (LibraryQuery::AnyWordInterpretation{{"invoice"}, {"the"}}));
}

} // namespace
} // namespace vorn
