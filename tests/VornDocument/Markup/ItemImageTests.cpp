#include "VornDocument/Markup/ItemImage.hpp"

#include "VornDocument/Markup/MarkupCoding.hpp"

#include <gtest/gtest.h>

namespace vorn {
namespace {

TEST(ItemImageTest, KeepsAnyAssetTextAndWritesTheRotationOnlyWhenItTurns) {
    const struct {
        const char* json;
        const char* written;
    } cases[] = {
        {R"({"asset": "assets/a.png", "rect": [0, 0, 5, 5], "rotation": -0.0})",
         R"({"asset": "assets/a.png", "rect": [0, 0, 5, 5]})"},
        {R"({"asset": "logo.png", "rect": [0, 0, 5, 5], "rotation": 90})",
         R"({"asset": "logo.png", "rect": [0, 0, 5, 5], "rotation": 90})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        const auto image = decodeMarkup<ItemImage>(c.json);
        expectWrites(image, c.written);
        EXPECT_EQ(decodeMarkup<ItemImage>(jsonFrom(image).dump()), image);
    }
}

TEST(ItemImageTest, RefusesMissingAndMistypedKeys) {
    const struct {
        const char* json;
        const char* failure;
    } cases[] = {
        {R"({"rect": [0, 0, 5, 5]})", "$.asset: is missing"},
        {R"({"asset": "assets/a.png"})", "$.rect: is missing"},
        {R"({"asset": null, "rect": [0, 0, 5, 5]})", "$.asset: must not be null"},
        {R"({"asset": 4, "rect": [0, 0, 5, 5]})", "(type) $.asset: must be a string"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        EXPECT_EQ(markupFailure<ItemImage>(c.json), c.failure);
    }
    EXPECT_EQ(ItemImage::fieldNames(), (FieldNames{"asset", "rect", "rotation"}));
}

} // namespace
} // namespace vorn
