#include "VornDocument/Markup/ItemStar.hpp"

#include "Support/ValueSemantics.hpp"
#include "VornDocument/Markup/MarkupCoding.hpp"

#include <gtest/gtest.h>

#include <limits>

namespace vorn {
namespace {

TEST(ItemStarTest, ReadsDefaultsAndWritesOnlyWhatDiffersFromThem) {
    const struct {
        const char* json;
        ItemStar star;
        const char* written;
    } cases[] = {
        {R"({"type": "star", "rect": [0, 0, 100, 100]})",
         {Region::rect(0, 0, 100, 100), 5, 0.5, 0},
         R"({"rect": [0, 0, 100, 100]})"},
        {R"({"rect": [0, 0, 100, 100], "points": 5, "innerRadius": 0.5, "rotation": 0})",
         {Region::rect(0, 0, 100, 100), 5, 0.5, 0},
         R"({"rect": [0, 0, 100, 100]})"},
        // Out-of-range values are the validation's to report, not the reader's.
        {R"({"rect": {"ocr": "Sale"}, "points": 2, "innerRadius": 1.5, "rotation": -45})",
         {Region::anchored(VornAnchor::ocr("Sale")), 2, 1.5, -45},
         R"({"rect": {"anchor": {"ocr": "Sale"}}, "points": 2, "innerRadius": 1.5,
             "rotation": -45})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        const auto star = decodeMarkup<ItemStar>(c.json);
        EXPECT_EQ(star, c.star);
        expectWrites(star, c.written);
        EXPECT_EQ(decodeMarkup<ItemStar>(jsonFrom(star).dump()), star);
    }
}

TEST(ItemStarTest, RefusesMissingAndMistypedKeys) {
    const struct {
        const char* json;
        const char* failure;
    } cases[] = {
        {R"({"points": 5})", "$.rect: is missing"},
        {R"({"rect": [0, 0, 1, 1], "points": 4.5})", "$.points: must be a whole number"},
        {R"({"rect": [0, 0, 1, 1], "innerRadius": "half"})",
         "(type) $.innerRadius: must be a number"},
        {R"({"rect": [0, 0, 1]})", "$.rect: a rect is [x, y, width, height] (4 numbers), got 3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        EXPECT_EQ(markupFailure<ItemStar>(c.json), c.failure);
    }
}

TEST(ItemStarTest, RefusesToWriteANumberJSONCannotHold) {
    const ItemStar star{Region::rect(0, 0, 1, 1), 5, std::numeric_limits<double>::quiet_NaN(), 0};
    EXPECT_THROW(jsonFrom(star), VornError);
}

TEST(ItemStarTest, KnowsItsKeys) {
    EXPECT_EQ(ItemStar::fieldNames(), (FieldNames{"rect", "points", "innerRadius", "rotation"}));
    EXPECT_EQ(ItemStar::maximumPoints, 100);
}

struct ItemStarSamples {
    using Value = ItemStar;
    static std::vector<ItemStar> distinct() {
        return {{Region::rect(0, 0, 1, 1), 5, 0.5, 0}, {Region::rect(0, 0, 1, 1), 6, 0.5, 0}};
    }
};
INSTANTIATE_TYPED_TEST_SUITE_P(ItemStar, ValueSemanticsTest, ItemStarSamples);

} // namespace
} // namespace vorn
