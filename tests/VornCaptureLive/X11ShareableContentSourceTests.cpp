#include "VornCapture/X11ShareableContentSource.hpp"

#include "Platform/Screen/Monitors.hpp"
#include "Platform/Screen/ScreenError.hpp"
#include "VornCapture/LiveX11.hpp"
#include "support/ScreenTestClient/TestClient.hpp"
#include "support/ScreenTestClient/TwoMonitors.hpp"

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
        EXPECT_TRUE(X11ShareableContentSource::details(monitor(1, name, {0, 0, 10, 10}, true),
                                                       monitors, 1)
                        .isBuiltin)
            << name;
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

} // namespace
} // namespace vorn
