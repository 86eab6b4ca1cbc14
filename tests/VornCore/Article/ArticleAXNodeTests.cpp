#include "VornCore/Article/ArticleAXNode.hpp"

#include "Support/VornErrorExpectations.hpp"
#include "VornCore/Article/ArticleAXParagraph.hpp"
#include "VornCore/JSON/JSONReader.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace vorn {
namespace {

ArticleAXNode leaf(std::string role) { return {.role = std::move(role)}; }

TEST(ArticleAXNodeTest, CountsTheWholeSubtree) {
    EXPECT_EQ(leaf("AXStaticText").nodeCount(), 1);
    ArticleAXNode list = leaf("AXList");
    list.children = {leaf("AXGroup"), leaf("AXGroup"), leaf("AXGroup")};
    ArticleAXNode root = leaf("AXWebArea");
    root.children = {list, leaf("AXHeading")};
    EXPECT_EQ(root.nodeCount(), 6);
}

TEST(ArticleAXNodeTest, WritesShortKeysAndLeavesOutEmptyListsAndAbsentValues) {
    ArticleAXNode bare = leaf("AXGroup");
    bare.classes = std::vector<std::string>{};
    bare.title = "Intro";
    EXPECT_EQ(bare.toJSON(), nlohmann::ordered_json::parse(R"({"r": "AXGroup", "t": "Intro"})"));
    const ArticleAXNode back = ArticleAXNode::fromJSON(JSONReader(bare.toJSON()));
    EXPECT_FALSE(back.classes.has_value()); // an empty class list comes back absent
    EXPECT_TRUE(back.children.empty());

    ArticleAXNode full{.role = "AXHeading",
                       .subrole = "AXCodeStyleGroup",
                       .roleDescription = "heading",
                       .title = "T",
                       .label = "L",
                       .value = "Chapter",
                       .headingLevel = 2,
                       .url = "https://example.com/a",
                       .classes = std::vector<std::string>{"title", "big"},
                       .domID = "top",
                       .markerText = "Chapter one",
                       .children = {leaf("AXStaticText")}};
    const nlohmann::ordered_json json = full.toJSON();
    EXPECT_EQ(json, nlohmann::ordered_json::parse(
                        R"({"r": "AXHeading", "s": "AXCodeStyleGroup", "rd": "heading",
        "t": "T", "l": "L", "v": "Chapter", "h": 2, "u": "https://example.com/a", "c": ["title", "big"],
        "id": "top", "m": "Chapter one", "k": [{"r": "AXStaticText"}]})"));
    EXPECT_EQ(ArticleAXNode::fromJSON(JSONReader(json)), full);
}

TEST(ArticleAXNodeTest, ReadsNullAsMissingAndFailsOnABadChildNamingItsPath) {
    const auto node = ArticleAXNode::fromJSON(
        JSONReader(nlohmann::ordered_json::parse(R"({"r": "AXGroup", "v": null, "k": null})")));
    EXPECT_FALSE(node.value.has_value());
    EXPECT_TRUE(node.children.empty());

    const auto bad = nlohmann::ordered_json::parse(
        R"({"r": "AXGroup", "k": [{"r": "AXLink"}, {"t": "no role"}]})");
    // A child without a role fails the whole tree.
    test::expectVornError([&] { ArticleAXNode::fromJSON(JSONReader(bad)); },
                          VornError::Code::invalidArgument, ::testing::HasSubstr("$.k[1].r"));
}

TEST(ArticleAXParagraphTest, ReadsAndWritesTheTextAloneAsOneKey) {
    const auto json = nlohmann::ordered_json::parse(R"({"x": " Hello "})");
    const auto paragraph = ArticleAXParagraph::fromJSON(JSONReader(json));
    EXPECT_EQ(paragraph, (ArticleAXParagraph{.text = " Hello "}));
    EXPECT_EQ(paragraph.toJSON(), json);

    const ArticleAXParagraph full{.text = "Body",
                                  .roles = {"AXStaticText", "AXWebArea"},
                                  .headingLevel = 3,
                                  .hints = {"lead", "#intro"}};
    EXPECT_EQ(
        full.toJSON(),
        nlohmann::ordered_json::parse(
            R"({"x": "Body", "r": ["AXStaticText", "AXWebArea"], "h": 3, "c": ["lead", "#intro"]})"));
    EXPECT_EQ(ArticleAXParagraph::fromJSON(JSONReader(full.toJSON())), full);
    EXPECT_THROW(
        ArticleAXParagraph::fromJSON(JSONReader(nlohmann::ordered_json::parse(R"({"r": []})"))),
        VornError);
}

} // namespace
} // namespace vorn
