#include "VornLibrary/ScriptSegmentation.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vorn {
namespace {

using Segments = std::vector<std::string>;

TEST(ScriptSegmentationTest, CutsSpacelessScriptsAndSymbolsIntoCharacters) {
    struct Case {
        std::string text;
        Segments segments;
    };
    const Case cases[] = {
        {"", {""}},
        {"plain words stay whole", {"plain words stay whole"}},
        {"ab日本cd", {"ab", "日", "本", "cd"}},
        {"東京タワー", {"東", "京", "タ", "ワ", "ー"}},
        {"ภาษาไทย", {"ภ", "า", "ษ", "า", "ไ", "ท", "ย"}},
        {"\u2764\uFE0F", {"\u2764"}}, // the emoji style goes, so ❤️ and ❤ meet
        {"\u2764\uFE0E", {"\u2764"}}, // and so does the text style
        {"\uFE0F", {}},               // nothing left: no segment at all
        {"café\uFE0F", {"café"}},     // a selector alone sends text through the cut
        {"👍🏽", {"👍🏽"}},   // the modifier stays with its base
        {"x👍🏽y", {"x", "👍🏽", "y"}},
        {"𠀀𲎯", {"𠀀", "𲎯"}}, // planes 2 and 3, to the end of extension H
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ScriptSegmentation::segments(c.text), c.segments);
    }
}

TEST(ScriptSegmentationTest, KnowsTheEdgesOfTheSegmentedRanges) {
    struct Case {
        char32_t scalar;
        bool segmented;
    };
    const Case cases[] = {
        {U'a', false},   {0x0DFF, false},  {0x0E00, true}, {0x0EFF, true},  {0x0F00, false},
        {0x3008, false}, {0x3005, true},   {0x3007, true}, {0x3040, false}, {0x3041, true},
        {0x30FF, true},  {0xFF65, false},  {0xFF66, true}, {0xFF9F, true},  {0xFFA0, false},
        {0x323AF, true}, {0x323B0, false}, {0x2764, true}, {0x1F44D, true}, {0x1F3FD, false},
        {0xFE0F, false}, {0x00E9, false},  {0x00A9, true}, {0x20AC, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<unsigned>(c.scalar));
        EXPECT_EQ(ScriptSegmentation::isSegmented(c.scalar), c.segmented);
    }
}

TEST(ScriptSegmentationTest, NeedsSegmentingOnlyWhenSomethingQualifies) {
    EXPECT_FALSE(ScriptSegmentation::needsSegmenting("Café au lait"));
    EXPECT_FALSE(ScriptSegmentation::needsSegmenting(""));
    EXPECT_TRUE(ScriptSegmentation::needsSegmenting("a\uFE0E"));
    EXPECT_TRUE(ScriptSegmentation::needsSegmenting("see 日本"));
}

} // namespace
} // namespace vorn
