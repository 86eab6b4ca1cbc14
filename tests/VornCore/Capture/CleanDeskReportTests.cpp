#include "VornCore/Capture/CleanDeskReport.hpp"

#include "Support/ValueSemantics.hpp"
#include "VornCore/DecodeFailure.hpp"

#include <gtest/gtest.h>

namespace vorn {
namespace {

using Item = CleanDeskItem;

TEST(CleanDeskReportTest, WritesTheDocumentedFormAndReadsItBack) {
    const CleanDeskReport report{{Item::desktopIcons, Item::notifications},
                                 {{Item::widgets, "owner_not_found"}}};
    EXPECT_EQ(report.toJSON().dump(),
              R"({"applied":["desktop_icons","notifications"],)"
              R"("skipped":[{"item":"widgets","reason":"owner_not_found"}]})");
    EXPECT_EQ(roundTrip(report), report);
}

TEST(CleanDeskReportTest, EmptyListsAreWrittenAndIsEmptyNeedsBothEmpty) {
    const CleanDeskReport empty;
    EXPECT_TRUE(empty.isEmpty());
    EXPECT_EQ(empty.toJSON().dump(), R"({"applied":[],"skipped":[]})");
    EXPECT_EQ(roundTrip(empty), empty);
    EXPECT_FALSE((CleanDeskReport{{}, {{Item::dock, "x"}}}).isEmpty());
    EXPECT_FALSE((CleanDeskReport{{Item::dock}, {}}).isEmpty());
}

TEST(CleanDeskReportTest, ReadsListsInTheirJSONOrderWithoutSortingOrMerging) {
    const auto report = decodeJSONText<CleanDeskReport>(
        R"({"applied":["clock","dock","clock"],"skipped":[{"item":"dock","reason":"b"},)"
        R"({"item":"desktop_icons","reason":"a"}],"other":true})");
    EXPECT_EQ(report.applied, (std::vector<CleanDeskItem>{Item::clock, Item::dock, Item::clock}));
    EXPECT_EQ(report.skipped,
              (std::vector<CleanDeskSkip>{{Item::dock, "b"}, {Item::desktopIcons, "a"}}));
}

TEST(CleanDeskReportTest, StaticSkippingListsItemsInDeclarationOrder) {
    const auto report =
        CleanDeskReport::skipping({Item::clock, Item::desktopIcons}, CleanDeskSkip::windowTarget);
    EXPECT_TRUE(report.applied.empty());
    EXPECT_EQ(report.skipped, (std::vector<CleanDeskSkip>{{Item::desktopIcons, "window_target"},
                                                          {Item::clock, "window_target"}}));
    EXPECT_TRUE(CleanDeskReport::skipping({}, "x").isEmpty());
}

TEST(CleanDeskReportTest, MovingToSkippedFollowsTheMoveRules) {
    struct Case {
        const char* name;
        CleanDeskReport before;
        std::set<CleanDeskItem> items;
        CleanDeskReport after;
    };
    const Case cases[] = {
        {"moves applied items, keeps old reasons, sorts skipped",
         {{Item::desktopIcons, Item::widgets, Item::dock},
          {{Item::notifications, "owner_not_found"}}},
         {Item::widgets, Item::notifications, Item::desktopIcons},
         {{Item::dock},
          {{Item::desktopIcons, "desktop_is_target"},
           {Item::widgets, "desktop_is_target"},
           {Item::notifications, "owner_not_found"}}}},
        {"an empty set leaves even an unsorted skipped list alone",
         {{Item::dock}, {{Item::clock, "a"}, {Item::widgets, "b"}}},
         {},
         {{Item::dock}, {{Item::clock, "a"}, {Item::widgets, "b"}}}},
        {"any move sorts the old entries too, stably",
         {{}, {{Item::clock, "a"}, {Item::widgets, "b"}, {Item::clock, "c"}}},
         {Item::clock},
         {{}, {{Item::widgets, "b"}, {Item::clock, "a"}, {Item::clock, "c"}}}},
        {"an item neither applied nor skipped gets a skip entry",
         {{Item::dock}, {}},
         {Item::wallpaper},
         {{Item::dock}, {{Item::wallpaper, "desktop_is_target"}}}},
        {"every occurrence leaves applied; the rest keep their order",
         {{Item::clock, Item::dock, Item::widgets, Item::dock}, {}},
         {Item::dock},
         {{Item::clock, Item::widgets}, {{Item::dock, "desktop_is_target"}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto before = c.before;
        const auto reason = c.items.empty() ? "x" : "desktop_is_target";
        EXPECT_EQ(c.before.movingToSkipped(c.items, reason), c.after);
        EXPECT_EQ(c.before, before);
    }
}

// Equality and hashing follow the order of the list.
struct CleanDeskReportSamples {
    using Value = CleanDeskReport;
    static std::vector<CleanDeskReport> distinct() {
        return {{{Item::dock, Item::clock}, {}}, {{Item::clock, Item::dock}, {}}};
    }
};
INSTANTIATE_TYPED_TEST_SUITE_P(CleanDeskReport, ValueSemanticsTest, CleanDeskReportSamples);

TEST(CleanDeskReportTest, RejectsBadInputNamingThePath) {
    const std::pair<const char*, const char*> cases[] = {
        {R"({"skipped":[]})", "$.applied is missing"},
        {R"({"applied":[]})", "$.skipped is missing"},
        {R"({"applied":"dock","skipped":[]})", "$.applied must be an array"},
        {R"({"applied":["dock","menu_bar"],"skipped":[]})",
         R"($.applied[1] has an unknown value "menu_bar")"},
        {R"({"applied":["Dock"],"skipped":[]})", R"($.applied[0] has an unknown value "Dock")"},
        {R"({"applied":[""],"skipped":[]})", R"($.applied[0] has an unknown value "")"},
        {R"({"applied":[],"skipped":[{"item":"dock"}]})", "$.skipped[0].reason is missing"},
        {R"({"applied":[],"skipped":[{"item":"x","reason":"r"}]})",
         R"($.skipped[0].item has an unknown value "x")"},
        {R"({"applied":[],"skipped":null})", "$.skipped must not be null"},
    };
    for (const auto& [json, message] : cases) {
        SCOPED_TRACE(json);
        EXPECT_EQ(decodeFailure<CleanDeskReport>(json), message);
    }
}

} // namespace
} // namespace vorn
