#include "VornCore/Capture/CleanDeskInventory.hpp"

#include "Support/ValueSemantics.hpp"
#include "VornCore/Capture/CleanDeskSkip.hpp"
#include "VornCore/DecodeFailure.hpp"

#include <gtest/gtest.h>

namespace vorn {
namespace {

using Item = CleanDeskItem;
namespace Inventory = CleanDeskInventory;

Inventory::Window finderDesktop() {
    return {.id = 4294967295U,
            .processID = 412,
            .bundleIdentifier = "com.example.files",
            .appName = "Files",
            .title = "Desktop",
            .layer = -2147483624,
            .frame = {0, 0, 1512, 982},
            .isOnScreen = true,
            .items = {Item::desktopIcons, Item::wallpaper}};
}

Inventory::Window untitledWindow() {
    return {.id = 7,
            .processID = -1,
            .bundleIdentifier = std::nullopt,
            .appName = std::nullopt,
            .title = std::nullopt,
            .layer = 25,
            .frame = {10.5, -20, 300, 40},
            .isOnScreen = false,
            .items = {}};
}

Inventory::Report sampleReport() {
    Inventory::Report report{
        .osVersion = "14.5.0", .windows = {finderDesktop(), untitledWindow()}, .items = {}};
    for (const auto item : CleanDeskItem::allCases) {
        const bool applied = item.isAvailable();
        report.items.push_back(
            {.item = item,
             .applied = applied,
             .skippedReason =
                 applied ? std::nullopt : std::optional<std::string>(CleanDeskSkip::notAvailable),
             .onScreenWindows = item == Item::desktopIcons ? 1 : 0});
    }
    return report;
}

TEST(CleanDeskInventoryTest, ReportRoundTripsThroughJSON) {
    const auto report = sampleReport();
    EXPECT_EQ(roundTrip(report), report);
    const auto json = report.toJSON();
    EXPECT_EQ(json.at("windows").at(0).at("items"),
              nlohmann::ordered_json::parse(R"(["desktop_icons","wallpaper"])"));
    EXPECT_EQ(json.at("items").at(8).at("item"), "clock");
}

TEST(CleanDeskInventoryTest, AbsentFieldsAreLeftOutAndEmptyListsWritten) {
    const auto window = untitledWindow().toJSON();
    for (const char* key : {"title", "appName", "bundleIdentifier"})
        EXPECT_FALSE(window.contains(key)) << key;
    EXPECT_EQ(window.at("items"), nlohmann::ordered_json::array());
    EXPECT_EQ(window.at("processID"), -1);

    const Inventory::ItemSummary applied{
        .item = Item::dock, .applied = true, .skippedReason = std::nullopt, .onScreenWindows = 1};
    EXPECT_EQ(applied.toJSON().dump(), R"({"item":"dock","applied":true,"onScreenWindows":1})");

    const Inventory::Report empty{.osVersion = "13.0.1", .windows = {}, .items = {}};
    EXPECT_EQ(empty.toJSON().dump(), R"({"osVersion":"13.0.1","windows":[],"items":[]})");
    EXPECT_EQ(roundTrip(empty), empty);
}

TEST(CleanDeskInventoryTest, NullOptionalTextsReadAsAbsent) {
    auto json = untitledWindow().toJSON();
    json["title"] = nullptr;
    json["appName"] = nullptr;
    json["bundleIdentifier"] = nullptr;
    EXPECT_EQ(decodeJSON<Inventory::Window>(json), untitledWindow());
    EXPECT_EQ(decodeJSON<Inventory::ItemSummary>(nlohmann::ordered_json::parse(
                  R"({"item":"clock","applied":false,"skippedReason":null,"onScreenWindows":0})")),
              (Inventory::ItemSummary{Item::clock, false, std::nullopt, 0}));
}

TEST(CleanDeskInventoryTest, RejectsBadInputNamingThePath) {
    struct Case {
        const char* pointer; // where in the sample report the value is replaced
        nlohmann::ordered_json value;
        const char* message;
        bool remove = false;
    };
    const Case cases[] = {
        {"/osVersion", nullptr, "$.osVersion is missing", true},
        {"/windows", nullptr, "$.windows must not be null"},
        {"/items", nullptr, "$.items is missing", true},
        {"/windows/0/id", -1, "$.windows[0].id must be a whole number between 0 and 4294967295"},
        {"/windows/0/id", 4294967296LL,
         "$.windows[0].id must be a whole number between 0 and 4294967295"},
        {"/windows/0/processID", 2147483648LL,
         "$.windows[0].processID must be a whole number between -2147483648 and 2147483647"},
        {"/windows/0/layer", 1.5, "$.windows[0].layer must be a whole number"},
        {"/windows/0/frame", nullptr, "$.windows[0].frame is missing", true},
        {"/windows/0/frame/width", "wide", "$.windows[0].frame.width must be a number"},
        {"/windows/1/isOnScreen", "yes", "$.windows[1].isOnScreen must be a boolean"},
        {"/windows/1/items", nullptr, "$.windows[1].items is missing", true},
        {"/windows/0/items/1", "menu_bar",
         R"($.windows[0].items[1] has an unknown value "menu_bar")"},
        {"/windows/0/title", 3, "$.windows[0].title must be a string"},
        {"/items/2/item", "Notifications",
         R"($.items[2].item has an unknown value "Notifications")"},
        {"/items/2/applied", nullptr, "$.items[2].applied is missing", true},
        {"/items/6/skippedReason", false, "$.items[6].skippedReason must be a string"},
        {"/items/0/onScreenWindows", "1", "$.items[0].onScreenWindows must be a whole number"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pointer);
        auto json = sampleReport().toJSON();
        const nlohmann::ordered_json::json_pointer pointer(c.pointer);
        if (c.remove)
            json[pointer.parent_pointer()].erase(pointer.back());
        else
            json[pointer] = c.value;
        EXPECT_EQ(decodeFailure<Inventory::Report>(json.dump()), c.message);
    }
}

// An empty title is not an absent one, and the order of the items counts.
struct InventoryWindowSamples {
    using Value = Inventory::Window;
    static std::vector<Inventory::Window> distinct() {
        auto emptyTitle = untitledWindow();
        emptyTitle.title = "";
        auto reordered = finderDesktop();
        std::swap(reordered.items[0], reordered.items[1]);
        return {untitledWindow(), emptyTitle, reordered, finderDesktop()};
    }
};
INSTANTIATE_TYPED_TEST_SUITE_P(InventoryWindow, ValueSemanticsTest, InventoryWindowSamples);

struct InventoryReportSamples {
    using Value = Inventory::Report;
    static std::vector<Inventory::Report> distinct() {
        auto otherItems = sampleReport();
        otherItems.items.pop_back();
        return {sampleReport(), otherItems};
    }
};
INSTANTIATE_TYPED_TEST_SUITE_P(InventoryReport, ValueSemanticsTest, InventoryReportSamples);

} // namespace
} // namespace vorn
