#include "VornDocument/Markup/ItemArrow.hpp"

#include "Support/ValueSemantics.hpp"
#include "VornDocument/Markup/MarkupCoding.hpp"

#include <gtest/gtest.h>

namespace vorn {
namespace {

const Position origin = PixelPoint{0, 0};
const Position end = PixelPoint{10, 0};

TEST(ItemArrowTest, DerivesThePathFromTheControlPointAndWritesOnlyWhatDiffers) {
    using Path = ItemArrow::Path;
    const struct {
        const char* json;
        Path path;
        bool hasControl;
        const char* written;
    } cases[] = {
        {R"({"from": [0, 0], "to": [10, 0]})", Path::straight, false,
         R"({"from": [0, 0], "to": [10, 0]})"},
        {R"({"from": [0, 0], "to": [10, 0], "control": [5, 5]})", Path::curved, true,
         R"({"from": [0, 0], "to": [10, 0], "control": [5, 5]})"},
        {R"({"from": [0, 0], "to": [10, 0], "control": [5, 5], "path": "straight"})",
         Path::straight, true,
         R"({"from": [0, 0], "to": [10, 0], "control": [5, 5], "path": "straight"})"},
        {R"({"from": [0, 0], "to": [10, 0], "path": "curved"})", Path::curved, false,
         R"({"from": [0, 0], "to": [10, 0], "path": "curved"})"},
        {R"({"from": [0, 0], "to": [10, 0], "path": null, "control": null, "rotation": null,
             "startHead": "none", "endHead": "filled"})",
         Path::straight, false, R"({"from": [0, 0], "to": [10, 0]})"},
        {R"({"from": [0, 0], "to": [10, 0], "startHead": "open", "endHead": "none",
             "rotation": -0.0})",
         Path::straight, false,
         R"({"from": [0, 0], "to": [10, 0], "startHead": "open", "endHead": "none"})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        const auto arrow = decodeMarkup<ItemArrow>(c.json);
        EXPECT_EQ(arrow.path, c.path);
        EXPECT_EQ(arrow.control.has_value(), c.hasControl);
        expectWrites(arrow, c.written);
        EXPECT_EQ(decodeMarkup<ItemArrow>(jsonFrom(arrow).dump()), arrow);
    }
}

TEST(ItemArrowTest, NewArrowsAreStraightWithAFilledEndHead) {
    const ItemArrow arrow(origin, end);
    EXPECT_EQ(arrow.path, ItemArrow::Path::straight);
    EXPECT_EQ(arrow.startHead, ItemArrowHead::none);
    EXPECT_EQ(arrow.endHead, ItemArrowHead::filled);
    EXPECT_EQ(arrow.rotation, 0);
    EXPECT_EQ(ItemArrow(origin, end, std::nullopt, Position(PixelPoint{5, 5})).path,
              ItemArrow::Path::curved);
}

TEST(ItemArrowTest, ReadsHeadsAndPathsExactlyOrLenientlyByTheirSpellings) {
    const struct {
        const char* json;
        bool lenient;
        ItemArrowHead endHead;
        ItemArrow::Path path;
    } cases[] = {
        {R"({"endHead": "Filled"})", true, ItemArrowHead::filled, ItemArrow::Path::straight},
        {R"({"endHead": "Arrow"})", true, ItemArrowHead::filled, ItemArrow::Path::straight},
        {R"({"endHead": "Solid"})", true, ItemArrowHead::filled, ItemArrow::Path::straight},
        {R"({"endHead": "default"})", true, ItemArrowHead::filled, ItemArrow::Path::straight},
        {R"({"endHead": "off"})", true, ItemArrowHead::none, ItemArrow::Path::straight},
        {R"({"endHead": "false"})", true, ItemArrowHead::none, ItemArrow::Path::straight},
        {R"({"endHead": "T"})", true, ItemArrowHead::bar, ItemArrow::Path::straight},
        {R"({"path": "Bezier"})", true, ItemArrowHead::filled, ItemArrow::Path::curved},
        {R"({"path": "straight line"})", true, ItemArrowHead::filled, ItemArrow::Path::straight},
        {R"({"path": "straight_line", "control": [1, 1]})", true, ItemArrowHead::filled,
         ItemArrow::Path::straight},
        {R"({"path": "straightLine", "control": [1, 1]})", true, ItemArrowHead::filled,
         ItemArrow::Path::straight},
        {R"({"endHead": "dot"})", false, ItemArrowHead::dot, ItemArrow::Path::straight},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        auto object = nlohmann::ordered_json::parse(c.json);
        object["from"] = {0, 0};
        object["to"] = {1, 1};
        const auto arrow = decodeMarkup<ItemArrow>(object.dump(), c.lenient);
        EXPECT_EQ(arrow.endHead, c.endHead);
        EXPECT_EQ(arrow.path, c.path);
    }
}

TEST(ItemArrowTest, RefusesMissingMistypedAndUnknownValues) {
    const std::string heads = R"(use one of "none", "open", "filled", "dot", "bar")";
    const struct {
        const char* json;
        bool lenient;
        std::string failure;
    } cases[] = {
        {R"({"to": [1, 1]})", false, "$.from: is missing"},
        {R"({"from": [0, 0], "to": null})", false, "$.to: must not be null"},
        {R"({"from": [0, 0], "to": [1, 1], "endHead": "Filled"})", false,
         R"($.endHead: "Filled" is not a valid arrow head; )" + heads},
        {R"({"from": [0, 0], "to": [1, 1], "startHead": "wavy"})", true,
         R"($.startHead: "wavy" is not a valid arrow head; )" + heads},
        {R"({"from": [0, 0], "to": [1, 1], "path": "zigzag"})", true,
         R"($.path: "zigzag" is not a valid arrow path; use one of "straight", "curved")"},
        {R"({"from": [0, 0], "to": [1, 1], "endHead": 3})", true,
         "(type) $.endHead: must be a string"},
        {R"({"from": [0, 0], "to": [1, 1], "rotation": "90"})", false,
         "(type) $.rotation: must be a number"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        EXPECT_EQ(markupFailure<ItemArrow>(c.json, c.lenient), c.failure);
    }
}

struct ItemArrowSamples {
    using Value = ItemArrow;
    static std::vector<ItemArrow> distinct() {
        const ItemArrow arrow(origin, end);
        auto curved = arrow;
        curved.path = ItemArrow::Path::curved;
        auto headed = arrow;
        headed.startHead = ItemArrowHead::dot;
        return {arrow, curved, headed};
    }
};
INSTANTIATE_TYPED_TEST_SUITE_P(ItemArrow, ValueSemanticsTest, ItemArrowSamples);

TEST(ItemArrowTest, KnowsItsKeys) {
    EXPECT_EQ(ItemArrow::fieldNames(),
              (FieldNames{"from", "to", "path", "control", "startHead", "endHead", "rotation"}));
}

} // namespace
} // namespace vorn
