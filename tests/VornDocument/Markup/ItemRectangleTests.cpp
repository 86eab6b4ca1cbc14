#include "VornDocument/Markup/ItemRectangle.hpp"

#include "Support/ValueSemantics.hpp"
#include "VornDocument/Markup/MarkupCoding.hpp"

#include <gtest/gtest.h>

namespace vorn {
namespace {

TEST(ItemRectangleTest, ReadsSquareUnturnedCornersByDefaultAndWritesOnlyWhatDiffers) {
    const struct {
        const char* json;
        ItemRectangle rectangle;
        const char* written;
    } cases[] = {
        {R"({"rect": [1, 2, 3, 4]})",
         {Region::rect(1, 2, 3, 4), 0, 0},
         R"({"rect": [1, 2, 3, 4]})"},
        {R"({"rect": [1, 2, 3, 4], "cornerRadius": 0, "rotation": 0})",
         {Region::rect(1, 2, 3, 4), 0, 0},
         R"({"rect": [1, 2, 3, 4]})"},
        {R"({"rect": [1, 2, 3, 4], "cornerRadius": null})",
         {Region::rect(1, 2, 3, 4), 0, 0},
         R"({"rect": [1, 2, 3, 4]})"},
        // A negative radius is the validation's to report.
        {R"({"rect": [1, 2, 3, 4], "cornerRadius": -4, "rotation": 12})",
         {Region::rect(1, 2, 3, 4), -4, 12},
         R"({"rect": [1, 2, 3, 4], "cornerRadius": -4, "rotation": 12})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        const auto rectangle = decodeMarkup<ItemRectangle>(c.json);
        EXPECT_EQ(rectangle, c.rectangle);
        expectWrites(rectangle, c.written);
    }
}

TEST(ItemRectangleTest, RefusesAMissingOrMalformedBox) {
    const struct {
        const char* json;
        const char* failure;
    } cases[] = {
        {R"({"cornerRadius": 4})", "$.rect: is missing"},
        {R"({"rect": null})", "$.rect: must not be null"},
        {R"({"rect": [0, 0, 1, 1], "cornerRadius": "4"})",
         "(type) $.cornerRadius: must be a number"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        EXPECT_EQ(markupFailure<ItemRectangle>(c.json), c.failure);
    }
}

struct ItemRectangleSamples {
    using Value = ItemRectangle;
    static std::vector<ItemRectangle> distinct() {
        return {{Region::rect(0, 0, 1, 1), 0, 0}, {Region::rect(0, 0, 1, 1), 3, 0}};
    }
};
INSTANTIATE_TYPED_TEST_SUITE_P(ItemRectangle, ValueSemanticsTest, ItemRectangleSamples);

TEST(ItemRectangleTest, KnowsItsKeys) {
    EXPECT_EQ(ItemRectangle::fieldNames(), (FieldNames{"rect", "cornerRadius", "rotation"}));
}

} // namespace
} // namespace vorn
