#include "VornDocument/Markup/ItemRedact.hpp"

#include "Support/ValueSemantics.hpp"
#include "VornDocument/Markup/MarkupCoding.hpp"

#include <gtest/gtest.h>

namespace vorn {
namespace {

TEST(ItemRedactTest, WritesTheColourOnlyWhenNotOpaqueBlackAndKeepsAnEmptyReason) {
    const struct {
        const char* json;
        const char* written;
    } cases[] = {
        {R"({"rect": [0, 0, 5, 5]})", R"({"rect": [0, 0, 5, 5]})"},
        {R"({"rect": [0, 0, 5, 5], "color": "#000000"})", R"({"rect": [0, 0, 5, 5]})"},
        {R"({"rect": [0, 0, 5, 5], "color": "#000000FF", "reason": null})",
         R"({"rect": [0, 0, 5, 5]})"},
        {R"({"rect": [0, 0, 5, 5], "color": "#00000080", "reason": ""})",
         R"({"rect": [0, 0, 5, 5], "color": "#00000080", "reason": ""})"},
        {R"({"rect": [0, 0, 5, 5], "reason": "email address", "rotation": 30, "textOnly": true})",
         R"({"rect": [0, 0, 5, 5], "reason": "email address", "rotation": 30, "textOnly": true})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        const auto redact = decodeMarkup<ItemRedact>(c.json);
        expectWrites(redact, c.written);
        EXPECT_EQ(decodeMarkup<ItemRedact>(jsonFrom(redact).dump()), redact);
    }
    EXPECT_EQ(decodeMarkup<ItemRedact>(R"({"rect": [0, 0, 5, 5]})").color, RGBAColors::black);
}

TEST(ItemRedactTest, RefusesMalformedValues) {
    const struct {
        const char* json;
        const char* failure;
    } cases[] = {
        {R"({"rect": [0, 0, 5, 5], "reason": 3})", "(type) $.reason: must be a string"},
        {R"({"rect": [0, 0, 5, 5], "color": "black"})",
         R"($.color: expected a color like "#FF3B30" or "#FF3B30CC", got "black")"},
        {R"({"color": "#000000"})", "$.rect: is missing"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        EXPECT_EQ(markupFailure<ItemRedact>(c.json), c.failure);
    }
    EXPECT_EQ(ItemRedact::fieldNames(),
              (FieldNames{"rect", "color", "reason", "rotation", "textOnly"}));
}

// An empty reason is a reason given, not the same as none.
struct ItemRedactSamples {
    using Value = ItemRedact;
    static std::vector<ItemRedact> distinct() {
        const ItemRedact plain{Region::rect(0, 0, 1, 1)};
        auto labelled = plain;
        labelled.reason = "";
        return {plain, labelled};
    }
};
INSTANTIATE_TYPED_TEST_SUITE_P(ItemRedact, ValueSemanticsTest, ItemRedactSamples);

} // namespace
} // namespace vorn
