#include "VornDocument/Markup/ItemBlur.hpp"

#include "Support/ValueSemantics.hpp"
#include "VornDocument/Markup/MarkupCoding.hpp"

#include <gtest/gtest.h>

namespace vorn {
namespace {

TEST(ItemBlurTest, ReadsDefaultsAndWritesOnlyWhatDiffersFromThem) {
    const struct {
        const char* json;
        ItemBlur blur;
        const char* written;
    } cases[] = {
        {R"({"rect": [0, 0, 5, 5]})", {Region::rect(0, 0, 5, 5)}, R"({"rect": [0, 0, 5, 5]})"},
        {R"({"rect": [0, 0, 5, 5], "radius": 12, "blurType": "smooth", "textOnly": false,
             "rotation": 0})",
         {Region::rect(0, 0, 5, 5)},
         R"({"rect": [0, 0, 5, 5]})"},
        {R"({"rect": [0, 0, 5, 5], "blurType": null})",
         {Region::rect(0, 0, 5, 5)},
         R"({"rect": [0, 0, 5, 5]})"},
        {R"({"rect": [0, 0, 5, 5], "radius": 3, "rotation": 9, "blurType": "secure",
             "textOnly": true})",
         {Region::rect(0, 0, 5, 5), 3, 9, ItemBlurType::secure, true},
         R"({"rect": [0, 0, 5, 5], "radius": 3, "rotation": 9, "blurType": "secure",
             "textOnly": true})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        const auto blur = decodeMarkup<ItemBlur>(c.json);
        EXPECT_EQ(blur, c.blur);
        expectWrites(blur, c.written);
    }
}

TEST(ItemBlurTest, AcceptsLooseBlurTypesOnlyInLenientReading) {
    const struct {
        const char* type;
        std::optional<ItemBlurType> lenient;
    } cases[] = {
        {"Secure", ItemBlurType::secure},    {"  private\t", ItemBlurType::secure},
        {"PIXELATED", ItemBlurType::secure}, {"gaussian", ItemBlurType::smooth},
        {"Default", ItemBlurType::smooth},   {"pixelate", std::nullopt},
        {"secure\n", std::nullopt},          {"very-strong", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        EXPECT_EQ(blurTypeFromLenientText(c.type), c.lenient);
        // Without a rect: the blur type is read first.
        const auto json = nlohmann::ordered_json{{"blurType", c.type}}.dump();
        EXPECT_EQ(markupFailure<ItemBlur>(json, false),
                  "$.blurType: has an unknown value \"" + std::string(c.type) + "\"");
        if (c.lenient) {
            EXPECT_EQ(markupFailure<ItemBlur>(json, true), "$.rect: is missing");
        } else {
            EXPECT_EQ(markupFailure<ItemBlur>(json, true),
                      "$.blurType: unknown blurType '" + std::string(c.type) +
                          "'; use 'secure' (can't be undone) or 'smooth' (for looks)");
        }
    }
    EXPECT_EQ(
        decodeMarkup<ItemBlur>(R"({"rect": [0, 0, 1, 1], "blurType": "Private"})", true).blurType,
        ItemBlurType::secure);
}

TEST(ItemBlurTest, RefusesMistypedValues) {
    const struct {
        const char* json;
        bool lenient;
        const char* failure;
    } cases[] = {
        {R"({"rect": [0, 0, 1, 1], "blurType": 3})", true, "(type) $.blurType: must be a string"},
        {R"({"rect": [0, 0, 1, 1], "blurType": 3})", false, "(type) $.blurType: must be a string"},
        {R"({"rect": [0, 0, 1, 1], "radius": "big"})", false, "(type) $.radius: must be a number"},
        {R"({"rect": [0, 0, 1, 1], "textOnly": 1})", false, "(type) $.textOnly: must be a boolean"},
        {R"({"radius": 4})", false, "$.rect: is missing"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        EXPECT_EQ(markupFailure<ItemBlur>(c.json, c.lenient), c.failure);
    }
}

struct ItemBlurSamples {
    using Value = ItemBlur;
    static std::vector<ItemBlur> distinct() {
        const ItemBlur smooth{Region::rect(0, 0, 1, 1)};
        auto secure = smooth;
        secure.blurType = ItemBlurType::secure;
        return {smooth, secure};
    }
};
INSTANTIATE_TYPED_TEST_SUITE_P(ItemBlur, ValueSemanticsTest, ItemBlurSamples);

TEST(ItemBlurTest, KnowsItsKeysAndBlurTypes) {
    EXPECT_EQ(ItemBlur::fieldNames(),
              (FieldNames{"rect", "radius", "rotation", "blurType", "textOnly"}));
    EXPECT_EQ(blurTypeFromRawValue("Secure"), std::nullopt);
    EXPECT_EQ(rawValue(ItemBlurType::secure), "secure");
}

} // namespace
} // namespace vorn
