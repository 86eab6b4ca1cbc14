#include "VornDocument/Markup/ItemCallout.hpp"

#include "Support/ValueSemantics.hpp"
#include "VornDocument/Markup/MarkupCoding.hpp"

#include <gtest/gtest.h>

namespace vorn {
namespace {

using TailShape = ItemCallout::TailShape;

TEST(ItemCalloutTest, AlwaysWritesTheTailAndOtherKeysOnlyWhenSet) {
    const struct {
        const char* json;
        bool lenient;
        const char* written;
    } cases[] = {
        {R"({"at": [1, 2], "text": "Hi", "tail": [1, 2], "tailShape": "auto"})", false,
         R"({"at": [1, 2], "text": "Hi", "tail": [1, 2]})"},
        {R"({"at": [1, 2], "text": "Hi", "tail": [9, 9], "tailShape": "line", "maxWidth": 80,
             "rotation": 4})",
         false,
         R"({"at": [1, 2], "text": "Hi", "tail": [9, 9], "tailShape": "line", "maxWidth": 80,
             "rotation": 4})"},
        // Without a tail, lenient input gets one at the bubble: nothing is drawn.
        {R"({"at": [1, 2], "text": "Hi"})", true,
         R"({"at": [1, 2], "text": "Hi", "tail": [1, 2]})"},
        {R"({"at": [1, 2], "text": "Hi", "tail": null})", true,
         R"({"at": [1, 2], "text": "Hi", "tail": [1, 2]})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        const auto callout = decodeMarkup<ItemCallout>(c.json, c.lenient);
        expectWrites(callout, c.written);
        for (const bool lenient : {false, true})
            EXPECT_EQ(decodeMarkup<ItemCallout>(jsonFrom(callout).dump(), lenient), callout);
    }
}

TEST(ItemCalloutTest, ReadsTailShapesExactlyOrLenientlyByTheirSpellings) {
    const struct {
        const char* shape;
        std::optional<TailShape> lenient;
    } cases[] = {
        {"Speech", TailShape::wedge},     {"Leader Line", TailShape::line},
        {"leader_line", TailShape::line}, {"Automatic", TailShape::automatic},
        {"Speech Bubble", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shape);
        const auto json = nlohmann::ordered_json{
            {"at", {0, 0}},
            {"text", ""},
            {"tail", {1, 1}},
            {"tailShape",
             c.shape}}.dump();
        const std::string refusal =
            "$.tailShape: \"" + std::string(c.shape) +
            R"(" is not a valid tail shape; use one of "auto", "wedge", "line")";
        EXPECT_EQ(markupFailure<ItemCallout>(json, false), refusal);
        if (c.lenient) {
            EXPECT_EQ(decodeMarkup<ItemCallout>(json, true).tailShape, *c.lenient);
        } else {
            EXPECT_EQ(markupFailure<ItemCallout>(json, true), refusal);
        }
    }
}

TEST(ItemCalloutTest, StrictReadingNeedsATailBeforeTheText) {
    const struct {
        const char* json;
        bool lenient;
        const char* failure;
    } cases[] = {
        {R"({"at": [1, 2]})", false, "$.tail: is missing"},
        {R"({"at": [1, 2]})", true, "$.text: is missing"},
        {R"({"at": [1, 2], "text": "x", "tail": "left"})", true,
         "(type) $.tail: must be an object"},
        {R"({"text": "x", "tail": [1, 1]})", false, "$.at: is missing"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        EXPECT_EQ(markupFailure<ItemCallout>(c.json, c.lenient), c.failure);
    }
}

struct ItemCalloutSamples {
    using Value = ItemCallout;
    static std::vector<ItemCallout> distinct() {
        const ItemCallout callout{PixelPoint{0, 0}, "Hi", PixelPoint{5, 5}};
        auto wedge = callout;
        wedge.tailShape = TailShape::wedge;
        return {callout, wedge};
    }
};
INSTANTIATE_TYPED_TEST_SUITE_P(ItemCallout, ValueSemanticsTest, ItemCalloutSamples);

TEST(ItemCalloutTest, ReadsTailShapesByTheirExactRawValue) {
    EXPECT_EQ(rawValue(TailShape::automatic), "auto");
    EXPECT_EQ(tailShapeFromRawValue("auto"), TailShape::automatic);
    EXPECT_EQ(tailShapeFromRawValue("Auto"), std::nullopt);
}

} // namespace
} // namespace vorn
