#include "VornDocument/Markup/ItemHighlighter.hpp"

#include "Support/ValueSemantics.hpp"
#include "VornDocument/Markup/MarkupCoding.hpp"

#include <gtest/gtest.h>

namespace vorn {
namespace {

TEST(ItemHighlighterTest, ReadsARectangleOrAPathAndWritesTheFlagOnlyWhereItActs) {
    const struct {
        const char* json;
        bool isRect;
        bool textOnly;
        const char* written;
    } cases[] = {
        {R"({"rect": [0, 0, 10, 5]})", true, false, R"({"rect": [0, 0, 10, 5]})"},
        {R"({"rect": [0, 0, 10, 5], "textOnly": true})", true, true,
         R"({"rect": [0, 0, 10, 5], "textOnly": true})"},
        {R"({"rect": [0, 0, 10, 5], "textOnly": null})", true, false, R"({"rect": [0, 0, 10, 5]})"},
        {R"({"points": [[0, 0], {"x": 3, "y": 4}]})", false, false,
         R"({"points": [[0, 0], [3, 4]]})"},
        {R"({"points": [[0, 0]], "textOnly": false})", false, false, R"({"points": [[0, 0]]})"},
        {R"({"points": []})", false, false, R"({"points": []})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        const auto highlighter = decodeMarkup<ItemHighlighter>(c.json);
        EXPECT_EQ(std::holds_alternative<Region>(highlighter.shape), c.isRect);
        EXPECT_EQ(highlighter.isTextOnly(), c.textOnly);
        expectWrites(highlighter, c.written);
        EXPECT_EQ(decodeMarkup<ItemHighlighter>(jsonFrom(highlighter).dump()), highlighter);
    }
}

TEST(ItemHighlighterTest, DropsTheFlagOfAFreehandMarkerMadeInMemory) {
    const ItemHighlighter freehand{std::vector<PixelPoint>{{1, 2}}, true};
    EXPECT_FALSE(freehand.isTextOnly());
    expectWrites(freehand, R"({"points": [[1, 2]]})");
    EXPECT_FALSE(decodeMarkup<ItemHighlighter>(jsonFrom(freehand).dump()).textOnly);
}

TEST(ItemHighlighterTest, RefusesBothOrNeitherShapeAndTextOnlyOnAPath) {
    const std::string exactlyOne = "$: a highlighter takes exactly one of 'rect' or 'points'";
    const struct {
        const char* json;
        std::string failure;
    } cases[] = {
        {R"({"rect": [0, 0, 1, 1], "points": [[0, 0]]})", exactlyOne},
        {R"({"rect": [0, 0, 1, 1], "points": null})", exactlyOne},
        {R"({"textOnly": true})", exactlyOne},
        {R"({"points": [[0, 0]], "textOnly": true})",
         "$.textOnly: 'textOnly' works on a highlighter 'rect', not on freehand 'points'"},
        {R"({"rect": null})", "$.rect: must not be null"},
        {R"({"points": [[0, 0], [1]]})", "$.points[1]: a point is [x, y] (2 numbers), got 1"},
        {R"({"points": {"x": 1, "y": 2}})", "(type) $.points: must be an array"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        EXPECT_EQ(markupFailure<ItemHighlighter>(c.json), c.failure);
    }
}

// Shapes compare by case and value.
struct ItemHighlighterSamples {
    using Value = ItemHighlighter;
    static std::vector<ItemHighlighter> distinct() {
        return {ItemHighlighter{Region::rect(0, 0, 1, 1)},
                ItemHighlighter{std::vector<PixelPoint>{{0, 0}, {1, 1}}},
                ItemHighlighter{std::vector<PixelPoint>{{0, 0}}}};
    }
};
INSTANTIATE_TYPED_TEST_SUITE_P(ItemHighlighter, ValueSemanticsTest, ItemHighlighterSamples);

TEST(ItemHighlighterTest, KnowsItsKeys) {
    EXPECT_EQ(ItemHighlighter::fieldNames(), (FieldNames{"rect", "points", "textOnly"}));
}

} // namespace
} // namespace vorn
