#include "VornVision/Text/OCRHomoglyphs.hpp"
#include "VornVision/Text/OCRTextMatch.hpp"

#include <gtest/gtest.h>

namespace vorn {
namespace {

TEST(OCRHomoglyphsTest, HoldsTheFiftyFourFoldings) {
    EXPECT_EQ(OCRHomoglyphs::map().size(), 54U);
    EXPECT_EQ(OCRHomoglyphs::map().at(U'\u0423'), U'Y'); // Cyrillic capital U
    EXPECT_EQ(OCRHomoglyphs::map().at(U'\u2212'), U'-');
}

TEST(OCRHomoglyphsTest, FoldsLookAlikesToLatin) {
    const std::pair<const char*, const char*> cases[] = {
        {"\u0420\u0410\u0423", "PAY"},                               // Cyrillic capitals
        {"\u03A4\u039F\u039A\u03A5\u039F \u03A1\u0396", "TOKYO PZ"}, // Greek capitals
        {"\u03BD\u03C5", "vu"},                                      // Greek small nu, upsilon
        {"\u0443", "y"},                                             // Cyrillic small u
        {"\u0501\u04BB\u051B\u051D", "dhqw"}, // the rarer Cyrillic small letters
        {"1\u20132\u20143\u22124\u20105\u20116\u20127", "1-2-3-4-5-6-7"},
        // Mixed with untouched text, lower-case Cyrillic beside capitals: case is kept.
        {"p\u0430y \u0410", "pay A"},
        // A table letter with a combining accent is another character: left alone.
        {"\u0410\u0301b", "\u0410\u0301b"},
        // Other scripts, fullwidth forms, digits and quotes are not folded.
        {"\u0416\uFF21\u2019\u0661", "\u0416\uFF21\u2019\u0661"},
        {"plain text", "plain text"},
        {"", ""},
    };
    for (const auto& [text, folded] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(OCRHomoglyphs::normalize(text), folded);
    }
}

TEST(OCRTextMatchTest, NormalisesQuotesAndWhitespace) {
    const std::pair<const char*, const char*> cases[] = {
        {"  it\u2019s \u201Cok\u201D\n", "it's \"ok\""},
        {"\u2018a\u2019\t\t b\r\nc\u00A0\u2029d", "'a' b c d"},
        {" \t\r\n ", ""},
        {"\u0421\u0410\u0422  \u2013 dog", "CAT - dog"},
    };
    for (const auto& [text, normalized] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(OCRTextMatch::normalized(text), normalized);
    }
}

TEST(OCRTextMatchTest, ContainsToleratesRecognitionNoise) {
    struct Case {
        const char* haystack;
        const char* needle;
        bool found;
    };
    const Case cases[] = {
        {"Total: 10\u201320 items", "10-20", true}, // a dash read where a hyphen was typed
        {"Don\u2019t panic", "Don't", true},        // curly apostrophe, straight needle
        {"say \u201Chi\u201D", "\"hi\"", true},
        {"first second\nthird", "first  second third", true}, // whitespace runs and line breaks
        {"first\nsecond", "first second", true},
        {"\u0420\u0410\u0423 NOW", "PAY", true},
        {"caf\u00E9 open", "cafe\u0301", true}, // canonically equivalent
        {"cafe\u0301", "caf\u00E9", true},
        {"cafe\u0301", "cafe", false}, // only whole characters match
        {"Hello", "hello", false},     // case counts
        {"anything", "", false},
        {"", "", false},
        {"", " \n ", false},
        {"short", "longer needle", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.haystack << " / " << c.needle);
        EXPECT_EQ(OCRTextMatch::contains(c.haystack, c.needle), c.found);
    }
}

} // namespace
} // namespace vorn
