#include "Platform/Screen/Monitors.hpp"

#include "Platform/Screen/ScreenError.hpp"
#include "Support/ScreenTestClient/TestClient.hpp"
#include "Support/ScreenTestClient/TwoMonitors.hpp"

#include <gtest/gtest.h>

namespace vorn::platform {
namespace {

TEST(MonitorsTest, ScaleComesFromXftDPIWithinSaneBounds) {
    const struct {
        const char* resources;
        double scale;
    } cases[] = {
        {"", 1},
        {"Xft.dpi:\t96\n", 1},
        {"Xcursor.size:\t24\nXft.dpi:\t144\nXft.antialias:\t1\n", 1.5},
        {"Xft.dpi: 192", 2},
        {"Xft.dpi:\t20\n", 1},   // implausibly small: ignored
        {"Xft.dpi:\t1000\n", 1}, // implausibly large: ignored
        {"Xft.dpi:\tlots\n", 1},
        {"Xft.dpiX:\t192\n", 1}, // another resource
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.resources);
        EXPECT_DOUBLE_EQ(scaleFromResources(c.resources), c.scale);
    }
}

TEST(MonitorsTest, ConnectingWithoutDisplaySaysCaptureNeedsX11) {
    const struct {
        DisplayEnvironment environment;
        const char* message;
    } cases[] = {
        {{std::nullopt, true},
         "screen capture needs X11, and this Wayland session offers no X11 display (DISPLAY is "
         "not set)"},
        {{std::nullopt, false},
         "screen capture needs X11, and no X11 display is set (DISPLAY is empty)"},
        {{":987654", false},
         "screen capture needs X11, and the X11 display \":987654\" cannot be reached"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        try {
            XConnection::open(c.environment);
            ADD_FAILURE() << "connected";
        } catch (const ScreenError& error) {
            EXPECT_EQ(error.kind(), ScreenError::Kind::unavailable);
            EXPECT_STREQ(error.what(), c.message);
        }
    }
}

TEST(MonitorsTest, ListsMonitorsInsideTheRootWithOnePrimary) {
    KIVVO_REQUIRE_DISPLAY();
    auto connection = XConnection::open();
    const auto monitors = listMonitors(*connection);
    ASSERT_FALSE(monitors.empty());
    int primaries = 0;
    for (const auto& monitor : monitors) {
        SCOPED_TRACE(monitor.name);
        primaries += monitor.isPrimary ? 1 : 0;
        EXPECT_FALSE(monitor.box.isEmpty());
        EXPECT_EQ(monitor.box.intersection(connection->rootBox()), monitor.box);
    }
    EXPECT_EQ(primaries, 1);
}

TEST(MonitorsTest, ReadingAndWakingTheDisplaysKeepTheConnectionOnAServerWithoutDPMS) {
    KIVVO_REQUIRE_DISPLAY();
    auto connection = XConnection::open();
    if (connection->hasDPMS()) GTEST_SKIP() << "the X server has DPMS";
    EXPECT_FALSE(displaysPoweredDown(*connection));
    EXPECT_NO_THROW(wakeDisplays(*connection));
    EXPECT_NO_THROW(connection->checkAlive());
}

TEST(MonitorsTest, ListsTheRandRMonitorsThatSplitTheScreen) {
    KIVVO_REQUIRE_DISPLAY();
    auto connection = XConnection::open();
    testing::TwoMonitors split(*connection);
    if (!split.active) GTEST_SKIP() << "the X server cannot define RandR 1.5 monitors";
    const auto monitors = listMonitors(*connection);
    const PixelBox root = connection->rootBox();
    ASSERT_EQ(monitors.size(), 2u);
    EXPECT_EQ(monitors[0].name, "KIVVO-LEFT");
    EXPECT_TRUE(monitors[0].isPrimary);
    EXPECT_EQ(monitors[0].box, (PixelBox{0, 0, split.leftWidth, root.height}));
    EXPECT_EQ(monitors[1].name, "KIVVO-RIGHT");
    EXPECT_FALSE(monitors[1].isPrimary);
    EXPECT_EQ(monitors[1].box,
              (PixelBox{split.leftWidth, 0, root.width - split.leftWidth, root.height}));
    EXPECT_NE(monitors[0].id, monitors[1].id);
}

} // namespace
} // namespace vorn::platform
