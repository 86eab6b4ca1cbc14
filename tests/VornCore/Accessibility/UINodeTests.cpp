#include "VornCore/Accessibility/UINode.hpp"

#include "VornCore/DecodeFailure.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace vorn {
namespace {

UINode button(const char* title, std::vector<UINode> children = {}) {
    return {.role = "AXButton", .title = title, .children = std::move(children)};
}

// root (button)
//   group
//     a (button)
//     b (button)
//   c (button)
UINode sampleTree() {
    return button(
        "root",
        {
            UINode{.role = "AXGroup", .title = "group", .children = {button("a"), button("b")}},
            button("c"),
        });
}

std::vector<std::string> titlesOf(const std::vector<UINode>& nodes) {
    std::vector<std::string> titles;
    for (const auto& node : nodes) titles.push_back(node.title.value_or("?"));
    return titles;
}

TEST(UINodeTest, FindsTheFirstMatchesInPreOrderWithoutChildren) {
    const auto tree = sampleTree();
    const UIElementQuery buttons{.role = "button"};
    const struct Case {
        int limit;
        std::vector<std::string> titles;
    } cases[] = {
        {10, {"root", "a", "b", "c"}},
        {4, {"root", "a", "b", "c"}},
        {2, {"root", "a"}},
        {1, {"root"}},
        {0, {}},
        {-1, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.limit);
        const auto found = tree.find(buttons, c.limit);
        EXPECT_EQ(titlesOf(found), c.titles);
        for (const auto& node : found) EXPECT_TRUE(node.children.empty());
    }
    EXPECT_EQ(tree.find(buttons, 1).front(), tree.withoutChildren());
    EXPECT_EQ(titlesOf(tree.find({.title = "GROUP"}, 5)), std::vector<std::string>{"group"});
    EXPECT_TRUE(tree.find({}, 5).empty());
}

TEST(UINodeTest, VisitsInPreOrderAndSkipsRefusedSubtrees) {
    const auto tree = sampleTree();
    std::vector<std::pair<std::string, int>> seen;
    tree.visit([&](const UINode& node, int depth) {
        seen.emplace_back(*node.title, depth);
        return true;
    });
    EXPECT_EQ(seen, (std::vector<std::pair<std::string, int>>{
                        {"root", 0}, {"group", 1}, {"a", 2}, {"b", 2}, {"c", 1}}));

    seen.clear();
    tree.visit([&](const UINode& node, int depth) {
        seen.emplace_back(*node.title, depth);
        return node.role != "AXGroup";
    });
    EXPECT_EQ(seen,
              (std::vector<std::pair<std::string, int>>{{"root", 0}, {"group", 1}, {"c", 1}}));

    int calls = 0;
    tree.visit([&](const UINode&, int) { return ++calls, false; });
    EXPECT_EQ(calls, 1);
}

TEST(UINodeTest, CountsNodesAndCopiesWithoutChildren) {
    EXPECT_EQ(button("leaf").nodeCount(), 1U);
    EXPECT_EQ(sampleTree().nodeCount(), 5U);

    const UINode full{.role = "AXTextField",
                      .subrole = "AXSearchField",
                      .title = "Search",
                      .value = "cats",
                      .label = "Find",
                      .identifier = "search",
                      .frame = ScreenRect{1, 2, 3, 4},
                      .isEnabled = true,
                      .isFocused = false,
                      .actions = std::vector<std::string>{"AXPress", "AXConfirm"},
                      .children = {button("clear")}};
    auto expected = full;
    expected.children.clear();
    EXPECT_EQ(full.withoutChildren(), expected);
    EXPECT_NE(full, expected);
}

TEST(UINodeTest, RecognisesSecureTextFieldsExactly) {
    EXPECT_TRUE(UINode{.role = "AXSecureTextField"}.isSecureTextField());
    EXPECT_TRUE(
        (UINode{.role = "AXTextField", .subrole = "AXSecureTextField"}.isSecureTextField()));
    EXPECT_FALSE(UINode{.role = "axsecuretextfield"}.isSecureTextField());
    EXPECT_FALSE(UINode{.role = "AXTextField"}.isSecureTextField());
}

TEST(UINodeTest, ReadsAndWritesItsJSONForm) {
    const auto leaf = decodeJSONText<UINode>(
        R"({"role":"AXButton","title":"Save","frame":{"x":100,"y":200,"width":80,"height":24},)"
        R"("isEnabled":true,"children":[]})");
    EXPECT_EQ(leaf, (UINode{.role = "AXButton",
                            .title = "Save",
                            .frame = ScreenRect{100, 200, 80, 24},
                            .isEnabled = true}));
    EXPECT_EQ(leaf.toJSON(), nlohmann::ordered_json::parse(
                                 R"({"role":"AXButton","title":"Save","frame":{"x":100,"y":200,)"
                                 R"("width":80,"height":24},"isEnabled":true,"children":[]})"));

    // Missing or null keys are absent; a leaf is still written with its empty children.
    const auto sparse =
        decodeJSONText<UINode>(R"({"role":"AXGroup","title":null,"children":null,"extra":1})");
    EXPECT_EQ(sparse, UINode{.role = "AXGroup"});
    EXPECT_EQ(sparse.toJSON().dump(), R"({"role":"AXGroup","children":[]})");

    auto tree = sampleTree();
    tree.children[0].actions = std::vector<std::string>{"AXPress"};
    tree.children[0].children[1].isFocused = false;
    tree.children[1].frame = ScreenRect{-10.5, 0, -3, 7};
    EXPECT_EQ(roundTrip(tree), tree);
    EXPECT_EQ(std::hash<UINode>{}(roundTrip(tree)), std::hash<UINode>{}(tree));
}

TEST(UINodeTest, RejectsMalformedTreesNamingThePath) {
    const std::pair<const char*, const char*> cases[] = {
        {R"({})", "$.role is missing"},
        {R"({"role":null})", "$.role must not be null"},
        {R"({"role":1})", "$.role must be a string"},
        {R"({"role":"AXGroup","children":{}})", "$.children must be an array"},
        {R"({"role":"AXGroup","children":[{"role":"AXButton","isEnabled":"yes"}]})",
         "$.children[0].isEnabled must be a boolean"},
        {R"({"role":"AXGroup","children":[{"title":"x"}]})", "$.children[0].role is missing"},
        {R"({"role":"AXButton","actions":["AXPress",2]})", "$.actions[1] must be a string"},
        {R"({"role":"AXButton","frame":[1,2,3,4]})", "$.frame must be an object"},
    };
    for (const auto& [json, message] : cases) {
        SCOPED_TRACE(json);
        EXPECT_EQ(decodeFailure<UINode>(json), message);
    }
}

} // namespace
} // namespace vorn
