#include "VornCapture/X11ShareableContentSource.hpp"

#include "Platform/Screen/Monitors.hpp"
#include "Platform/Screen/ScreenError.hpp"
#include "Support/ScreenTestClient/TestClient.hpp"
#include "Support/ScreenTestClient/TwoMonitors.hpp"
#include "VornCapture/CleanDeskFilterRules.hpp"
#include "VornCapture/LiveX11.hpp"
#include "VornCapture/ScreenAvailability.hpp"
#include "VornCapture/X11CaptureSupport.hpp"

#include <gtest/gtest.h>

#include <algorithm>

namespace vorn {
namespace {

platform::XMonitor monitor(std::uint32_t id, std::string name, platform::PixelBox box,
                           bool primary) {
    platform::XMonitor m;
    m.id = id;
    m.name = std::move(name);
    m.box = box;
    m.isPrimary = primary;
    return m;
}

TEST(X11ShareableContentSourceTest, DescribesAMonitorInPointsWithItsModeAndKind) {
    const std::vector<platform::XMonitor> monitors{
        monitor(5, "HDMI-1", {0, 0, 1920, 1080}, false),
        monitor(6, "eDP-1", {1920, 0, 2880, 1800}, true),
    };
    struct Case {
        std::size_t index;
        double scale;
        DisplayDetails expected;
    };
    const Case cases[] = {
        // Points are counted from the primary monitor's corner.
        {0, 1, {{-1920, 0, 1920, 1080}, 1920.0, 1920.0, false, false}},
        {1, 1, {{0, 0, 2880, 1800}, 2880.0, 2880.0, true, true}},
        {1, 2, {{0, 0, 1440, 900}, 2880.0, 1440.0, true, true}},
        {0, 1.5, {{-1280, 0, 1280, 720}, 1920.0, 1280.0, false, false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(monitors[c.index].name + " at " + std::to_string(c.scale));
        EXPECT_EQ(X11ShareableContentSource::details(monitors[c.index], monitors, c.scale),
                  c.expected);
    }
    for (const char* name : {"LVDS1", "DSI-0", "eDP"})
        EXPECT_TRUE(
            X11ShareableContentSource::details(monitor(1, name, {0, 0, 10, 10}, true), monitors, 1)
                .isBuiltin)
            << name;
}

TEST(X11ShareableContentSourceTest, AServerItCannotReachIsUnavailableAndItsDisplaysUnknown) {
    X11ShareableContentSource source([]() -> std::shared_ptr<platform::XConnection> {
        throw platform::ScreenError(platform::ScreenError::Kind::unavailable, "no DISPLAY");
    });
    std::exception_ptr failure;
    bool listed = false;
    source.fetchContent([&](std::optional<ShareableContent> content, std::exception_ptr error) {
        listed = content.has_value();
        failure = error;
    });
    EXPECT_FALSE(listed);
    try {
        std::rethrow_exception(failure);
    } catch (const VornError& error) {
        EXPECT_EQ(error.code(), VornError::Code::screenUnavailable);
        EXPECT_EQ(error.message(), ScreenAvailability::guidance() + " (no DISPLAY.)");
    } catch (...) {
        ADD_FAILURE() << "not reported as a VornError";
    }
    EXPECT_EQ(source.displayDetails(1), DisplayDetails());
}

platform::XWindowRecord record(platform::XID id, std::optional<std::int32_t> pid,
                               std::vector<std::string> types, std::string className) {
    platform::XWindowRecord r;
    r.id = id;
    r.processID = pid;
    r.windowTypes = std::move(types);
    r.className = std::move(className);
    r.isViewable = true;
    return r;
}

TEST(X11ShellOwnersTest, ProcessesMappingDesktopPanelOrNotificationWindowsPlayThatFurniture) {
    using namespace CleanDeskFilterRules;
    const std::string desktop = "_NET_WM_WINDOW_TYPE_DESKTOP", dock = "_NET_WM_WINDOW_TYPE_DOCK",
                      notification = "_NET_WM_WINDOW_TYPE_NOTIFICATION",
                      normal = "_NET_WM_WINDOW_TYPE_NORMAL";
    const std::vector<platform::XWindowRecord> windows{
        record(1, 10, {desktop}, "Pcmanfm"),
        record(2, 10, {normal}, "Pcmanfm"), // a browsing window of the desktop's file manager
        record(3, 20, {dock}, "Xfce4-panel"),
        record(4, 30, {notification}, "Dunst"),
        record(5, 40, {"_KDE_NET_WM_WINDOW_TYPE_OVERRIDE", dock}, "Plasmashell"),
        record(6, 40, {desktop}, "Plasmashell"), // the desktop wins over the panel
        record(7, 50, {normal}, "Firefox"),
        record(8, 60, {}, "Xterm"),
        record(9, std::nullopt, {desktop}, "Orphan"),
    };
    // The real application stays the owner people see; the furniture is for the rules alone.
    struct Case {
        std::uint32_t window;
        std::string bundleIdentifier;
        std::optional<std::string> shellBundleIdentifier;
    };
    const Case cases[] = {
        {1, "Pcmanfm", std::string(finderBundleID)},
        {2, "Pcmanfm", std::string(finderBundleID)},
        {3, "Xfce4-panel", std::string(dockBundleID)},
        {4, "Dunst", std::string(notificationCenterBundleID)},
        {5, "Plasmashell", std::string(finderBundleID)},
        {6, "Plasmashell", std::string(finderBundleID)},
        {7, "Firefox", std::nullopt},
        {8, "Xterm", std::nullopt},
    };
    const auto content = makeShareableContent({}, {}, windows);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.window);
        const auto* window = content.window(c.window);
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(window->owningApplication);
        EXPECT_EQ(window->owningApplication->bundleIdentifier, c.bundleIdentifier);
        EXPECT_EQ(window->owningApplication->shellBundleIdentifier, c.shellBundleIdentifier);
        EXPECT_EQ(window->owningApplication->ruleBundleIdentifier(),
                  c.shellBundleIdentifier ? c.shellBundleIdentifier : c.bundleIdentifier);
    }
    EXPECT_EQ(content.window(2)->owningApplication->applicationName, "Pcmanfm");
    EXPECT_FALSE(content.window(9)->owningApplication); // no process: no owner to name
    const auto dunst = std::find_if(content.applications.begin(), content.applications.end(),
                                    [](const auto& a) { return a.processID == 30; });
    ASSERT_NE(dunst, content.applications.end());
    EXPECT_EQ(dunst->bundleIdentifier, "Dunst");
    EXPECT_EQ(dunst->shellBundleIdentifier, std::string(notificationCenterBundleID));
    EXPECT_EQ(x11ShellBundleIdentifier(normal), std::nullopt);
}

TEST(X11DisplayChangeDetectorTest, CountsAChangedMonitorListOnceAndIgnoresUnreadableOnes) {
    DisplayReconfigurationMonitor counter;
    std::vector<platform::XMonitor> current{monitor(1, "A", {0, 0, 800, 600}, true)};
    bool unreadable = false;
    X11DisplayChangeDetector detector(
        [&] {
            if (unreadable)
                throw platform::ScreenError(platform::ScreenError::Kind::unavailable, "gone");
            return current;
        },
        &counter);

    detector.check(); // the baseline
    detector.check();
    EXPECT_EQ(counter.counter(), 0u);
    current.push_back(monitor(2, "B", {800, 0, 800, 600}, false));
    detector.check();
    EXPECT_EQ(counter.counter(), 1u);
    detector.check();
    EXPECT_EQ(counter.counter(), 1u);
    unreadable = true;
    detector.check();
    EXPECT_EQ(counter.counter(), 1u);
    unreadable = false;
    current[0].box.width = 1024; // a new mode on the same monitor
    detector.check();
    EXPECT_EQ(counter.counter(), 2u);
}

TEST(X11ShareableContentSourceTest, ListsTheServersMonitorsAndWindowsWithTheirDetails) {
    KIVVO_REQUIRE_DISPLAY();
    const auto connection = LiveX11::connection();
    testing::TwoMonitors split(*connection);
    if (!split.active) GTEST_SKIP() << "the server cannot split its screen into monitors";
    testing::TestClient client({{"Listed", 120, 140, 200, 100, 0x336699, "dialog"}});

    X11ShareableContentSource source;
    std::optional<ShareableContent> content;
    std::exception_ptr failure;
    source.fetchContent([&](std::optional<ShareableContent> c, std::exception_ptr e) {
        content = std::move(c);
        failure = e;
    });
    ASSERT_FALSE(failure);
    ASSERT_TRUE(content);
    ASSERT_EQ(content->displays.size(), 2u);
    const auto monitors = platform::listMonitors(*connection);
    const double scale = platform::screenScale(*connection);
    for (const auto& display : content->displays) {
        const auto found = std::find_if(monitors.begin(), monitors.end(),
                                        [&](const auto& m) { return m.id == display.displayID; });
        ASSERT_NE(found, monitors.end());
        const auto details = source.displayDetails(display.displayID);
        EXPECT_EQ(details, X11ShareableContentSource::details(*found, monitors, scale));
        EXPECT_EQ(details.bounds, display.frame);
    }
    const auto* window = content->window(client.id("Listed"));
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(window->owningApplication);
    EXPECT_EQ(window->owningApplication->processID, client.pid());
    EXPECT_EQ(source.displayDetails(987654), DisplayDetails{});
}

TEST(X11ShellOwnersTest, TheLiveContentNamesTheOwnersOfDesktopPanelAndNotificationWindows) {
    KIVVO_REQUIRE_DISPLAY();
    testing::TestClient desktop({{"Desk", 0, 0, 300, 200, 0x224466, "desktop"}});
    testing::TestClient panel({{"Panel", 0, 560, 400, 40, 0x444444, "dock"}});
    testing::TestClient bubble({{"Bubble", 500, 20, 200, 80, 0xeeeeee, "notification"}});
    testing::TestClient plain({{"Plain", 100, 100, 200, 100, 0x888888, "normal"}});

    X11ShareableContentSource source;
    std::optional<ShareableContent> content;
    source.fetchContent(
        [&](std::optional<ShareableContent> c, std::exception_ptr) { content = std::move(c); });
    ASSERT_TRUE(content);
    struct Case {
        const testing::TestClient& client;
        const char* title;
        std::string_view ruleBundleIdentifier;
    };
    using namespace CleanDeskFilterRules;
    const Case cases[] = {
        {desktop, "Desk", finderBundleID},
        {panel, "Panel", dockBundleID},
        {bubble, "Bubble", notificationCenterBundleID},
        {plain, "Plain", "KivvoTest"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        const auto* window = content->window(c.client.id(c.title));
        ASSERT_NE(window, nullptr) << "not listed";
        ASSERT_TRUE(window->owningApplication);
        EXPECT_EQ(window->owningApplication->bundleIdentifier, "KivvoTest");
        EXPECT_EQ(window->owningApplication->ruleBundleIdentifier(),
                  std::string(c.ruleBundleIdentifier));
        EXPECT_EQ(window->owningApplication->processID, c.client.pid());
    }
}

} // namespace
} // namespace vorn
