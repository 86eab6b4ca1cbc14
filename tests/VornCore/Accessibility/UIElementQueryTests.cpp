#include "VornCore/Accessibility/UIElementQuery.hpp"

#include "VornCore/Accessibility/UINode.hpp"
#include "VornCore/DecodeFailure.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace vorn {
namespace {

UINode node(std::string role) { return {.role = std::move(role)}; }

TEST(UIElementQueryTest, MatchesNodesByItsRules) {
    const auto button = node("AXButton");
    const auto groupActingAsButton = UINode{.role = "AXGroup", .subrole = "AXButton"};
    const auto titled = [](const char* title) {
        return UINode{.role = "AXButton", .title = title};
    };
    const auto labelled = [](const char* label) {
        return UINode{.role = "AXButton", .label = label};
    };
    const auto valued = [](const char* role, const char* value) {
        return UINode{.role = role, .value = value};
    };
    const auto identified = [](const char* identifier) {
        return UINode{.role = "AXButton", .identifier = identifier};
    };

    const struct Case {
        const char* name;
        UIElementQuery query;
        UINode node;
        bool matches;
    } cases[] = {
        {"role without prefix", {.role = "button"}, button, true},
        {"role by subrole", {.role = "button"}, groupActingAsButton, true},
        {"role in capitals", {.role = "Button"}, button, true},
        {"role with prefix and blanks", {.role = " AXButton "}, button, true},
        {"role trims tabs and no-break spaces", {.role = "\tbutton\u00A0"}, button, true},
        {"role keeps line breaks", {.role = "button\n"}, button, false},
        {"role of blanks only", {.role = "   "}, button, false},
        {"empty role", {.role = ""}, button, false},
        {"other role", {.role = "button"}, node("AXCheckBox"), false},
        {"role is no prefix match", {.role = "butt"}, button, false},
        {"empty query", {}, button, false},
        {"title ignores case and blank runs", {.title = "save as"}, titled("Save  As"), true},
        {"title across a line break", {.title = "save as"}, titled(" Save\nAs "), true},
        {"label stands in for the title", {.title = "save as"}, labelled(" save as "), true},
        {"label after a differing title",
         {.title = "save as"},
         UINode{.role = "AXButton", .title = "Other", .label = "Save As"},
         true},
        {"title is not a prefix match", {.title = "save as"}, titled("Save As\u2026"), false},
        {"title is not a substring match", {.title = "save as"}, titled("Save"), false},
        {"no title and no label", {.title = "save as"}, button, false},
        {"title in canonically equivalent spelling",
         {.title = "caf\u00e9"},
         titled("CAFE\u0301"),
         true},
        {"title lower-cases beyond ASCII", {.title = "\u00e9cole"}, titled("\u00c9COLE"), true},
        {"empty title matches a blank title", {.title = ""}, titled("  "), true},
        {"empty title matches a blank label", {.title = ""}, labelled("\n"), true},
        {"empty title needs a title or label", {.title = ""}, button, false},
        {"identifier exactly", {.identifier = "Save"}, identified("Save"), true},
        {"identifier with case", {.identifier = "Save"}, identified("save"), false},
        {"identifier untrimmed", {.identifier = "Save"}, identified(" Save"), false},
        {"value normalised", {.value = "x"}, valued("AXTextField", " X "), true},
        {"value missing", {.value = "x"}, node("AXTextField"), false},
        {"value of a secure field", {.value = "x"}, valued("AXSecureTextField", "x"), false},
        {"value of a secure subrole",
         {.value = "x"},
         UINode{.role = "AXTextField", .subrole = "AXSecureTextField", .value = "x"},
         false},
        {"secure role compares with case", {.value = "x"}, valued("axsecuretextfield", "x"), true},
        {"all fields",
         {.role = "textfield", .title = "name", .identifier = "n", .value = "ada"},
         UINode{.role = "AXTextField", .title = "Name", .value = "Ada", .identifier = "n"},
         true},
        {"one field differs", {.role = "button", .title = "ok"}, titled("Cancel"), false},
        {"role differs", {.role = "link", .title = "ok"}, titled("OK"), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.query.matches(c.node), c.matches);
    }
}

TEST(UIElementQueryTest, NormalisesCaseAndWhiteSpace) {
    const std::pair<const char*, const char*> cases[] = {
        {"  Save   As ", "save as"},
        {"A\tB\nC\u2028D\u00A0E\r\n", "a b c d e"},
        {"\u00c9COLE", "\u00e9cole"},
        {"   ", ""},
        {"", ""},
    };
    for (const auto& [text, normalized] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(UIElementQuery::normalize(text), normalized);
    }
}

TEST(UIElementQueryTest, IsEmptyOnlyWithoutAnyField) {
    EXPECT_TRUE(UIElementQuery{}.isEmpty());
    EXPECT_FALSE(UIElementQuery{.title = ""}.isEmpty());
    EXPECT_FALSE(UIElementQuery{.value = "v"}.isEmpty());
}

TEST(UIElementQueryTest, ReadsAndWritesPresentFieldsOnly) {
    EXPECT_EQ(UIElementQuery{}.toJSON().dump(), "{}");
    const UIElementQuery query{.role = "button", .value = ""};
    EXPECT_EQ(query.toJSON().dump(), R"({"role":"button","value":""})");
    EXPECT_EQ(roundTrip(query), query);
    EXPECT_EQ(decodeJSONText<UIElementQuery>(R"({"title":null,"identifier":"id","x":1})"),
              (UIElementQuery{.identifier = "id"}));
    EXPECT_EQ(decodeFailure<UIElementQuery>(R"({"role":3})"), "$.role must be a string");
    EXPECT_EQ(std::hash<UIElementQuery>{}(query), std::hash<UIElementQuery>{}(roundTrip(query)));
}

} // namespace
} // namespace vorn
