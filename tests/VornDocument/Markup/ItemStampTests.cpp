#include "VornDocument/Markup/ItemStamp.hpp"

#include "Support/ValueSemantics.hpp"
#include "VornDocument/Markup/MarkupCoding.hpp"
#include "VornDocument/Markup/Style.hpp"

#include <gtest/gtest.h>

namespace vorn {
namespace {

TEST(ItemStampTest, ReadsASymbolAndAPlacementAndWritesTheSameKeys) {
    const struct {
        const char* json;
        bool lenient;
        ItemStamp stamp;
        const char* written;
    } cases[] = {
        {R"({"type": "stamp", "stamp": "checkmark", "at": [100, 80]})",
         false,
         {ItemStampName::checkmark, Position(PixelPoint{100, 80})},
         R"({"stamp": "checkmark", "at": [100, 80]})"},
        {R"({"emoji": " 🎉 ", "rect": [0, 0, 40, 20], "size": 40, "rotation": 0})",
         false,
         {ItemStamp::Emoji{" 🎉 "}, Region::rect(0, 0, 40, 20), 40},
         R"({"emoji": " 🎉 ", "rect": [0, 0, 40, 20], "size": 40})"},
        {R"({"stamp": "Thumbs Up", "at": [1, 1], "size": null, "rotation": 15})",
         true,
         {ItemStampName::thumbsUp, Position(PixelPoint{1, 1}), std::nullopt, 15},
         R"({"stamp": "thumbs-up", "at": [1, 1], "rotation": 15})"},
        {R"({"stamp": "warning", "at": [1, 1], "size": 0})",
         false,
         {ItemStampName::warning, Position(PixelPoint{1, 1}), 0},
         R"({"stamp": "warning", "at": [1, 1], "size": 0})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        const auto stamp = decodeMarkup<ItemStamp>(c.json, c.lenient);
        EXPECT_EQ(stamp, c.stamp);
        expectWrites(stamp, c.written);
        EXPECT_EQ(decodeMarkup<ItemStamp>(jsonFrom(stamp).dump()), stamp);
    }
}

TEST(ItemStampTest, RefusesAmbiguousOrMissingSymbolsBeforePlacements) {
    const std::string symbol =
        "$: a stamp takes exactly one of 'stamp' (one of checkmark, cross, question, "
        "exclamation, star, heart, thumbs-up, thumbs-down, warning, info, pointer) or 'emoji'";
    const std::string placement =
        "$: a stamp takes exactly one of 'at' (its center, with an optional 'size') or 'rect'";
    const struct {
        const char* json;
        std::string failure;
    } cases[] = {
        {R"({"stamp": "star", "emoji": "⭐", "at": [1, 1], "rect": [0, 0, 1, 1]})", symbol},
        {R"({"at": [1, 1]})", symbol},
        {R"({"stamp": "star"})", placement},
        {R"({"emoji": "⭐", "at": null, "rect": [0, 0, 1, 1]})", placement},
        {R"({"stamp": null, "at": [1, 1]})", "$.stamp: must not be null"},
        {R"({"emoji": 1, "at": [1, 1]})", "(type) $.emoji: must be a string"},
        {R"({"stamp": "tick", "at": [1, 1]})",
         "$.stamp: \"tick\" is not a valid stamp name; use one of \"checkmark\", \"cross\", "
         "\"question\", \"exclamation\", \"star\", \"heart\", \"thumbs-up\", \"thumbs-down\", "
         "\"warning\", \"info\", \"pointer\""},
        {R"({"stamp": "star", "at": [1, 1], "size": "big"})", "(type) $.size: must be a number"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        EXPECT_EQ(markupFailure<ItemStamp>(c.json), c.failure);
    }
}

TEST(ItemStampTest, TintsLibrarySymbolsButNeverEmoji) {
    const ItemStamp heart{ItemStampName::heart, Position(PixelPoint{0, 0})};
    const ItemStamp emoji{ItemStamp::Emoji{"❤️"}, Position(PixelPoint{0, 0})};
    Style colored;
    colored.color = RGBAColors::black;
    EXPECT_EQ(heart.tint(std::nullopt), RGBAColor(0xFF, 0x2D, 0x55, 0xFF));
    EXPECT_EQ(heart.tint(Style{}), RGBAColor(0xFF, 0x2D, 0x55, 0xFF));
    EXPECT_EQ(heart.tint(colored), RGBAColors::black);
    EXPECT_EQ(emoji.tint(colored), std::nullopt);
    EXPECT_EQ(ItemStamp::defaultSizePoints, 48);
}

struct ItemStampSamples {
    using Value = ItemStamp;
    static std::vector<ItemStamp> distinct() {
        return {ItemStamp{ItemStampName::star, Position(PixelPoint{0, 0})},
                ItemStamp{ItemStampName::star, Region::rect(0, 0, 1, 1)},
                ItemStamp{ItemStamp::Emoji{"star"}, Position(PixelPoint{0, 0})}};
    }
};
INSTANTIATE_TYPED_TEST_SUITE_P(ItemStamp, ValueSemanticsTest, ItemStampSamples);

TEST(ItemStampTest, KnowsItsKeys) {
    EXPECT_EQ(ItemStamp::fieldNames(),
              (FieldNames{"stamp", "emoji", "at", "rect", "size", "rotation"}));
}

} // namespace
} // namespace vorn
