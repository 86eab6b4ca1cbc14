#include "VornAX/AXTreeBuilder.hpp"

#include "FakeElementSource.hpp"
#include "Support/VornErrorExpectations.hpp"
#include "VornAX/AXGuidance.hpp"
#include "VornAX/AXText.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace vorn {
namespace {

using fakes::FakeElementSource;
using fakes::rawElement;

const ScreenRect windowFrame{0, 0, 800, 600};

AXTreeOptions options(std::int64_t maxDepth = 12, std::int64_t maxNodes = 2000) {
    AXTreeOptions result;
    result.maxDepth = maxDepth;
    result.maxNodes = maxNodes;
    return result.clamped();
}

// A window (1) with three buttons (2, 3, 4); button 2 holds a label (5).
FakeElementSource windowWithButtons() {
    FakeElementSource source;
    source.add(1, rawElement("AXWindow", windowFrame, "Main"));
    source.add(2, rawElement("AXButton", ScreenRect{10, 10, 80, 20}, "OK"), 1);
    source.add(3, rawElement("AXButton", ScreenRect{100, 10, 80, 20}, "Cancel"), 1);
    source.add(4, rawElement("AXButton", ScreenRect{200, 10, 80, 20}, "Help"), 1);
    source.add(5, rawElement("AXStaticText", ScreenRect{12, 12, 20, 10}, "label"), 2);
    return source;
}

std::vector<std::string> titles(const UINode& root) {
    std::vector<std::string> result;
    root.visit([&](const UINode& node, int) {
        result.push_back(node.title.value_or(node.role));
        return true;
    });
    return result;
}

TEST(AXTreeBuilderTest, ReadsTheWholeTreeBreadthFirstWithActions) {
    auto source = windowWithButtons();
    source.nodes[2].actions = {"AXPress"};
    const AXTree tree = AXTreeBuilder(source, options()).tree(1);
    EXPECT_FALSE(tree.truncated);
    EXPECT_EQ(tree.nodeCount(), 5U);
    EXPECT_EQ(titles(tree.root),
              (std::vector<std::string>{"Main", "OK", "label", "Cancel", "Help"}));
    EXPECT_EQ(source.reads, (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(tree.root.children[0].actions, std::vector<std::string>{"AXPress"});
    EXPECT_FALSE(tree.root.children[1].actions.has_value()); // an empty list is stored as none
}

TEST(AXTreeBuilderTest, LimitsOfDepthAndNodesMarkTheTreeTruncated) {
    struct Case {
        std::int64_t maxDepth;
        std::int64_t maxNodes;
        std::size_t nodes;
        bool truncated;
    };
    const Case cases[] = {
        {0, 2000, 1, true},                    // the root alone, which has children
        {1, 2000, 4, true},                    // the label below button 2 is left unread
        {2, 2000, 5, false}, {12, 1, 1, true}, // the root alone; its children asked with limit 0
        {12, 3, 3, true},    {12, 5, 5, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "depth " << c.maxDepth << " nodes " << c.maxNodes);
        auto source = windowWithButtons();
        const AXTree tree = AXTreeBuilder(source, options(c.maxDepth, c.maxNodes)).tree(1);
        EXPECT_EQ(tree.nodeCount(), c.nodes);
        EXPECT_EQ(tree.truncated, c.truncated);
    }
}

TEST(AXTreeBuilderTest, AskForChildrenWithTheRemainingNodeBudget) {
    auto source = windowWithButtons();
    AXTreeBuilder(source, options(12, 1)).tree(1);
    EXPECT_EQ(source.childRequests, (std::vector<std::pair<int, std::int64_t>>{{1, 0}}));
}

TEST(AXTreeBuilderTest, ARootWithoutChildrenAtTheLimitsIsNotTruncated) {
    FakeElementSource source;
    source.add(1, rawElement("AXWindow", windowFrame));
    EXPECT_FALSE(AXTreeBuilder(source, options(0, 1)).tree(1).truncated);
}

TEST(AXTreeBuilderTest, AnExpiredDeadlineStillReadsTheRoot) {
    auto source = windowWithButtons();
    const AXTree tree = AXTreeBuilder(source, options(), [] { return true; }).tree(1);
    EXPECT_EQ(tree.nodeCount(), 1U);
    EXPECT_TRUE(tree.truncated);
}

TEST(AXTreeBuilderTest, ADeadlinePassedMidwayKeepsWhatWasRead) {
    auto source = windowWithButtons();
    int asked = 0;
    const AXTree tree = AXTreeBuilder(source, options(), [&] { return ++asked > 2; }).tree(1);
    EXPECT_EQ(tree.nodeCount(), 3U);
    EXPECT_TRUE(tree.truncated);
}

TEST(AXTreeBuilderTest, ANodeBudgetSpentWithEntriesLeftIsTruncatedEvenIfTheyWereInvisible) {
    FakeElementSource source;
    source.add(1, rawElement("AXWindow", windowFrame));
    source.add(2, rawElement("AXGroup", ScreenRect{10, 10, 10, 10}), 1);
    source.add(3, rawElement("AXButton", ScreenRect{30, 10, 10, 10}), 1);
    source.add(4, rawElement("AXButton", ScreenRect{900, 900, 10, 10}), 2); // outside the window
    const AXTree tree = AXTreeBuilder(source, options(12, 3)).tree(1);
    EXPECT_EQ(tree.nodeCount(), 3U);
    EXPECT_TRUE(tree.truncated);
    EXPECT_EQ(source.reads, (std::vector<int>{1, 2, 3}));
}

TEST(AXTreeBuilderTest, SharedChildrenAndCyclesAreReadOnce) {
    FakeElementSource source;
    source.add(1, rawElement("AXWindow", windowFrame));
    source.add(2, rawElement("AXGroup"), 1);
    source.add(3, rawElement("AXButton"), 2);
    source.nodes[2].children.push_back(3); // reported twice
    source.nodes[3].children.push_back(1); // lists the window again
    const AXTree tree = AXTreeBuilder(source, options()).tree(1);
    EXPECT_EQ(tree.nodeCount(), 3U);
    EXPECT_EQ(source.reads, (std::vector<int>{1, 2, 3}));
    EXPECT_FALSE(tree.truncated);
}

TEST(AXTreeBuilderTest, InvisibleChildrenAreDroppedWithTheirSubtree) {
    struct Case {
        const char* name;
        std::optional<ScreenRect> frame;
        bool stays;
    };
    const Case cases[] = {
        {"inside", ScreenRect{10, 10, 10, 10}, true},
        {"no frame", std::nullopt, true},
        {"outside", ScreenRect{900, 10, 10, 10}, false},
        {"touching the edge", ScreenRect{800, 10, 10, 10}, false},
        {"zero width", ScreenRect{10, 10, 0, 10}, false},
        {"infinite size", ScreenRect{10, 10, std::numeric_limits<double>::infinity(), 10}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (bool includeInvisible : {false, true}) {
            FakeElementSource source;
            source.add(1, rawElement("AXWindow", windowFrame));
            source.add(2, rawElement("AXGroup", c.frame), 1);
            source.add(3, rawElement("AXButton", ScreenRect{10, 10, 5, 5}), 2);
            AXTreeOptions limits = options();
            limits.includeInvisible = includeInvisible;
            const AXTree tree = AXTreeBuilder(source, limits).tree(1);
            // An infinite frame is no frame at all once made into a node.
            EXPECT_EQ(tree.nodeCount(), c.stays || includeInvisible ? 3U : 1U) << includeInvisible;
            EXPECT_FALSE(tree.truncated);
        }
    }
}

TEST(AXTreeBuilderTest, AWindowWithoutAreaKeepsEveryChildWithAFrame) {
    for (std::optional<ScreenRect> rootFrame :
         {std::optional<ScreenRect>{}, std::optional<ScreenRect>{ScreenRect{0, 0, 0, 600}}}) {
        FakeElementSource source;
        source.add(1, rawElement("AXWindow", rootFrame));
        source.add(2, rawElement("AXButton", ScreenRect{5000, 5000, 10, 10}), 1);
        EXPECT_EQ(AXTreeBuilder(source, options()).tree(1).nodeCount(), 2U);
    }
}

TEST(AXTreeBuilderTest, FailedReadsOfChildrenSkipOrEndTheRead) {
    struct Case {
        AXReadFailure failure;
        std::size_t nodes;
        bool truncated;
    };
    const Case cases[] = {
        {AXReadFailure::cannotComplete(), 2, true},
        {AXReadFailure::apiDisabled(), 2, true},
        {AXReadFailure::invalidElement(), 4, false},
        {AXReadFailure::other(-1), 4, false},
    };
    for (const Case& c : cases) {
        auto source = windowWithButtons();
        source.nodes[3].readFailure = c.failure; // the third element taken
        const AXTree tree = AXTreeBuilder(source, options()).tree(1);
        EXPECT_EQ(tree.nodeCount(), c.nodes);
        EXPECT_EQ(tree.truncated, c.truncated);
    }
}

TEST(AXTreeBuilderTest, AnUnreadableChildListLeavesTheElementWithoutChildren) {
    auto source = windowWithButtons();
    source.nodes[2].childrenFailure = AXReadFailure::cannotComplete();
    const AXTree tree = AXTreeBuilder(source, options()).tree(1);
    EXPECT_EQ(tree.nodeCount(), 4U);
    EXPECT_FALSE(tree.truncated);
}

TEST(AXTreeBuilderTest, AnUnreadableRootFailsWithTheMappedError) {
    struct Case {
        AXReadFailure failure;
        VornError::Code code;
        std::string message;
    };
    const Case cases[] = {
        {AXReadFailure::invalidElement(), VornError::Code::windowNotFound,
         "the window or element no longer exists"},
        {AXReadFailure::cannotComplete(), VornError::Code::timeout,
         "the app did not answer Accessibility requests in time"},
        {AXReadFailure::apiDisabled(), VornError::Code::permissionDenied,
         AXGuidance::notTrustedMessage()},
        {AXReadFailure::other(-25200), VornError::Code::internalError,
         "Accessibility error -25200"},
    };
    for (const Case& c : cases) {
        auto source = windowWithButtons();
        source.nodes[1].readFailure = c.failure;
        test::expectVornError([&] { AXTreeBuilder(source, options()).tree(1); },
                              VornError(c.code, c.message));
    }
}

TEST(AXTreeBuilderTest, NodesCutTheirTextsToFixedLengths) {
    const std::string title500(500, 't');
    const std::string title501(501, 't');
    // Five-character clusters: "e" and a combining acute accent count as one character.
    std::string accented;
    for (int i = 0; i < 250; ++i) accented += "e\u0301";
    struct Case {
        std::optional<std::string> title;
        std::optional<std::string> expected;
    };
    const Case cases[] = {
        {title500, title500},
        {title501, std::string(499, 't') + "\u2026"},
        {accented, accented}, // 250 characters, 500 code points
        {std::string(""), std::nullopt},
        {std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        AXRawElement raw;
        raw.title = c.title;
        raw.label = c.title;
        raw.identifier = c.title;
        const UINode node = AXTreeBuilding::makeNode(raw, 200);
        EXPECT_EQ(node.title, c.expected);
        EXPECT_EQ(node.label, c.expected);
        EXPECT_EQ(node.identifier, c.expected);
    }
}

TEST(AXTreeBuilderTest, RolesValuesAndFramesAreMadeByTheRules) {
    AXRawElement raw;
    raw.role = "";
    raw.subrole = std::string(201, 's');
    raw.value = "abcdef";
    raw.frame = ScreenRect{100, 50, -10, 20};
    UINode node = AXTreeBuilding::makeNode(raw, 6);
    EXPECT_EQ(node.role, "AXUnknown");
    EXPECT_EQ(AXText::characterCount(*node.subrole), 200);
    EXPECT_EQ(node.value, "abcdef");
    EXPECT_EQ(node.frame, (ScreenRect{90, 50, 10, 20}));

    EXPECT_EQ(AXTreeBuilding::makeNode(raw, 5).value, "abcd\u2026");
    EXPECT_EQ(AXTreeBuilding::makeNode(raw, 1).value, "\u2026");
    raw.frame = ScreenRect{std::nan(""), 0, 10, 10};
    EXPECT_FALSE(AXTreeBuilding::makeNode(raw, 5).frame.has_value());
}

TEST(AXTreeBuilderTest, NeverRequestsOrKeepsTheValueOfASecureTextField) {
    for (bool bySubrole : {false, true}) {
        FakeElementSource source;
        source.returnsValueAnyway = true;
        source.add(1, rawElement("AXWindow", windowFrame));
        AXRawElement secret = rawElement(bySubrole ? "AXTextField" : "AXSecureTextField");
        if (bySubrole) secret.subrole = "AXSecureTextField";
        secret.value = "hunter2";
        source.add(2, secret, 1);
        AXRawElement plain = rawElement("AXTextField");
        plain.value = "visible";
        source.add(3, plain, 1);
        const AXTree tree = AXTreeBuilder(source, options()).tree(1);
        EXPECT_EQ(source.valueReads.count(2), 0U);
        EXPECT_FALSE(tree.root.children[0].value.has_value());
        EXPECT_EQ(tree.root.children[1].value, "visible");
    }
}

TEST(AXTreeBuilderTest, HitClimbsToTheWindowButNotTheApplication) {
    FakeElementSource source;
    source.add(0, rawElement("AXApplication"));
    source.add(1, rawElement("AXWindow", windowFrame, "Main"), 0);
    source.add(2, rawElement("AXGroup"), 1);
    source.add(3, rawElement("AXButton", std::nullopt, "OK"), 2);
    const AXElementHit hit = AXTreeBuilder(source, options()).hit(3);
    EXPECT_EQ(hit.element.title, "OK");
    ASSERT_EQ(hit.ancestors.size(), 2U);
    EXPECT_EQ(hit.ancestors[0].role, "AXGroup");
    const auto path = hit.path();
    ASSERT_EQ(path.size(), 3U);
    EXPECT_EQ(path.front().role, "AXWindow");
    EXPECT_EQ(path.back().title, "OK");
}

TEST(AXTreeBuilderTest, HitKeepsAtMostSixtyFourAncestorsAndStopsAtCyclesAndFailures) {
    FakeElementSource deep;
    deep.add(0, rawElement("AXGroup"));
    for (int i = 1; i <= 100; ++i) deep.add(i, rawElement("AXGroup"), i - 1);
    EXPECT_EQ(AXTreeBuilder(deep, options()).hit(100).ancestors.size(), 64U);

    FakeElementSource cycle;
    cycle.add(1, rawElement("AXGroup"));
    cycle.add(2, rawElement("AXButton"), 1);
    cycle.nodes[1].parent = 2;
    EXPECT_EQ(AXTreeBuilder(cycle, options()).hit(2).ancestors.size(), 1U);

    FakeElementSource broken;
    broken.add(1, rawElement("AXWindow"));
    broken.add(2, rawElement("AXGroup"), 1);
    broken.add(3, rawElement("AXButton"), 2);
    broken.nodes[1].readFailure = AXReadFailure::invalidElement();
    EXPECT_EQ(AXTreeBuilder(broken, options()).hit(3).ancestors.size(), 1U);

    broken.nodes[3].readFailure = AXReadFailure::cannotComplete();
    EXPECT_THROW(AXTreeBuilder(broken, options()).hit(3), VornError);
}

} // namespace
} // namespace vorn
