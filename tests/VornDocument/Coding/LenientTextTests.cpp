#include "VornDocument/Coding/LenientText.hpp"

#include <gtest/gtest.h>

namespace vorn {
namespace {

TEST(LenientTextTest, NormalizesSpellingsToLowerCaseHyphenatedWords) {
    const std::pair<std::string, std::string> cases[] = {
        {" Top_Left ", "top-left"},
        {"top left", "top-left"},
        {"TOP LEFT", "top-left"},
        {"topLeft", "top-left"},
        {"top--left", "top-left"},
        {"-top-left-", "top-left"},
        {"", ""},
        {"___", ""},
        {"PNGImage", "pngimage"},
        {"top2Left", "top2-left"},
        {"TopLEFT", "top-left"},
        {"a.b", "a.b"},
        {"a/b\tc", "a/b\tc"}, // only spaces, underscores and hyphens join words
        {"\u00dcnder", "\u00fcnder"},
        {"\u00a0\u2028thumbs_UP\n\r\t", "thumbs-up"}, // Unicode spaces and line breaks trimmed
        {"x\u0663Y", "x\u0663-y"},                    // any numeric character counts as a digit
        {"a - _ b", "a-b"},
    };
    for (const auto& [text, normalized] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(LenientText::normalize(text), normalized);
    }
}

TEST(LenientTextTest, TurnsSeparatedSpellingsIntoCamelCase) {
    const std::pair<std::string, std::string> cases[] = {
        {"bottom-right", "bottomRight"},
        {"THUMBS_UP", "thumbsUp"},
        {"a--b", "aB"},
        {"plain", "plain"},
        {"--", "--"},
        {"_", "_"},
        {"Plain", "Plain"},
        {"-edge-effect", "edgeEffect"},
        {"\u00fcber-\u00e4rger", "\u00fcber\u00c4rger"},
    };
    for (const auto& [text, camel] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(LenientText::camelCase(text), camel);
    }
}

TEST(LenientTextTest, TrimsWhiteSpaceAtBothEndsOnly) {
    EXPECT_EQ(LenientText::trimmed(" \t-1\u3000\n"), "-1");
    EXPECT_EQ(LenientText::trimmed("a b"), "a b");
    EXPECT_EQ(LenientText::trimmed(" \u2029 "), "");
}

} // namespace
} // namespace vorn
