#include "VornVision/Text/TextLayout.hpp"

#include <gtest/gtest.h>

namespace vorn {
namespace {

RecognizedText line(std::string text, double x, double y, double width, double height) {
    return {.string = std::move(text),
            .confidence = 1,
            .boundingBox = {x, y, width, height},
            .words = {}};
}

using Rows = std::vector<std::vector<std::size_t>>;

TEST(TextLayoutTest, GroupsLinesIntoRows) {
    struct Case {
        const char* name;
        std::vector<RecognizedText> lines;
        Rows rows;
    };
    const Case cases[] = {
        {"none", {}, {}},
        {"overlap of exactly half the smaller height joins",
         {line("a", 0, 0, 10, 10), line("b", 20, 5, 10, 10)},
         {{0, 1}}},
        {"slightly less than half does not",
         {line("a", 0, 0, 10, 10), line("b", 20, 5.01, 10, 10)},
         {{0}, {1}}},
        {"the row grows with each line that joins it",
         {line("c", 40, 8, 10, 10), line("a", 0, 0, 10, 10), line("b", 20, 4, 10, 10)},
         {{1, 2, 0}}},
        {"a zero-height line stands alone and so does the next",
         {line("a", 0, 0, 10, 10), line("z", 20, 5, 10, 0), line("b", 40, 5, 10, 10)},
         {{0}, {1}, {2}}},
        {"equal centres and x keep index order",
         {line("b", 0, 0, 10, 10), line("a", 0, 0, 10, 10)},
         {{0, 1}}},
        {"right to left within a row, top to bottom across rows",
         {line("low", 0, 50, 10, 10), line("right", 30, 0, 10, 10), line("left", 0, 1, 10, 10)},
         {{2, 1}, {0}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TextLayout::rows(c.lines), c.rows);
    }
    const std::vector<RecognizedText> lines{
        line("low", 0, 50, 10, 10), line("right", 30, 0, 10, 10), line("left", 0, 1, 10, 10)};
    EXPECT_EQ(TextLayout::readingOrderIndices(lines), (std::vector<std::size_t>{2, 1, 0}));
    const auto ordered = TextLayout::readingOrder(lines);
    ASSERT_EQ(ordered.size(), 3U);
    EXPECT_EQ(ordered[0].string, "left");
    EXPECT_EQ(ordered[2].string, "low");
}

TEST(TextLayoutTest, WritesFullTextWithTheShapeOfTheScreen) {
    struct Case {
        const char* name;
        std::vector<RecognizedText> lines;
        std::string text;
    };
    const Case cases[] = {
        {"no lines", {}, ""},
        {"rows 10 apart: one line feed",
         {line("a", 0, 0, 10, 20), line("b", 0, 30, 10, 20)},
         "a\nb"},
        {"rows 25 apart: a paragraph",
         {line("a", 0, 0, 10, 20), line("b", 0, 45, 10, 20)},
         "a\n\nb"},
        {"heights 30 and 20: a paragraph",
         {line("a", 0, 0, 10, 30), line("b", 0, 32, 10, 20)},
         "a\n\nb"},
        {"40 apart in a row: a tab",
         {line(" a ", 0, 0, 10, 20), line("b\t", 50, 0, 10, 20)},
         "a\tb"},
        {"30 apart in a row: a space", {line("a", 0, 0, 10, 20), line("b", 40, 0, 10, 20)}, "a b"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TextLayout::fullText(c.lines), c.text);
    }
    EXPECT_EQ(TextLayout::text({line("exam-", 0, 0, 10, 20), line("ple", 0, 30, 10, 20)}, false),
              "example");
    EXPECT_EQ(TextLayout::text({line("exam-", 0, 0, 10, 20), line("ple", 0, 30, 10, 20)}, true),
              "exam-\nple");
}

TEST(TextLayoutTest, UnwrapsHardLineBreaks) {
    const std::pair<std::string, std::string> cases[] = {
        {"exam-\nple text", "example text"},
        {"Anti-\nVirus", "Anti- Virus"},
        {"e-\n5 items", "e- 5 items"},
        {"-\nabc", "- abc"},
        {"\u00E9t\u00E9-\n\u00E9t\u00E9", "\u00E9t\u00E9\u00E9t\u00E9"},
        {"one\r\ntwo\rthree", "one two three"},
        {"\n\n first \n second\n\n\n\nthird\n\n", "first second\nthird"},
        {" \n\t\n", ""},
    };
    for (const auto& [input, output] : cases) {
        SCOPED_TRACE(input);
        EXPECT_EQ(TextLayout::unwrapped(input), output);
    }
}

TEST(TextLayoutTest, TakesTheMedian) {
    EXPECT_EQ(TextLayout::median({}), std::nullopt);
    EXPECT_EQ(TextLayout::median({3, 1, 2}), 2.0);
    EXPECT_EQ(TextLayout::median({4, 1, 2, 3}), 2.5);
}

} // namespace
} // namespace vorn
