#include "VornDocument/Markup/ItemSpotlight.hpp"

#include "VornDocument/Markup/MarkupCoding.hpp"

#include <gtest/gtest.h>

namespace vorn {
namespace {

using Shape = ItemSpotlight::Shape;

TEST(ItemSpotlightTest, WritesOnlyWhatDiffersFromTheDefaults) {
    const struct {
        const char* json;
        const char* written;
    } cases[] = {
        {R"({"rect": [0, 0, 5, 5], "shape": "rect", "dim": 0.6})", R"({"rect": [0, 0, 5, 5]})"},
        {R"({"rect": [0, 0, 5, 5], "shape": "ellipse", "dim": 0.8, "textOnly": true})",
         R"({"rect": [0, 0, 5, 5], "shape": "ellipse", "dim": 0.8, "textOnly": true})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        const auto spotlight = decodeMarkup<ItemSpotlight>(c.json);
        expectWrites(spotlight, c.written);
        EXPECT_EQ(decodeMarkup<ItemSpotlight>(jsonFrom(spotlight).dump()), spotlight);
    }
    const auto plain = decodeMarkup<ItemSpotlight>(R"({"rect": [0, 0, 5, 5]})");
    EXPECT_EQ(plain.shape, Shape::rect);
    EXPECT_EQ(plain.dim, 0.6);
    EXPECT_FALSE(plain.textOnly);
}

TEST(ItemSpotlightTest, ReadsShapesExactlyOrLenientlyByTheirSpellings) {
    const struct {
        const char* shape;
        std::optional<Shape> lenient;
    } cases[] = {
        {"Ellipse", Shape::ellipse},  {"circle", Shape::ellipse},    {"Oval", Shape::ellipse},
        {"round", Shape::ellipse},    {"Rounded Rect", Shape::rect}, {"rounded_rect", Shape::rect},
        {"roundedRect", Shape::rect}, {"box", Shape::rect},          {"RECTANGLE", Shape::rect},
        {"diamond", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shape);
        const auto json = nlohmann::ordered_json{{"rect", {0, 0, 1, 1}}, {"shape", c.shape}}.dump();
        const std::string refusal =
            "$.shape: \"" + std::string(c.shape) +
            R"(" is not a valid spotlight shape; use one of "rect", "ellipse")";
        EXPECT_EQ(markupFailure<ItemSpotlight>(json, false), refusal);
        if (c.lenient) {
            EXPECT_EQ(decodeMarkup<ItemSpotlight>(json, true).shape, *c.lenient);
        } else {
            EXPECT_EQ(markupFailure<ItemSpotlight>(json, true), refusal);
        }
    }
    EXPECT_EQ(markupFailure<ItemSpotlight>(R"({"rect": [0, 0, 1, 1], "shape": 1})", true),
              "(type) $.shape: must be a string");
    EXPECT_EQ(ItemSpotlight::fieldNames(), (FieldNames{"rect", "shape", "dim", "textOnly"}));
}

} // namespace
} // namespace vorn
