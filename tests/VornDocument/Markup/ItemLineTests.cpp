#include "VornDocument/Markup/ItemLine.hpp"

#include "VornDocument/Markup/MarkupCoding.hpp"

#include <gtest/gtest.h>

#include <limits>

namespace vorn {
namespace {

TEST(ItemLineTest, WritesTheRotationOnlyWhenItTurns) {
    const struct {
        const char* json;
        const char* written;
    } cases[] = {
        {R"({"from": [0, 0], "to": [5, 5], "rotation": 0})", R"({"from": [0, 0], "to": [5, 5]})"},
        {R"({"from": [0, 0], "to": [5, 5], "rotation": null})",
         R"({"from": [0, 0], "to": [5, 5]})"},
        {R"({"from": {"anchor": {"ocr": "A"}}, "to": [5, 5], "rotation": 30})",
         R"({"from": {"anchor": {"ocr": "A"}}, "to": [5, 5], "rotation": 30})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        const auto line = decodeMarkup<ItemLine>(c.json);
        expectWrites(line, c.written);
        EXPECT_EQ(decodeMarkup<ItemLine>(jsonFrom(line).dump()), line);
    }
}

TEST(ItemLineTest, RefusesMissingEndsAndNumbersJSONCannotHold) {
    EXPECT_EQ(markupFailure<ItemLine>(R"({"from": [0, 0]})"), "$.to: is missing");
    EXPECT_EQ(markupFailure<ItemLine>(R"({"from": [0, 0], "to": [1, 1], "rotation": true})"),
              "(type) $.rotation: must be a number");
    const ItemLine line{PixelPoint{0, 0}, PixelPoint{1, 1},
                        std::numeric_limits<double>::infinity()};
    EXPECT_THROW(jsonFrom(line), VornError);
    EXPECT_EQ(ItemLine::fieldNames(), (FieldNames{"from", "to", "rotation"}));
}

} // namespace
} // namespace vorn
