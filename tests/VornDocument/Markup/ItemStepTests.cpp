#include "VornDocument/Markup/ItemStep.hpp"

#include "Support/ValueSemantics.hpp"
#include "VornDocument/Markup/MarkupCoding.hpp"

#include <gtest/gtest.h>

namespace vorn {
namespace {

TEST(ItemStepTest, IsAutomaticExactlyWhenNumberedByNoOneAndWritesBothFactsBack) {
    const struct {
        const char* json;
        std::int64_t number;
        bool isAuto;
        const char* written;
    } cases[] = {
        {R"({"at": [1, 2]})", 0, true, R"({"at": [1, 2], "number": 0, "auto": true})"},
        {R"({"at": [1, 2], "number": null})", 0, true,
         R"({"at": [1, 2], "number": 0, "auto": true})"},
        {R"({"at": [1, 2], "number": 4})", 4, false, R"({"at": [1, 2], "number": 4})"},
        {R"({"at": [1, 2], "number": 4, "auto": true})", 4, true,
         R"({"at": [1, 2], "number": 4, "auto": true})"},
        {R"({"at": [1, 2], "auto": false})", 0, false, R"({"at": [1, 2], "number": 0})"},
        {R"({"at": [1, 2], "number": -3, "target": [5, 5], "rotation": -0.0})", -3, false,
         R"({"at": [1, 2], "number": -3, "target": [5, 5]})"},
        {R"({"at": [1, 2], "number": 1, "rotation": 30})", 1, false,
         R"({"at": [1, 2], "number": 1, "rotation": 30})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        const auto step = decodeMarkup<ItemStep>(c.json);
        EXPECT_EQ(step.number, c.number);
        EXPECT_EQ(step.isAutoNumbered, c.isAuto);
        expectWrites(step, c.written);
        EXPECT_EQ(decodeMarkup<ItemStep>(jsonFrom(step).dump()), step);
    }
}

TEST(ItemStepTest, RefusesFractionsTextsAndAMissingCentre) {
    const struct {
        const char* json;
        const char* failure;
    } cases[] = {
        {R"({"at": [1, 2], "number": 2.5})", "$.number: must be a whole number"},
        {R"({"number": 2.5})", "$.number: must be a whole number"},
        {R"({"number": 2})", "$.at: is missing"},
        {R"({"at": [1, 2], "auto": "yes"})", "(type) $.auto: must be a boolean"},
        {R"({"at": [1, 2], "target": [1]})", "$.target: a point is [x, y] (2 numbers), got 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        EXPECT_EQ(markupFailure<ItemStep>(c.json), c.failure);
    }
}

struct ItemStepSamples {
    using Value = ItemStep;
    static std::vector<ItemStep> distinct() {
        const ItemStep step{PixelPoint{0, 0}, 1, false};
        auto automatic = step;
        automatic.isAutoNumbered = true;
        return {step, automatic};
    }
};
INSTANTIATE_TYPED_TEST_SUITE_P(ItemStep, ValueSemanticsTest, ItemStepSamples);

TEST(ItemStepTest, KnowsItsKeys) {
    EXPECT_EQ(ItemStep::fieldNames(), (FieldNames{"at", "number", "auto", "target", "rotation"}));
}

} // namespace
} // namespace vorn
