#include "VornAX/ArticleAXWalker.hpp"

#include "FakeArticleSource.hpp"

#include <gtest/gtest.h>

namespace vorn {
namespace {

using fakes::FakeArticleSource;
using Kind = ArticleAXSnapshot::Kind;

const ArticleAXReadOptions roomy{.messagingTimeout = 0.5,
                                 .maxNodes = 1000,
                                 .timeBudget = 5,
                                 .fillWait = 0,
                                 .maxParagraphs = 100};

ArticleAXWalker<FakeArticleSource> walker(const FakeArticleSource& source,
                                          ArticleAXReadOptions options = roomy,
                                          bool expired = false) {
    return ArticleAXWalker<FakeArticleSource>(source, options, [expired] { return expired; });
}

TEST(ArticleAXWalkerTest, RecordsTheAttributesOfEachNode) {
    FakeArticleSource source;
    const int text = source.add("AXStaticText");
    source[text].value = std::string("Hello");
    const int heading = source.add("AXHeading");
    source[heading].value = 2.0;
    const int flat = source.add("AXHeading");
    source[flat].value = 0.0;
    const int secret = source.add("AXStaticText");
    source[secret].attributes.subrole = "AXSecureTextField";
    source[secret].value = std::string("hunter2");
    const int group = source.add("AXGroup");
    source[group].value = std::string("never asked");
    const int root = source.add("AXWebArea", {text, heading, flat, secret, group});
    auto& page = source[root].attributes;
    page.url = "";
    page.title = "";
    page.label = "Story";
    page.subrole = "";
    page.domID = "";
    page.classes = std::vector<std::string>{};
    for (int i = 0; i < 20; ++i) page.classes->push_back(i % 6 == 5 ? "" : "c" + std::to_string(i));

    auto walk = walker(source);
    const ArticleAXNode node = walk.load(root, 0);
    EXPECT_EQ(node.url, "");              // an empty address is kept
    EXPECT_FALSE(node.title.has_value()); // empty texts are absent
    EXPECT_FALSE(node.subrole.has_value());
    EXPECT_FALSE(node.domID.has_value());
    EXPECT_EQ(node.label, "Story");
    ASSERT_TRUE(node.classes.has_value());
    EXPECT_EQ(node.classes->size(), 12u);
    EXPECT_EQ(node.classes->back(), "c13");
    ASSERT_EQ(node.children.size(), 5u);
    EXPECT_EQ(node.children[0].value, "Hello");
    EXPECT_EQ(node.children[1].headingLevel, 2);
    EXPECT_FALSE(node.children[1].value.has_value());
    EXPECT_FALSE(node.children[2].headingLevel.has_value());
    EXPECT_FALSE(node.children[2].value.has_value());
    EXPECT_FALSE(node.children[3].value.has_value());
    EXPECT_EQ(source.valuesAsked, (std::vector<int>{text, heading, flat})); // never the password's
    EXPECT_EQ(walk.nodes(), 6);
    EXPECT_FALSE(walk.truncated());
}

TEST(ArticleAXWalkerTest, ReadsControlsChildrenOnlyAtTheRoot) {
    FakeArticleSource source;
    const int inner = source.add("AXStaticText");
    const int field = source.add("AXTextField", {inner});
    const int root = source.add("AXTextField", {field});
    const ArticleAXNode node = walker(source).load(root, 0);
    ASSERT_EQ(node.children.size(), 1u);
    EXPECT_TRUE(node.children[0].children.empty());
}

TEST(ArticleAXWalkerTest, CutsAtTheNodeLimitDepthAndDeadlineMarkingTruncated) {
    FakeArticleSource source;
    const int leaf = source.add("AXStaticText");
    const int root = source.add("AXWebArea", {leaf, leaf, leaf});

    auto one = walker(source, {.messagingTimeout = 0.5,
                               .maxNodes = 1,
                               .timeBudget = 5,
                               .fillWait = 0,
                               .maxParagraphs = 1});
    EXPECT_TRUE(one.load(root, 0).children.empty());
    EXPECT_TRUE(one.truncated());

    auto two = walker(source, {.messagingTimeout = 0.5,
                               .maxNodes = 3,
                               .timeBudget = 5,
                               .fillWait = 0,
                               .maxParagraphs = 1});
    EXPECT_EQ(two.load(root, 0).children.size(), 2u); // children read before the cut stay
    EXPECT_TRUE(two.truncated());

    auto expired = walker(source, roomy, true);
    EXPECT_TRUE(expired.load(root, 0).children.empty());
    EXPECT_TRUE(expired.truncated());

    auto deep = walker(source);
    EXPECT_TRUE(deep.load(root, 250).children.empty());
    EXPECT_TRUE(deep.truncated());
    auto deepLeaf = walker(source);
    deepLeaf.load(leaf, 250);
    EXPECT_FALSE(deepLeaf.truncated());
    auto justAbove = walker(source);
    EXPECT_EQ(justAbove.load(root, 249).children.size(), 3u);
}

TEST(ArticleAXWalkerTest, ReadsMarkerTextOnlyForInlineParagraphsWithLinks) {
    struct Case {
        const char* name;
        std::string parent;
        std::vector<std::string> children;
        bool markerText;
    };
    const Case cases[] = {
        {"text, link, text", "AXGroup", {"AXStaticText", "AXLink", "AXStaticText"}, true},
        {"texts only", "AXGroup", {"AXStaticText", "AXStaticText"}, false},
        {"with an image", "AXGroup", {"AXStaticText", "AXLink", "AXImage"}, false},
        {"a link itself", "AXLink", {"AXStaticText", "AXStaticText"}, false},
        {"one link", "AXGroup", {"AXLink"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeArticleSource source;
        std::vector<int> children;
        for (const std::string& role : c.children) children.push_back(source.add(role));
        const int parent = source.add(c.parent, children);
        source[parent].markerText = "Read the story here.";
        auto walk = walker(source);
        walk.readsParagraphMarkers = true;
        EXPECT_EQ(walk.load(parent, 0).markerText.has_value(), c.markerText);
        auto plain = walker(source);
        EXPECT_FALSE(plain.load(parent, 0).markerText.has_value());
    }
}

TEST(ArticleAXWalkerTest, ReadsATextAreaAsOneNode) {
    FakeArticleSource source;
    const std::string longText(50000, 'a');
    const int area = source.add("");
    source[area].attributes.role.reset();
    source[area].attributes.title = "Notes";
    source[area].value = longText;
    auto walk = walker(source);
    const ArticleAXNode node = walk.textArea(area);
    EXPECT_EQ(node.role, "AXTextArea");
    EXPECT_EQ(node.title, "Notes");
    EXPECT_EQ(node.value, longText);
    EXPECT_EQ(walk.nodes(), 1);

    const int secret = source.add("AXTextArea");
    source[secret].attributes.subrole = "AXSecureTextField";
    source[secret].value = std::string("hunter2");
    EXPECT_FALSE(walk.textArea(secret).value.has_value());
}

TEST(ArticleAXWalkerTest, FindsTheContentThatOverlapsMost) {
    const ScreenRect window{0, 0, 1000, 1000};
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, ScreenRect>> elements; // under one group, in order
        std::optional<std::size_t> found;                         // index into elements
    };
    const Case cases[] = {
        {"the larger web area",
         {{"AXWebArea", {0, 0, 100, 100}}, {"AXWebArea", {0, 0, 500, 500}}},
         1},
        {"equal overlaps keep the first",
         {{"AXWebArea", {0, 0, 100, 100}}, {"AXWebArea", {200, 0, 100, 100}}},
         0},
        {"any web area beats a text area",
         {{"AXTextArea", {0, 0, 900, 900}}, {"AXWebArea", {0, 0, 10, 10}}},
         1},
        {"a text area of 10,000", {{"AXTextArea", {0, 0, 100, 100}}}, 0},
        {"a text area of 9,999", {{"AXTextArea", {0, 0, 9999, 1}}}, std::nullopt},
        {"outside the rectangle", {{"AXWebArea", {2000, 0, 500, 500}}}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeArticleSource source;
        std::vector<int> ids;
        for (const auto& [role, frame] : c.elements) ids.push_back(source.add(role, {}, frame));
        source.windowID = source.add("AXWindow", {source.add("AXGroup", ids)});
        const auto found = walker(source).findContent(source.windowID, window);
        ASSERT_EQ(found.has_value(), c.found.has_value());
        if (found) {
            EXPECT_EQ(found->element, ids[*c.found]);
            EXPECT_EQ(found->frame, c.elements[*c.found].second);
        }
    }
}

TEST(ArticleAXWalkerTest, SearchesInsidePasswordAreasButNotInsideContent) {
    FakeArticleSource source;
    const int hidden = source.add("AXWebArea", {}, ScreenRect{0, 0, 50, 50});
    const int page =
        source.add("AXWebArea", {hidden}, ScreenRect{0, 0, 0, 0}); // no overlap, not searched
    const int area = source.add("AXTextArea", {}, ScreenRect{0, 0, 200, 200});
    const int secret = source.add("AXTextArea", {area}, ScreenRect{0, 0, 400, 400});
    source[secret].attributes.subrole = "AXSecureTextField";
    source.windowID = source.add("AXWindow", {page, secret});
    const auto found = walker(source).findContent(source.windowID, {0, 0, 1000, 1000});
    ASSERT_TRUE(found);
    EXPECT_EQ(found->element, area);
    EXPECT_EQ(found->kind, Kind::textArea);
}

} // namespace
} // namespace vorn
