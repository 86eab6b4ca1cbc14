#include "VornCapture/BundleIdentifierMatching.hpp"
#include "VornCapture/CaptureScene.hpp"
#include "VornCapture/ExclusionPolicy.hpp"

#include <gtest/gtest.h>

namespace vorn {
namespace {

WindowInfo window(std::uint32_t id, std::int32_t pid, std::optional<std::string> bundle = {},
                  std::int64_t layer = 0, bool onScreen = true) {
    WindowInfo w;
    w.id = id;
    w.processID = pid;
    w.bundleIdentifier = std::move(bundle);
    w.layer = layer;
    w.isOnScreen = onScreen;
    w.frame = {0, 0, 100, 100};
    return w;
}

DisplayInfo display(std::uint32_t id, ScreenRect frame, bool primary = false) {
    return DisplayInfo{id, "D", frame, 1, primary};
}

TEST(BundleIdentifierMatchingTest, TrimsAndLowerCases) {
    EXPECT_EQ(BundleIdentifierMatching::normalized(" Com.Example.App\n"), "com.example.app");
    EXPECT_EQ(BundleIdentifierMatching::normalized(
                  std::vector<std::string>{"com.x", "COM.X ", "   ", ""}),
              (std::set<std::string>{"com.x"}));
    EXPECT_FALSE(BundleIdentifierMatching::matches(std::nullopt, "com.x"));
    EXPECT_TRUE(BundleIdentifierMatching::matches("com.x", "COM.X "));
    EXPECT_TRUE(BundleIdentifierMatching::matches(" ", ""));
}

TEST(OwnWindowsTest, FurnitureWins) {
    const OwnWindows own({1, 2}, {2, 3});
    EXPECT_EQ(own.content(), (std::set<std::uint32_t>{1}));
    EXPECT_EQ(own.furniture(), (std::set<std::uint32_t>{2, 3}));
}

CaptureScene ownScene() {
    CaptureScene scene;
    scene.ownProcessID = 100;
    scene.ownWindows = OwnWindows({5}, {6});
    scene.windows = {window(5, 100), window(6, 100), window(7, 100), window(8, 200, "com.other")};
    return scene;
}

TEST(ExclusionPolicyTest, ExcludingTheOwnAppKeepsOnlyContentWindows) {
    const auto scene = ownScene();
    const ExclusionPolicy policy({}, true, scene);
    EXPECT_EQ(policy.processIDs, (std::set<std::int32_t>{100}));
    EXPECT_FALSE(policy.excludes(scene.windows[0]));
    EXPECT_TRUE(policy.excludes(scene.windows[1]));
    EXPECT_TRUE(policy.excludes(scene.windows[2]));
    EXPECT_FALSE(policy.excludes(scene.windows[3]));
}

TEST(ExclusionPolicyTest, KeepingTheOwnAppStillHidesFurniture) {
    auto scene = ownScene();
    scene.ownWindows = OwnWindows({5, 6}, {6});
    const ExclusionPolicy policy({}, false, scene);
    EXPECT_FALSE(policy.excludes(scene.windows[0]));
    EXPECT_TRUE(policy.excludes(scene.windows[1]));
    EXPECT_FALSE(policy.excludes(scene.windows[2]));
}

TEST(ExclusionPolicyTest, StandsInTheBundleForAnUnknownProcess) {
    CaptureScene scene;
    scene.ownProcessID = 0;
    scene.ownBundleIdentifier = "Com.Kivvo.Studio";
    scene.ownWindows = OwnWindows({2}, {});
    const ExclusionPolicy policy({}, true, scene);
    EXPECT_TRUE(policy.processIDs.empty());
    EXPECT_EQ(policy.ownBundleID(), "com.kivvo.studio");
    EXPECT_TRUE(policy.excludes(window(1, 55, "COM.KIVVO.STUDIO")));
    EXPECT_FALSE(policy.excludes(window(2, 55, "com.kivvo.studio")));
    EXPECT_FALSE(policy.isEmpty());
    EXPECT_TRUE(policy.excludes(std::optional<std::string>("com.kivvo.studio")));
    EXPECT_FALSE(policy.userExcludes(std::optional<std::string>("com.kivvo.studio")));
}

TEST(ExclusionPolicyTest, AUserExcludedBundleBeatsAKeptWindow) {
    const ExclusionPolicy policy({" Com.Secret "}, {}, {9});
    EXPECT_TRUE(policy.excludes(window(9, 1, "com.secret")));
    EXPECT_TRUE(policy.userExcludes(std::optional<std::string>("COM.SECRET")));
    EXPECT_FALSE(policy.excludes(window(10, 1)));
    EXPECT_TRUE(policy.excludes(std::nullopt, 1) == false);
}

TEST(CaptureSceneTest, FindsTheFrontmostOtherApplication) {
    CaptureScene scene;
    scene.ownProcessID = 100;
    scene.windows = {window(1, 100), window(2, 200, "com.menu", 25), window(3, 300, {}, 0, false),
                     window(4, -1), window(5, 400, "com.front")};
    EXPECT_EQ(scene.frontmostProcessID(), 400);
    // The bundle search has no sign test: the unowned window answers first, without a bundle.
    EXPECT_EQ(scene.frontmostBundleIdentifier(), std::nullopt);

    scene.windows = {window(1, 100), window(2, 200, "com.menu", 25)};
    EXPECT_FALSE(scene.frontmostProcessID());
}

TEST(CaptureSceneTest, BestDisplayPrefersLargestOverlapThenPrimary) {
    CaptureScene scene;
    scene.displays = {display(1, {0, 0, 100, 100}), display(2, {100, 0, 100, 100}, true)};
    EXPECT_EQ(scene.bestDisplay({50, 0, 100, 10})->id, 1u); // equal halves: the earlier
    EXPECT_EQ(scene.bestDisplay({120, 0, 100, 10})->id, 2u);
    EXPECT_EQ(scene.bestDisplay({5000, 0, 10, 10})->id, 2u); // none overlaps: the primary
    scene.displays[1].isPrimary = false;
    EXPECT_EQ(scene.bestDisplay({5000, 0, 10, 10})->id, 1u);
    EXPECT_FALSE(CaptureScene{}.bestDisplay({0, 0, 1, 1}));
}

} // namespace
} // namespace vorn
