#include "VornDocument/Markup/ItemPixelate.hpp"

#include "VornDocument/Markup/MarkupCoding.hpp"

#include <gtest/gtest.h>

namespace vorn {
namespace {

TEST(ItemPixelateTest, WritesOnlyWhatDiffersFromTheDefaults) {
    const struct {
        const char* json;
        const char* written;
    } cases[] = {
        {R"({"rect": [0, 0, 5, 5], "blockSize": 12, "textOnly": false})",
         R"({"rect": [0, 0, 5, 5]})"},
        {R"({"rect": [0, 0, 5, 5], "blockSize": 8, "rotation": 2, "textOnly": true})",
         R"({"rect": [0, 0, 5, 5], "blockSize": 8, "rotation": 2, "textOnly": true})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        for (const bool lenient : {false, true}) {
            const auto pixelate = decodeMarkup<ItemPixelate>(c.json, lenient);
            expectWrites(pixelate, c.written);
            EXPECT_EQ(decodeMarkup<ItemPixelate>(jsonFrom(pixelate).dump()), pixelate);
        }
    }
    EXPECT_EQ(markupFailure<ItemPixelate>(R"({"rect": [0, 0, 5, 5], "blockSize": "8"})"),
              "(type) $.blockSize: must be a number");
    EXPECT_EQ(ItemPixelate::fieldNames(),
              (FieldNames{"rect", "blockSize", "rotation", "textOnly"}));
}

} // namespace
} // namespace vorn
