#include "VornCore/Text/UnicodeText.hpp"

#include <gtest/gtest.h>

#include <string>

namespace vorn {
namespace {

using namespace std::string_literals;

TEST(UnicodeTextTest, TellsWellFormedUTF8FromBrokenBytes) {
    const std::pair<std::string, bool> cases[] = {
        {"", true},
        {"plain", true},
        {"caf\u00e9 \u2014 \U0001F600", true},
        {"nul\0inside"s, true},
        {"\xff", false},
        {"\xc3", false},             // cut after the lead byte
        {"\xc0\xaf", false},         // overlong '/'
        {"\xed\xa0\x80", false},     // a surrogate
        {"\xf4\x90\x80\x80", false}, // past U+10FFFF
        {"\x80 stray", false},
    };
    for (const auto& [text, valid] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(isValidUTF8(text), valid);
    }
}

TEST(UnicodeTextTest, VisibleTextEscapesWhatAMessageCouldNotShow) {
    const std::pair<std::string, std::string> cases[] = {
        {"vornhold.document/5", "vornhold.document/5"},
        {"vornhold.document/5\0"s, "vornhold.document/5\\u0000"},
        {"tab\there\nand\x7f", "tab\\u0009here\\u000Aand\\u007F"},
        {"zero\u200bwidth \u202eflip\ufeff", "zero\\u200Bwidth \\u202Eflip\\uFEFF"},
        {"caf\u00e9 \U0001F600", "caf\u00e9 \U0001F600"},
        {"bad\xff\xfe.png", "bad\\xFF\\xFE.png"},
        {"cut\xe2\x82", "cut\\xE2\\x82"},
        {"back\\slash", "back\\\\slash"},
    };
    for (const auto& [text, shown] : cases) {
        SCOPED_TRACE(shown);
        EXPECT_EQ(visibleText(text), shown);
        EXPECT_TRUE(isValidUTF8(visibleText(text)));
    }
}

} // namespace
} // namespace vorn
