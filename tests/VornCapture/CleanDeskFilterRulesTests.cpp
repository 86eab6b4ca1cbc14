#include "VornCapture/CleanDeskFilterRules.hpp"

#include "Support/ValueSemantics.hpp"
#include "VornCapture/CaptureScene.hpp"
#include "VornCapture/ExclusionPolicy.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace vorn {
namespace {

namespace rules = CleanDeskFilterRules;
using Items = std::set<CleanDeskItem>;
using PIDs = std::set<std::int32_t>;
using IDs = std::set<std::uint32_t>;

constexpr std::int32_t finder = 1, notificationCenter = 2, dock = 3, windowManager = 4, editor = 5,
                       anonymous = 6, front = 7;

// A desktop with every owner clean desk knows, two ordinary applications and the one in front.
struct Desk {
    std::vector<rules::Application> applications = {
        {finder, "com.apple.finder"},
        {notificationCenter, "com.apple.notificationcenterui"},
        {dock, "  COM.APPLE.DOCK\n"}, // matched trimmed and case-blind
        {windowManager, "com.apple.windowmanager"},
        {editor, "com.example.editor"},
        {anonymous, std::nullopt},
        {front, "com.example.front"},
    };
    std::vector<rules::Window> windows = {
        {10, finder, -2147483603},
        {11, finder, 0},
        {20, notificationCenter, -20},
        {21, notificationCenter, 0},
        {30, dock, 20},
        {31, dock, -1},
        {40, windowManager, 0},
        {50, editor, 0},
        {51, editor, 3},
        {52, editor, 25},
        {53, editor, -1},
        {60, anonymous, 0},
        {70, front, 0},
        {90, -1, 25},
    };

    rules::Result apply(const Items& items, const rules::Filter& base = {},
                        std::optional<std::int32_t> frontmost = front) const {
        return rules::apply(items, base, applications, windows, frontmost);
    }
};

CleanDeskSkip skip(CleanDeskItem item, std::string_view reason) {
    return {item, std::string(reason)};
}

TEST(CleanDeskFilterRulesTest, HidesEachItemsOwnerKeepingTheWindowsItDoesNotConcern) {
    const Desk desk;
    struct Case {
        const char* name;
        Items items;
        PIDs excluded;
        IDs kept;
    };
    const Case cases[] = {
        {"desktop icons", {CleanDeskItem::desktopIcons}, {finder}, {11}},
        {"widgets", {CleanDeskItem::widgets}, {notificationCenter}, {21}},
        {"notifications", {CleanDeskItem::notifications}, {notificationCenter}, {20}},
        {"widgets and notifications",
         {CleanDeskItem::widgets, CleanDeskItem::notifications},
         {notificationCenter},
         {}},
        {"dock", {CleanDeskItem::dock}, {dock}, {31}},
        {"stage manager", {CleanDeskItem::stageManager}, {windowManager}, {}},
        // Everything but the front app with a window at an application layer; Finder's
        // desktop window below the normal layer stays.
        {"other apps",
         {CleanDeskItem::otherApps},
         {finder, notificationCenter, windowManager, editor, anonymous},
         {10, 20, 52, 53}},
        {"desktop icons and other apps",
         {CleanDeskItem::desktopIcons, CleanDeskItem::otherApps},
         {finder, notificationCenter, windowManager, editor, anonymous},
         {20, 52, 53}},
        {"unavailable items", {CleanDeskItem::wallpaper, CleanDeskItem::clock}, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto result = desk.apply(c.items);
        EXPECT_EQ(result.filter.excludedProcessIDs, c.excluded);
        EXPECT_EQ(result.filter.keptWindowIDs, c.kept);
    }
}

TEST(CleanDeskFilterRulesTest, ReportsEveryItemOnceInDeclarationOrder) {
    Desk desk;
    struct Case {
        const char* name;
        Items items;
        std::optional<std::int32_t> frontmost;
        bool finderRuns;
        CleanDeskReport report;
    };
    const Case cases[] = {
        {"nothing chosen", {}, front, true, {}},
        {"unavailable items",
         {CleanDeskItem::clock, CleanDeskItem::wallpaper, CleanDeskItem::menuBarIcons},
         front,
         true,
         {{},
          {skip(CleanDeskItem::wallpaper, CleanDeskSkip::notAvailable),
           skip(CleanDeskItem::menuBarIcons, CleanDeskSkip::notAvailable),
           skip(CleanDeskItem::clock, CleanDeskSkip::notAvailable)}}},
        {"no front app",
         {CleanDeskItem::otherApps, CleanDeskItem::dock},
         std::nullopt,
         true,
         {{CleanDeskItem::dock}, {skip(CleanDeskItem::otherApps, CleanDeskSkip::noFrontApp)}}},
        {"finder not running",
         {CleanDeskItem::otherApps, CleanDeskItem::desktopIcons, CleanDeskItem::clock},
         front,
         false,
         {{CleanDeskItem::otherApps},
          {skip(CleanDeskItem::desktopIcons, CleanDeskSkip::ownerNotFound),
           skip(CleanDeskItem::clock, CleanDeskSkip::notAvailable)}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Desk local = desk;
        if (!c.finderRuns) local.applications.erase(local.applications.begin());
        EXPECT_EQ(local.apply(c.items, {}, c.frontmost).report, c.report);
    }
}

TEST(CleanDeskFilterRulesTest, NoItemsOrNoOwnersGiveTheFilterBackUntouched) {
    const Desk desk;
    const rules::Filter base{{editor}, {50}};
    EXPECT_EQ(desk.apply({}, base), (rules::Result{base, {}}));

    const std::vector<rules::Application> onlyEditor = {{editor, "com.example.editor"}};
    const auto result = rules::apply({CleanDeskItem::dock}, base, onlyEditor, desk.windows, front);
    EXPECT_EQ(result.filter, base);
    EXPECT_EQ(result.report.skipped,
              (std::vector{skip(CleanDeskItem::dock, CleanDeskSkip::ownerNotFound)}));
}

TEST(CleanDeskFilterRulesTest, AnOwnerWithoutWindowsOrAlreadyExcludedStillCountsAsFound) {
    const std::vector<rules::Application> apps = {{finder, "com.apple.finder"}};
    const auto windowless = rules::apply({CleanDeskItem::desktopIcons}, {}, apps, {}, front);
    EXPECT_EQ(windowless.filter, (rules::Filter{{finder}, {}}));
    EXPECT_EQ(windowless.report.applied, (std::vector<CleanDeskItem>{CleanDeskItem::desktopIcons}));

    // The user left Finder out with one window kept: clean desk changes nothing of it.
    const Desk desk;
    const rules::Filter base{{finder}, {10}};
    const auto excluded = desk.apply({CleanDeskItem::desktopIcons}, base);
    EXPECT_EQ(excluded.filter, base);
    EXPECT_EQ(excluded.report.applied, (std::vector<CleanDeskItem>{CleanDeskItem::desktopIcons}));
}

TEST(CleanDeskFilterRulesTest, OtherAppsSparesAppsWithoutApplicationLayerWindows) {
    const std::vector<rules::Application> apps = {{dock, "com.apple.dock"}, {front, "x.front"}};
    const std::vector<rules::Window> windows = {{30, dock, 20}, {31, dock, -1}, {70, front, 0}};
    const auto result = rules::apply({CleanDeskItem::otherApps}, {}, apps, windows, front);
    EXPECT_EQ(result.filter, rules::Filter{});
    EXPECT_EQ(result.report.applied, (std::vector<CleanDeskItem>{CleanDeskItem::otherApps}));
}

TEST(CleanDeskFilterRulesTest, BaseFilterAndContentComeFromTheScene) {
    CaptureScene scene;
    auto window = [](std::uint32_t id, std::int32_t pid, std::optional<std::string> bundle,
                     std::int64_t layer) {
        WindowInfo w;
        w.id = id;
        w.processID = pid;
        w.bundleIdentifier = std::move(bundle);
        w.layer = layer;
        return w;
    };
    scene.windows = {window(1, 5, "com.secret", 0), window(2, 5, "com.secret", 0),
                     window(3, 6, std::nullopt, -1), window(4, 6, "com.later", 0),
                     window(5, -1, std::nullopt, 25)};
    const ExclusionPolicy policy({"COM.SECRET"}, {6}, {2, 3});
    // A kept window of a bundle the user excludes is still hidden.
    EXPECT_EQ(rules::baseFilter(policy, scene), (rules::Filter{{5, 6}, {3}}));
    EXPECT_EQ(rules::baseFilter(policy, CaptureScene{}), rules::Filter{});

    const auto listed = rules::content(scene);
    EXPECT_EQ(listed.applications,
              (std::vector<rules::Application>{{5, "com.secret"}, {6, std::nullopt}}));
    EXPECT_EQ(listed.windows.size(), 5u);
    EXPECT_EQ(listed.windows[4], (rules::Window{5, -1, 25}));
}

TEST(CleanDeskFilterRulesTest, TheRulesSeeTheFurnitureWhileTheWindowKeepsItsRealOwner) {
    WindowInfo panel;
    panel.id = 1;
    panel.processID = 9;
    panel.layer = 20;
    panel.bundleIdentifier = "Xfce4-panel";
    panel.shellBundleIdentifier = std::string(rules::dockBundleID);
    CaptureScene scene;
    scene.windows = {panel};

    const auto listed = rules::content(scene);
    EXPECT_EQ(listed.applications,
              (std::vector<rules::Application>{{9, std::string(rules::dockBundleID)}}));
    EXPECT_EQ(
        rules::apply({CleanDeskItem::dock}, {}, listed.applications, listed.windows, std::nullopt)
            .filter.excludedProcessIDs,
        PIDs{9});
    // What agents read names the real application, and the furniture stays in memory.
    const auto json = panel.toJSON();
    EXPECT_EQ(json.at("bundleIdentifier"), "Xfce4-panel");
    EXPECT_FALSE(json.contains("shellBundleIdentifier"));
}

TEST(CleanDeskFilterRulesTest, HidesTellsWhichWindowsEachShapeLeavesOut) {
    const rules::Filter filter{{1}, {10}};
    EXPECT_TRUE(filter.hides(11, 1));
    EXPECT_FALSE(filter.hides(10, 1));
    EXPECT_FALSE(filter.hides(20, 2));
    const rules::Inclusion inclusion{{1}, {11}};
    EXPECT_TRUE(inclusion.hides(11, 1));
    EXPECT_FALSE(inclusion.hides(10, 1));
    EXPECT_TRUE(inclusion.hides(20, 2));
}

struct FilterSamples {
    using Value = rules::Filter;
    static std::vector<rules::Filter> distinct() { return {{{1}, {10}}, {{10}, {1}}}; }
};
INSTANTIATE_TYPED_TEST_SUITE_P(Filter, ValueSemanticsTest, FilterSamples);

struct InclusionSamples {
    using Value = rules::Inclusion;
    static std::vector<rules::Inclusion> distinct() { return {{{1}, {11}}, {{11}, {1}}}; }
};
INSTANTIATE_TYPED_TEST_SUITE_P(Inclusion, ValueSemanticsTest, InclusionSamples);

TEST(CleanDeskFilterRulesTest, InclusionExpressesOnlyHidingBelowTheNormalLayer) {
    const std::vector<rules::Application> apps = {
        {finder, "com.apple.finder"}, {editor, "com.example.editor"}, {dock, "com.apple.dock"}};
    const std::vector<rules::Window> windows = {{10, finder, -2147483603},
                                                {11, finder, 0},
                                                {50, editor, 0},
                                                {30, dock, 20},
                                                {80, 8, 0},
                                                {90, -1, 25}};
    const rules::Filter desktopIcons{{finder}, {11}};
    struct Case {
        const char* name;
        rules::Filter filter;
        rules::Filter base;
        std::vector<rules::Window> windows;
        IDs menuBar;
        std::optional<rules::Inclusion> expected;
    };
    auto withFinderWindowAt0 = windows;
    withFinderWindowAt0.push_back({12, finder, 0});
    const Case cases[] = {
        {"finder's desktop icons hidden",
         desktopIcons,
         {},
         windows,
         {90},
         rules::Inclusion{{finder, editor, dock, 8}, {10}}},
        {"a wholly hidden process is left out",
         {{finder, dock}, {11}},
         {},
         windows,
         {90},
         rules::Inclusion{{finder, editor, 8}, {10}}},
        {"a hidden window at the normal layer",
         desktopIcons,
         {},
         withFinderWindowAt0,
         {90},
         std::nullopt},
        {"finder excluded before clean desk",
         desktopIcons,
         {{finder}, {}},
         windows,
         {90},
         std::nullopt},
        {"an unknown menu-bar window", desktopIcons, {}, windows, {}, std::nullopt},
        {"no windows at all", {}, {}, {}, {}, rules::Inclusion{{finder, editor, dock}, {}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(rules::inclusion(c.filter, c.base, apps, c.windows, c.menuBar), c.expected);
    }
    EXPECT_EQ(rules::inclusion({}, {}, {}, {}, {}), rules::Inclusion{});
}

} // namespace
} // namespace vorn
