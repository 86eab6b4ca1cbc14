#include "VornDocument/Markup/ItemEllipse.hpp"

#include "VornDocument/Markup/MarkupCoding.hpp"

#include <gtest/gtest.h>

namespace vorn {
namespace {

TEST(ItemEllipseTest, RoundTripsItsBoxAndRotation) {
    const struct {
        const char* json;
        const char* written;
    } cases[] = {
        {R"({"rect": [1, 2, 3, 4], "rotation": -0.0})", R"({"rect": [1, 2, 3, 4]})"},
        {R"({"rect": {"ocr": "Total", "padding": 6}, "rotation": 45})",
         R"({"rect": {"anchor": {"ocr": "Total"}, "padding": 6}, "rotation": 45})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        const auto ellipse = decodeMarkup<ItemEllipse>(c.json);
        expectWrites(ellipse, c.written);
        EXPECT_EQ(decodeMarkup<ItemEllipse>(jsonFrom(ellipse).dump()), ellipse);
    }
    EXPECT_EQ(markupFailure<ItemEllipse>(R"({"rotation": 4})"), "$.rect: is missing");
    EXPECT_EQ(ItemEllipse::fieldNames(), (FieldNames{"rect", "rotation"}));
}

} // namespace
} // namespace vorn
