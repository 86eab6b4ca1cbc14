#include "VornDocument/Markup/ItemFill.hpp"

#include "VornDocument/Markup/MarkupCoding.hpp"

#include <gtest/gtest.h>

namespace vorn {
namespace {

TEST(ItemFillTest, ReadsDefaultsAndWritesOnlyWhatDiffersFromThem) {
    const struct {
        const char* json;
        const char* written;
    } cases[] = {
        {R"({"at": [4, 4]})", R"({"at": [4, 4]})"},
        {R"({"at": [4, 4], "tolerance": null, "contiguous": true})", R"({"at": [4, 4]})"},
        {R"({"at": [4, 4], "tolerance": 0.5, "contiguous": false})",
         R"({"at": [4, 4], "tolerance": 0.5, "contiguous": false})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        const auto fill = decodeMarkup<ItemFill>(c.json);
        expectWrites(fill, c.written);
        EXPECT_EQ(decodeMarkup<ItemFill>(jsonFrom(fill).dump()), fill);
    }
    const auto plain = decodeMarkup<ItemFill>(R"({"at": [4, 4]})");
    EXPECT_EQ(plain.tolerance, ItemFill::defaultTolerance);
    EXPECT_TRUE(plain.contiguous);
}

TEST(ItemFillTest, TakesPercentagesOnlyInLenientReading) {
    const struct {
        double given;
        double lenient;
    } cases[] = {
        {15, 0.15}, {100, 1}, {1.5, 0.015}, {1, 1}, {0.5, 0.5}, {100.5, 100.5}, {-3, -3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.given);
        const auto json = nlohmann::ordered_json{{"at", {0, 0}}, {"tolerance", c.given}}.dump();
        EXPECT_EQ(decodeMarkup<ItemFill>(json, true).tolerance, c.lenient);
        EXPECT_EQ(decodeMarkup<ItemFill>(json, false).tolerance, c.given);
    }
    // A percentage that lands on the default is not written at all.
    expectWrites(decodeMarkup<ItemFill>(R"({"at": [0, 0], "tolerance": 15})", true),
                 R"({"at": [0, 0]})");
}

TEST(ItemFillTest, ReadsTheToleranceBeforeTheSeed) {
    const struct {
        const char* json;
        bool lenient;
        const char* failure;
    } cases[] = {
        {R"({"tolerance": "15"})", true, "(type) $.tolerance: must be a number"},
        {R"({"at": [0, 0], "tolerance": "15"})", false, "(type) $.tolerance: must be a number"},
        {R"({"tolerance": 0.2})", false, "$.at: is missing"},
        {R"({"at": [0, 0], "contiguous": "no"})", false, "(type) $.contiguous: must be a boolean"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        EXPECT_EQ(markupFailure<ItemFill>(c.json, c.lenient), c.failure);
    }
    EXPECT_EQ(ItemFill::fieldNames(), (FieldNames{"at", "tolerance", "contiguous"}));
}

} // namespace
} // namespace vorn
