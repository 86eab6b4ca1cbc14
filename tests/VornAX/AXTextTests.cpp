#include "VornAX/AXText.hpp"

#include <gtest/gtest.h>

namespace vorn {
namespace {

TEST(AXTextTest, CountsAndCutsUserPerceivedCharacters) {
    const std::string family = "\U0001F468\u200D\U0001F469\u200D\U0001F467"; // one character
    struct Case {
        std::string text;
        std::int64_t length;
        std::string expected;
    };
    const Case cases[] = {
        {"abcdef", 6, "abcdef"},
        {"abcdef", 5, "abcd\u2026"},
        {"abcdef", 1, "\u2026"},
        {"abcdef", 0, "\u2026"},
        {family + family + family, 2, family + "\u2026"},
        {"e\u0301e\u0301e\u0301", 3, "e\u0301e\u0301e\u0301"},
        {"", 3, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AXText::cut(c.text, c.length), c.expected) << c.text;
        EXPECT_LE(AXText::characterCount(AXText::cut(c.text, c.length)),
                  std::max<std::int64_t>(c.length, 1));
    }
    EXPECT_EQ(AXText::characterCount(family), 1);
}

TEST(AXTextTest, ConvertsCodePointOffsetsToCharacterOffsets) {
    const std::string text = "ae\u0301b\U0001F600c"; // a, é (two code points), b, emoji, c
    EXPECT_EQ(AXText::graphemeOffset(text, 0), 0);
    EXPECT_EQ(AXText::graphemeOffset(text, 1), 1);
    EXPECT_EQ(AXText::graphemeOffset(text, 3), 2);
    EXPECT_EQ(AXText::graphemeOffset(text, 4), 3);
    EXPECT_EQ(AXText::graphemeOffset(text, 5), 4);
    EXPECT_EQ(AXText::graphemeOffset(text, 50), 5);
}

} // namespace
} // namespace vorn
