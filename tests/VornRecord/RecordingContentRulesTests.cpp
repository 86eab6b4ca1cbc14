#include "VornRecord/RecordingContentRules.hpp"

#include "Support/ValueSemantics.hpp"

#include <gtest/gtest.h>

namespace vorn {
namespace {

namespace rules = RecordingContentRules;
using PIDs = std::set<std::int32_t>;
using IDs = std::set<std::uint32_t>;

constexpr std::int32_t own = 5, finder = 6, editor = 7, secret = 8;

struct Desk {
    std::vector<rules::Application> applications = {{own, "com.kivvo.studio"},
                                                    {finder, "com.apple.finder"},
                                                    {editor, "com.example.editor"},
                                                    {secret, "Com.Secret"}};
    std::vector<rules::LayeredWindow> windows = {
        {{1, rules::Application{own, "com.kivvo.studio"}}, 0}, // content
        {{2, rules::Application{own, "com.kivvo.studio"}}, 3}, // furniture
        {{10, rules::Application{finder, "com.apple.finder"}}, -2147483603},
        {{11, rules::Application{finder, "com.apple.finder"}}, 0},
        {{20, rules::Application{editor, "com.example.editor"}}, 0},
        {{30, rules::Application{secret, "Com.Secret"}}, 0},
        {{90, std::nullopt}, 25},
    };
    OwnWindows ownWindows{{1, 2}, {2}};

    rules::Plan plan(const rules::Configuration& configuration, bool filmMode = false,
                     bool allowsInclusion = false) const {
        return rules::displayFilterPlan(configuration, applications, windows, own, ownWindows,
                                        editor, {90}, allowsInclusion, filmMode);
    }
};

TEST(RecordingContentRulesTest, LeavesOutTheAppsControlsAndTheExcludedApplications) {
    const Desk desk;
    struct Case {
        const char* name;
        rules::Configuration configuration;
        bool filmMode;
        PIDs excluded;
        IDs kept;
    };
    const Case cases[] = {
        {"nothing chosen", {{}, {}, false}, false, {own}, {1}},
        // Case-blind but not trimmed.
        {"excluded bundles",
         {{"com.secret", " com.apple.finder"}, {}, false},
         false,
         {own, secret},
         {1}},
        {"own bundle excluded", {{"COM.KIVVO.STUDIO"}, {}, false}, false, {own}, {}},
        {"film mode", {{}, {}, false}, true, {}, {}},
        {"film mode, own bundle excluded", {{"com.kivvo.studio"}, {}, false}, true, {own}, {}},
        {"desktop icons", {{}, {CleanDeskItem::desktopIcons}, true}, false, {own, finder}, {1, 11}},
        // Film mode: other apps never hides the app itself.
        {"other apps, film mode",
         {{}, {CleanDeskItem::otherApps}, false},
         true,
         {finder, secret},
         {10}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto plan = desk.plan(c.configuration, c.filmMode);
        const auto* filter = std::get_if<CleanDeskFilterRules::Filter>(&plan.shape.value());
        ASSERT_TRUE(filter);
        EXPECT_EQ(filter->excludedProcessIDs, c.excluded);
        EXPECT_EQ(filter->keptWindowIDs, c.kept);
        EXPECT_EQ(plan.report.has_value(), !c.configuration.cleanDesk.empty());
    }
}

TEST(RecordingContentRulesTest, KeptWindowsNeedAnExcludedOwner) {
    const std::vector<CleanDeskFilterRules::Window> windows = {{1, 5, 0}, {2, 6, 0}, {1, 7, 0}};
    // Window 1's later entry names process 7, which is not excluded; 3 is unknown.
    EXPECT_EQ(rules::exceptingOnlyExcludedOwners({{5, 6}, {1, 2, 3}}, windows),
              (CleanDeskFilterRules::Filter{{5, 6}, {2}}));
    EXPECT_EQ(rules::sparingOwnProcess({{5, 6}, {1}}, {}, 5, true),
              (CleanDeskFilterRules::Filter{{6}, {1}}));
    EXPECT_EQ(rules::sparingOwnProcess({{5, 6}, {1}}, {{5}, {}}, 5, true),
              (CleanDeskFilterRules::Filter{{5, 6}, {1}}));
    EXPECT_EQ(rules::sparingOwnProcess({{5, 6}, {1}}, {}, 5, false),
              (CleanDeskFilterRules::Filter{{5, 6}, {1}}));
}

TEST(RecordingContentRulesTest, UsesTheInclusionShapeOnlyWhenAllowedAndExpressible) {
    const Desk desk;
    const rules::Configuration icons{{}, {CleanDeskItem::desktopIcons}, true};
    EXPECT_FALSE(desk.plan(icons).shape.isInclusion());
    // The app's own process is excluded with kept windows at the normal layer: no inclusion.
    EXPECT_FALSE(desk.plan(icons, false, true).shape.isInclusion());
    const auto filmed = desk.plan(icons, true, true);
    ASSERT_TRUE(filmed.shape.isInclusion());
    EXPECT_EQ(std::get<CleanDeskFilterRules::Inclusion>(filmed.shape.value()),
              (CleanDeskFilterRules::Inclusion{{own, finder, editor, secret}, {10}}));
    const rules::Configuration notWatching{{}, {CleanDeskItem::desktopIcons}, false};
    EXPECT_FALSE(desk.plan(notWatching, true, true).shape.isInclusion());
}

TEST(RecordingFilterShapeTest, SummarisesEachShapeOnOneLine) {
    EXPECT_EQ(RecordingFilterShape::excluding({{812, 97}, {1, 2, 3}}).summary(),
              "excluding apps [97,812], keeping 3 of their windows");
    EXPECT_EQ(RecordingFilterShape::excluding({}).summary(),
              "excluding apps [], keeping 0 of their windows");
    EXPECT_EQ(RecordingFilterShape::including({{1, 2}, {30, 4}}).summary(),
              "including 2 apps, excepting windows [4,30]");
    EXPECT_EQ(RecordingFilterShape::window(42).summary(), "window 42");
}

struct RecordingFilterShapeSamples {
    using Value = RecordingFilterShape;
    static std::vector<RecordingFilterShape> distinct() {
        return {RecordingFilterShape::window(42), RecordingFilterShape::excluding({}),
                RecordingFilterShape::excluding({{812, 97}, {1, 2, 3}}),
                RecordingFilterShape::including({{1, 2}, {30, 4}})};
    }
};
INSTANTIATE_TYPED_TEST_SUITE_P(RecordingFilterShape, ValueSemanticsTest,
                               RecordingFilterShapeSamples);

} // namespace
} // namespace vorn
