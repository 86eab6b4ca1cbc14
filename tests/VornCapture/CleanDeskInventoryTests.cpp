#include "VornCapture/CleanDeskInventory.hpp"

#include "CaptureFakes.hpp"
#include "Platform/Concurrency/BlockingWait.hpp"
#include "VornCapture/CaptureErrorMapper.hpp"

#include <asio/thread_pool.hpp>
#include <gtest/gtest.h>

namespace vorn {
namespace {

namespace inventory = CleanDeskInventory;
using Items = std::vector<CleanDeskItem>;

inventory::Window window(std::uint32_t id, std::int32_t pid, std::optional<std::string> bundle,
                         std::int64_t layer, bool onScreen = true) {
    inventory::Window w;
    w.id = id;
    w.processID = pid;
    w.bundleIdentifier = std::move(bundle);
    w.layer = layer;
    w.isOnScreen = onScreen;
    w.items = {CleanDeskItem::clock}; // stale items are dropped
    return w;
}

TEST(CleanDeskInventoryTest, ClassifiesEveryItemOnItsOwn) {
    const std::vector<inventory::Window> windows = {
        window(1, 10, "com.apple.finder", -2147483603),
        window(2, 10, "com.apple.finder", 0),
        window(3, 20, "com.apple.dock", 20),
        window(4, 20, "com.apple.dock", 20, false),
        window(5, 30, "com.example.editor", 0),
        window(6, 40, "com.example.front", 0),
        window(7, -1, std::nullopt, 25),
    };
    const auto out = inventory::classify(windows, 40);
    ASSERT_EQ(out.windows.size(), 7u);
    EXPECT_EQ(out.windows[0].items, Items{CleanDeskItem::desktopIcons});
    EXPECT_EQ(out.windows[1].items, Items{CleanDeskItem::otherApps});
    EXPECT_EQ(out.windows[2].items, Items{CleanDeskItem::dock});
    EXPECT_EQ(out.windows[3].items, Items{CleanDeskItem::dock});
    EXPECT_EQ(out.windows[4].items, Items{CleanDeskItem::otherApps});
    EXPECT_TRUE(out.windows[5].items.empty());
    EXPECT_TRUE(out.windows[6].items.empty());

    ASSERT_EQ(out.items.size(), 9u);
    const inventory::ItemSummary expected[] = {
        {CleanDeskItem::desktopIcons, true, std::nullopt, 1},
        {CleanDeskItem::widgets, false, "owner_not_found", 0},
        {CleanDeskItem::notifications, false, "owner_not_found", 0},
        {CleanDeskItem::dock, true, std::nullopt, 1}, // the off-screen dock window not counted
        {CleanDeskItem::stageManager, false, "owner_not_found", 0},
        {CleanDeskItem::otherApps, true, std::nullopt, 2},
        {CleanDeskItem::wallpaper, false, "not_available", 0},
        {CleanDeskItem::menuBarIcons, false, "not_available", 0},
        {CleanDeskItem::clock, false, "not_available", 0},
    };
    for (std::size_t i = 0; i < 9; ++i) EXPECT_EQ(out.items[i], expected[i]) << i;
}

TEST(CleanDeskInventoryTest, AWindowConcernedByTwoItemsListsBothInItemOrder) {
    const auto out = inventory::classify(
        {window(1, 10, "com.apple.notificationcenterui", -1), window(2, 10, "other", -1)}, 99);
    // The application takes the first window's bundle identifier.
    EXPECT_EQ(out.windows[0].items, Items{CleanDeskItem::widgets});
    EXPECT_EQ(out.windows[1].items, Items{CleanDeskItem::widgets});

    const auto both = inventory::classify({window(1, 10, "com.apple.notificationcenterui", 0),
                                           window(2, 10, "com.apple.notificationcenterui", -5)},
                                          99);
    EXPECT_EQ(both.windows[0].items,
              (Items{CleanDeskItem::notifications, CleanDeskItem::otherApps}));
    EXPECT_EQ(both.windows[1].items, Items{CleanDeskItem::widgets});
}

TEST(CleanDeskInventoryTest, AnEmptyDesktopStillSummarisesEveryItem) {
    const auto out = inventory::classify({}, std::nullopt);
    EXPECT_TRUE(out.windows.empty());
    ASSERT_EQ(out.items.size(), 9u);
    EXPECT_EQ(out.items[5],
              (inventory::ItemSummary{CleanDeskItem::otherApps, false, "no_front_app", 0}));
    for (const auto& summary : out.items) EXPECT_EQ(summary.onScreenWindows, 0);
}

TEST(CleanDeskInventoryTest, SortsByStackingThenLayerThenNumber) {
    std::vector<inventory::Window> windows = {window(5, 1, {}, 0), window(3, 1, {}, 0),
                                              window(4, 1, {}, 25), window(2, 1, {}, 0),
                                              window(1, 1, {}, 0)};
    inventory::sortFrontToBack(windows, {2, 1, 2});
    std::vector<std::uint32_t> ids;
    for (const auto& w : windows) ids.push_back(w.id);
    EXPECT_EQ(ids, (std::vector<std::uint32_t>{2, 1, 4, 3, 5}));
}

TEST(CleanDeskInventoryTest, VersionsAlwaysHaveThreeNumbers) {
    EXPECT_EQ(inventory::versionTriple("6.1.0-13-amd64"), "6.1.0");
    EXPECT_EQ(inventory::versionTriple("15.0"), "15.0.0");
    EXPECT_EQ(inventory::versionTriple("5.10.102.1-microsoft"), "5.10.102");
    EXPECT_EQ(inventory::versionTriple(""), "0.0.0");
    const auto running = inventory::operatingSystemVersion();
    EXPECT_EQ(std::count(running.begin(), running.end(), '.'), 2);
}

class FixedSource final : public ShareableContentSource {
public:
    ShareableContent content;
    std::exception_ptr failure;
    void fetchContent(Completion completion) override {
        if (failure)
            completion(std::nullopt, failure);
        else
            completion(content, nullptr);
    }
    DisplayDetails displayDetails(std::uint32_t) override { return {}; }
};

TEST(CleanDeskInventoryTest, TheLiveInventoryOrdersTheContentAndFindsTheFrontApp) {
    asio::thread_pool pool(1);
    auto source = std::make_shared<FixedSource>();
    auto windowServer = std::make_shared<FakeWindowServer>();
    const ShareableContent::Application own{5, "com.kivvo", "Kivvo"};
    const ShareableContent::Application editor{6, "com.example.editor", "Editor"};
    const ShareableContent::Application finder{7, "com.apple.finder", "Finder"};
    source->content.windows = {
        {1, "Desktop", finder, {0, 0, 100, 100}, -2147483603, true},
        {2, "Doc", editor, {0, 0, 10, 10}, 0, true},
        {3, "Kivvo", own, {0, 0, 10, 10}, 0, true},
        {4, std::nullopt, std::nullopt, {0, 0, 10, 10}, 25, true},
    };
    windowServer->answer =
        WindowServerSnapshot({WindowServerWindow(3, 5, "Kivvo", 0, {}, 1, true),
                              WindowServerWindow(2, 6, "Editor", 0, {}, 1, true),
                              WindowServerWindow(1, 7, "Finder", -2147483603, {}, 1, true)},
                             std::nullopt);
    inventory::LiveSources sources{source, windowServer, 5, [] { return std::string("6.1.0"); }};
    const auto report = platform::blockingWait(pool.get_executor(), inventory::live(sources));
    EXPECT_EQ(report.osVersion, "6.1.0");
    std::vector<std::uint32_t> ids;
    for (const auto& w : report.windows) ids.push_back(w.id);
    EXPECT_EQ(ids, (std::vector<std::uint32_t>{3, 2, 1, 4}));
    EXPECT_EQ(report.windows[3].processID, -1);
    EXPECT_FALSE(report.windows[3].appName);
    EXPECT_EQ(report.windows[1].appName, "Editor");
    // The editor is in front (the app's own window does not count): Finder's desktop window
    // is no application-layer window, so other apps hides only the app's own window.
    EXPECT_EQ(report.windows[0].items, Items{CleanDeskItem::otherApps});
    EXPECT_TRUE(report.windows[1].items.empty());
    EXPECT_EQ(report.windows[2].items, Items{CleanDeskItem::desktopIcons});

    source->failure = std::make_exception_ptr(PlatformError("domain", 1, "no"));
    EXPECT_THROW(platform::blockingWait(pool.get_executor(), inventory::live(sources)),
                 PlatformError);
}

} // namespace
} // namespace vorn
