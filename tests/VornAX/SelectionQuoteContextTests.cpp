#include "VornAX/SelectionQuoteContext.hpp"

#include <gtest/gtest.h>

#include <limits>

namespace vorn {
namespace {

using namespace SelectionQuoteContext;
using Text = std::optional<std::string>;

TEST(SelectionQuoteContextTest, CutsThePrefixAtWordsOnTheSelectionsLine) {
    const std::pair<std::string, Text> cases[] = {
        {"alpha beta\n", std::nullopt},
        {"first line\nsecond line ", "second line"},
        {"one two three four five six seven eight nine", "five six seven eight nine"},
        {std::string(40, 'x'), std::string(30, 'x')},
        {"abcdefghij abcdefghij abcdefgh", "abcdefghij abcdefghij abcdefgh"}, // exactly 30
        {"a\t\tb   c", "a b c"},
        {"", std::nullopt},
        {"   ", std::nullopt},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(prefix(text), expected) << text;
}

TEST(SelectionQuoteContextTest, CutsTheSuffixAtWordsOnTheSelectionsLine) {
    const std::pair<std::string, Text> cases[] = {
        {"one two three four five six seven eight nine", "one two three four five six"},
        {"\nnext", std::nullopt},
        {" tail words here", "tail words here"},
        {std::string(40, 'x'), std::string(30, 'x')},
        {"abcdefghij abcdefghij abcdefgh", "abcdefghij abcdefghij abcdefgh"},
        {"", std::nullopt},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(suffix(text), expected) << text;
}

TEST(SelectionQuoteContextTest, CutsAroundAUTF16Range) {
    EXPECT_EQ(around(0, 0, "first words\nsecond"), (Context{std::nullopt, "first words"}));
    EXPECT_EQ(around(6, 3, "quick fox jumps"), (Context{"quick", "jumps"}));
    const std::int64_t big = std::numeric_limits<std::int64_t>::max();
    const std::tuple<std::int64_t, std::int64_t> bad[] = {
        {0, 100}, {-1, 2}, {2, -1}, {1, big}, {big, big}};
    for (const auto& [location, length] : bad)
        EXPECT_EQ(around(location, length, "short"), Context{});
    // "a", then a character outside the Basic Multilingual Plane (two code units), then "b".
    EXPECT_EQ(around(2, 1, "a\U0001F600b"), Context{});
    EXPECT_EQ(around(3, 1, "a\U0001F600b c"), (Context{"a\U0001F600", "c"}));
    EXPECT_EQ(around(1, 1, "ae\u0301"), Context{}); // inside "e" with its accent
}

TEST(SelectionQuoteContextTest, FindsTheCollapsedSelectionInAParagraph) {
    EXPECT_EQ(around("fox", "the fox and the fox again"), (Context{"the", "and the fox again"}));
    EXPECT_EQ(around("FOX", "the fox ran"), Context{});
    EXPECT_EQ(around("quick\n fox", "a quick   fox ran"), (Context{"a", "ran"}));
    EXPECT_EQ(around("fox", "words before\nfox after"), (Context{"words before", "after"}));
    EXPECT_EQ(around("caf\u00e9", "a cafe\u0301 here"), (Context{"a", "here"}));
    EXPECT_EQ(around("  ", "anything"), Context{});
}

} // namespace
} // namespace vorn
