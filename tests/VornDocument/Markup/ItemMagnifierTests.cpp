#include "VornDocument/Markup/ItemMagnifier.hpp"

#include "Support/ValueSemantics.hpp"
#include "VornDocument/Markup/MarkupCoding.hpp"

#include <gtest/gtest.h>

namespace vorn {
namespace {

TEST(ItemMagnifierTest, WritesDisplayAndZoomWhenPresentWhateverTheirValue) {
    const struct {
        const char* json;
        const char* written;
    } cases[] = {
        {R"({"source": [0, 0, 5, 5], "display": null, "zoom": null})",
         R"({"source": [0, 0, 5, 5]})"},
        {R"({"source": [0, 0, 5, 5], "zoom": 0})", R"({"source": [0, 0, 5, 5], "zoom": 0})"},
        {R"({"source": [0, 0, 5, 5], "display": [10, 10, 20, 20], "zoom": -2})",
         R"({"source": [0, 0, 5, 5], "display": [10, 10, 20, 20], "zoom": -2})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        const auto magnifier = decodeMarkup<ItemMagnifier>(c.json);
        expectWrites(magnifier, c.written);
        EXPECT_EQ(decodeMarkup<ItemMagnifier>(jsonFrom(magnifier).dump()), magnifier);
    }
}

TEST(ItemMagnifierTest, RefusesAMissingSourceAndMistypedValues) {
    EXPECT_EQ(markupFailure<ItemMagnifier>(R"({"zoom": 2})"), "$.source: is missing");
    EXPECT_EQ(markupFailure<ItemMagnifier>(R"({"source": [0, 0, 1, 1], "zoom": "2x"})"),
              "(type) $.zoom: must be a number");
    EXPECT_EQ(ItemMagnifier::fieldNames(), (FieldNames{"source", "display", "zoom"}));
}

// A zoom of 0 is a zoom given, not the same as none.
struct ItemMagnifierSamples {
    using Value = ItemMagnifier;
    static std::vector<ItemMagnifier> distinct() {
        const ItemMagnifier bare{Region::rect(0, 0, 1, 1)};
        auto zoomed = bare;
        zoomed.zoom = 0;
        return {bare, zoomed};
    }
};
INSTANTIATE_TYPED_TEST_SUITE_P(ItemMagnifier, ValueSemanticsTest, ItemMagnifierSamples);

} // namespace
} // namespace vorn
