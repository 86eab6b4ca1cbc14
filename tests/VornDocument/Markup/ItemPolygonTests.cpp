#include "VornDocument/Markup/ItemPolygon.hpp"

#include "Support/ValueSemantics.hpp"
#include "VornDocument/Markup/MarkupCoding.hpp"

#include <gtest/gtest.h>

namespace vorn {
namespace {

ItemPolygon freePolygon(std::vector<PixelPoint> points, double rotation = 0) {
    return ItemPolygon(ItemPolygon::Vertices{std::move(points)}, rotation);
}

TEST(ItemPolygonTest, ReadsBothFormsAndWritesTheCanonicalOne) {
    const struct {
        const char* json;
        ItemPolygon polygon;
        const char* written;
    } cases[] = {
        {R"({"type": "polygon", "rect": [0, 0, 30, 30]})",
         {Region::rect(0, 0, 30, 30), 3, 0},
         R"({"rect": [0, 0, 30, 30]})"},
        {R"({"rect": [0, 0, 30, 30], "sides": 3, "rotation": 0})",
         {Region::rect(0, 0, 30, 30), 3, 0},
         R"({"rect": [0, 0, 30, 30]})"},
        {R"({"rect": {"anchor": {"ocr": "Go"}}, "sides": 6, "rotation": 15})",
         {Region::anchored(VornAnchor::ocr("Go")), 6, 15},
         R"({"rect": {"anchor": {"ocr": "Go"}}, "sides": 6, "rotation": 15})"},
        {R"({"points": [[0, 0], [10, 0], {"x": 5, "y": 8}]})",
         freePolygon({{0, 0}, {10, 0}, {5, 8}}), R"({"points": [[0, 0], [10, 0], [5, 8]]})"},
        // Too few points are the validation's to report, not the reader's.
        {R"({"points": [[0, 0], [10, 0]]})", freePolygon({{0, 0}, {10, 0}}),
         R"({"points": [[0, 0], [10, 0]]})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        const auto polygon = decodeMarkup<ItemPolygon>(c.json);
        EXPECT_EQ(polygon, c.polygon);
        expectWrites(polygon, c.written);
        EXPECT_EQ(decodeMarkup<ItemPolygon>(jsonFrom(polygon).dump()), polygon);
    }
}

TEST(ItemPolygonTest, RefusesAmbiguousOrMixedForms) {
    const std::string exactlyOne = "$: a polygon takes exactly one of 'rect' (a regular polygon "
                                   "with 'sides', default 3) or 'points' (its vertices)";
    const std::string rectOnly = "$: 'sides' and 'rotation' go with a polygon's 'rect'; a polygon "
                                 "with 'points' is drawn through them as given";
    const struct {
        const char* json;
        std::string failure;
    } cases[] = {
        {R"({"rect": [0, 0, 1, 1], "points": [[0, 0], [1, 0], [0, 1]]})", exactlyOne},
        {R"({"sides": 4})", exactlyOne},
        {R"({"rect": [0, 0, 1, 1], "points": null})", exactlyOne},
        {R"({"points": [[0, 0], [1, 0], [0, 1]], "rotation": 0})", rectOnly},
        {R"({"points": [[0, 0], [1, 0], [0, 1]], "sides": 3})", rectOnly},
        {R"({"points": [[0, 0], [1, 0, 2]]})", "$.points[1]: a point is [x, y] (2 numbers), got 3"},
        {R"({"points": {"x": 1, "y": 2}})", "(type) $.points: must be an array"},
        {R"({"rect": [0, 0, 1, 1], "sides": "six"})", "(type) $.sides: must be a whole number"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        EXPECT_EQ(markupFailure<ItemPolygon>(c.json), c.failure);
    }
}

TEST(ItemPolygonTest, AFreePolygonDropsItsRotation) {
    const auto turned = freePolygon({{0, 0}, {10, 0}, {5, 8}}, 30);
    expectWrites(turned, R"({"points": [[0, 0], [10, 0], [5, 8]]})");
    const auto readBack = decodeMarkup<ItemPolygon>(jsonFrom(turned).dump());
    EXPECT_EQ(readBack.rotation, 0);
    EXPECT_EQ(readBack, freePolygon({{0, 0}, {10, 0}, {5, 8}}));
}

TEST(ItemPolygonTest, KnowsItsKeys) {
    EXPECT_EQ(ItemPolygon::fieldNames(), (FieldNames{"rect", "sides", "points", "rotation"}));
    EXPECT_EQ(ItemPolygon::maximumSides, 100);
}

struct ItemPolygonSamples {
    using Value = ItemPolygon;
    static std::vector<ItemPolygon> distinct() {
        return {{Region::rect(0, 0, 1, 1), 3, 0},
                {Region::rect(0, 0, 1, 1), 3, 10},
                freePolygon({{0, 0}, {1, 1}, {2, 0}})};
    }
};
INSTANTIATE_TYPED_TEST_SUITE_P(ItemPolygon, ValueSemanticsTest, ItemPolygonSamples);

} // namespace
} // namespace vorn
