#include "VornDocument/Markup/ItemStampName.hpp"

#include "VornDocument/Markup/MarkupCoding.hpp"

#include <gtest/gtest.h>

namespace vorn {
namespace {

TEST(ItemStampNameTest, FindsNamesByRawValueSpellingOrAlias) {
    const struct {
        const char* text;
        std::optional<ItemStampName> name;
    } cases[] = {
        {"thumbs-down", ItemStampName::thumbsDown},
        {"thumbsDown", ItemStampName::thumbsDown},
        {"THUMBS_DOWN", ItemStampName::thumbsDown},
        {"Thumbs Up", ItemStampName::thumbsUp},
        {"tick", ItemStampName::checkmark},
        {"+1", ItemStampName::thumbsUp},
        {"-1", ItemStampName::thumbsDown},
        {" -1 ", ItemStampName::thumbsDown},
        {"?", ItemStampName::question},
        {"mouse-pointer", ItemStampName::pointer},
        {"Mouse Pointer", ItemStampName::pointer},
        {"XMark", ItemStampName::cross},
        {"banana", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(stampNamed(c.text), c.name);
    }
}

TEST(ItemStampNameTest, ReadsExactNamesStrictlyAndAliasesOnlyLeniently) {
    const std::string names =
        R"("checkmark", "cross", "question", "exclamation", "star", )"
        R"("heart", "thumbs-up", "thumbs-down", "warning", "info", "pointer")";
    EXPECT_EQ(decodeMarkup<ItemStampName>(R"("thumbs-up")"), ItemStampName::thumbsUp);
    for (const char* text : {"Thumbs Up", "tick", "-1"}) {
        SCOPED_TRACE(text);
        const auto json = nlohmann::ordered_json(text).dump();
        EXPECT_EQ(markupFailure<ItemStampName>(json, false),
                  "$: \"" + std::string(text) + "\" is not a valid stamp name; use one of " +
                      names);
        EXPECT_EQ(decodeMarkup<ItemStampName>(json, true), stampNamed(text));
    }
    EXPECT_EQ(markupFailure<ItemStampName>(R"("banana")", true),
              R"($: "banana" is not a valid stamp name; use one of )" + names);
    EXPECT_EQ(jsonFrom(ItemStampName::thumbsDown), "thumbs-down");
}

TEST(ItemStampNameTest, KnowsItsAliasesAndNaturalColours) {
    const auto& synonyms = stampNameSynonyms();
    EXPECT_EQ(synonyms.size(), 53u);
    for (const auto& [alias, name] : synonyms)
        if (alias != "-1") {
            EXPECT_EQ(LenientText::normalize(alias), alias);
        }
    EXPECT_EQ(naturalColor(ItemStampName::heart).hex(), "#FF2D55FF");
    EXPECT_EQ(naturalColor(ItemStampName::pointer).hex(), "#1C1C1EFF");
    for (const auto name : allItemStampNames) EXPECT_EQ(naturalColor(name).alpha, 255);
}

} // namespace
} // namespace vorn
