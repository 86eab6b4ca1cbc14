#include "VornDocument/Markup/ItemText.hpp"

#include "VornDocument/Markup/MarkupCoding.hpp"

#include <gtest/gtest.h>

namespace vorn {
namespace {

TEST(ItemTextTest, KeepsTheWordsAsGivenAndWritesOptionalKeysOnlyWhenSet) {
    const struct {
        const char* json;
        const char* written;
    } cases[] = {
        {R"({"at": [1, 2], "text": ""})", R"({"at": [1, 2], "text": ""})"},
        {R"({"at": [1, 2], "text": "a\nb", "maxWidth": null, "rotation": 0})",
         R"({"at": [1, 2], "text": "a\nb"})"},
        {R"({"at": [1, 2], "text": "x", "maxWidth": 0, "rotation": 8})",
         R"({"at": [1, 2], "text": "x", "maxWidth": 0, "rotation": 8})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        const auto text = decodeMarkup<ItemText>(c.json);
        expectWrites(text, c.written);
        EXPECT_EQ(decodeMarkup<ItemText>(jsonFrom(text).dump()), text);
    }
    EXPECT_EQ(decodeMarkup<ItemText>(R"({"at": [1, 2], "text": "x", "maxWidth": 0})").maxWidth, 0);
}

TEST(ItemTextTest, RefusesMissingAndMistypedKeys) {
    const struct {
        const char* json;
        const char* failure;
    } cases[] = {
        {R"({"at": [1, 2]})", "$.text: is missing"},
        {R"({"text": "x"})", "$.at: is missing"},
        {R"({"at": [1, 2], "text": 5})", "(type) $.text: must be a string"},
        {R"({"at": [1, 2], "text": "x", "maxWidth": "wide"})",
         "(type) $.maxWidth: must be a number"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        EXPECT_EQ(markupFailure<ItemText>(c.json), c.failure);
    }
    EXPECT_EQ(ItemText::fieldNames(), (FieldNames{"at", "text", "maxWidth", "rotation"}));
}

} // namespace
} // namespace vorn
