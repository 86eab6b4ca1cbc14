#include "VornCore/Capture/CleanDeskItem.hpp"

#include "Support/ValueSemantics.hpp"
#include "VornCore/DecodeFailure.hpp"

#include <gtest/gtest.h>

#include <algorithm>

namespace vorn {
namespace {

TEST(CleanDeskItemTest, EveryItemHasItsRawValueTitleAndAvailability) {
    struct Case {
        CleanDeskItem item;
        const char* rawValue;
        const char* title;
        bool isAvailable;
    };
    const Case cases[] = {
        {CleanDeskItem::desktopIcons, "desktop_icons", "Desktop icons", true},
        {CleanDeskItem::widgets, "widgets", "Desktop widgets", true},
        {CleanDeskItem::notifications, "notifications", "Notification pop-ups", true},
        {CleanDeskItem::dock, "dock", "Taskbar or dock", true},
        {CleanDeskItem::stageManager, "stage_manager", "Recent apps strip", true},
        {CleanDeskItem::otherApps, "other_apps",
         "Other apps\xE2\x80\x99 windows (only the app in front)", true},
        {CleanDeskItem::wallpaper, "wallpaper", "Wallpaper", false},
        {CleanDeskItem::menuBarIcons, "menu_bar_icons", "Other apps\xE2\x80\x99 top bar icons",
         false},
        {CleanDeskItem::clock, "clock", "Top bar clock", false},
    };
    ASSERT_EQ(std::size(cases), CleanDeskItem::allCases.size());
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        SCOPED_TRACE(c.rawValue);
        EXPECT_EQ(CleanDeskItem::allCases[i], c.item);
        EXPECT_EQ(c.item.rawValue(), c.rawValue);
        EXPECT_EQ(c.item.title(), c.title);
        EXPECT_EQ(c.item.isAvailable(), c.isAvailable);
        EXPECT_EQ(CleanDeskItem::fromRawValue(c.rawValue), c.item);
        EXPECT_EQ(decodeJSON<CleanDeskItem>(c.item.toJSON()), c.item);
    }
}

TEST(CleanDeskItemTest, RawValuesMatchExactlyOrNotAtAll) {
    for (const char* raw : {"menu_bar", "Menu_Bar_Icons", "DOCK", " dock", "dock ", ""}) {
        SCOPED_TRACE(raw);
        EXPECT_FALSE(CleanDeskItem::fromRawValue(raw).has_value());
    }
    EXPECT_EQ(CleanDeskItem::fromRawValue("menu_bar_icons"), CleanDeskItem::menuBarIcons);
}

TEST(CleanDeskItemTest, SetsAndListsFollowDeclarationOrder) {
    EXPECT_TRUE(std::is_sorted(CleanDeskItem::allCases.begin(), CleanDeskItem::allCases.end()));
    EXPECT_EQ(CleanDeskItem::allCases.back(), CleanDeskItem::clock);
    EXPECT_EQ(CleanDeskItem::available.size(), 6U);
    EXPECT_EQ(CleanDeskItem::available.back(), CleanDeskItem::otherApps);
    EXPECT_TRUE(std::all_of(CleanDeskItem::available.begin(), CleanDeskItem::available.end(),
                            [](CleanDeskItem item) { return item.isAvailable(); }));
    EXPECT_EQ(CleanDeskItem::defaultSet(),
              (std::set<CleanDeskItem>{CleanDeskItem::desktopIcons, CleanDeskItem::widgets,
                                       CleanDeskItem::notifications}));
    EXPECT_EQ(CleanDeskItem::popUpsOnly(), std::set<CleanDeskItem>{CleanDeskItem::notifications});
    EXPECT_LT(CleanDeskItem(CleanDeskItem::desktopIcons), CleanDeskItem::widgets);
    EXPECT_GT(CleanDeskItem(CleanDeskItem::clock), CleanDeskItem::menuBarIcons);
}

struct CleanDeskItemSamples {
    using Value = CleanDeskItem;
    static std::vector<CleanDeskItem> distinct() {
        return {CleanDeskItem::allCases.begin(), CleanDeskItem::allCases.end()};
    }
    static std::vector<std::pair<CleanDeskItem, CleanDeskItem>> alike() {
        return {{CleanDeskItem::dock, *CleanDeskItem::fromRawValue("dock")}};
    }
};
INSTANTIATE_TYPED_TEST_SUITE_P(CleanDeskItem, ValueSemanticsTest, CleanDeskItemSamples);

TEST(CleanDeskItemTest, RejectsBadInputNamingThePath) {
    const std::pair<const char*, const char*> cases[] = {
        {R"("menu_bar")", R"($ has an unknown value "menu_bar")"},
        {R"("Dock")", R"($ has an unknown value "Dock")"},
        {R"("")", R"($ has an unknown value "")"},
        {R"(3)", "$ must be a string"},
    };
    for (const auto& [json, message] : cases) {
        SCOPED_TRACE(json);
        EXPECT_EQ(decodeFailure<CleanDeskItem>(json), message);
    }
}

} // namespace
} // namespace vorn
