#pragma once

#include "Platform/Screen/XConnection.hpp"

#include <cstdlib>
#include <cstring>
#include <string>

namespace vorn::testing {

// Splits the test server's screen into two RandR 1.5 monitors, "KIVVO-LEFT" over the left half
// (on the server's own output "screen", so it takes that output's place) and "KIVVO-RIGHT" over
// the right half, and takes them away again at the end. `active` is false when that fails.
class TwoMonitors {
public:
    explicit TwoMonitors(platform::XConnection& connection) : m_connection(connection) {
        if (!connection.hasRandRMonitors()) return;
        const platform::PixelBox root = connection.rootBox();
        leftWidth = root.width / 2;
        const auto geometry = [&](int x, int width) {
            return std::to_string(width) + "/" + std::to_string(width * 254 / 960) + "x" +
                   std::to_string(root.height) + "/" + std::to_string(root.height * 254 / 960) +
                   "+" + std::to_string(x) + "+0";
        };
        // xrandr (x11-xserver-utils) speaks the monitor requests; "*" marks the primary one.
        active = std::system(("xrandr --setmonitor '*KIVVO-LEFT' " + geometry(0, leftWidth) +
                              " screen >/dev/null 2>&1")
                                 .c_str()) == 0 &&
                 std::system(("xrandr --setmonitor KIVVO-RIGHT " +
                              geometry(leftWidth, root.width - leftWidth) + " none >/dev/null 2>&1")
                                 .c_str()) == 0;
        connection.sync();
    }

    ~TwoMonitors() {
        [[maybe_unused]] const int left =
            std::system("xrandr --delmonitor KIVVO-LEFT >/dev/null 2>&1");
        [[maybe_unused]] const int right =
            std::system("xrandr --delmonitor KIVVO-RIGHT >/dev/null 2>&1");
        m_connection.sync();
    }

    TwoMonitors(const TwoMonitors&) = delete;
    TwoMonitors& operator=(const TwoMonitors&) = delete;

    bool active = false;
    int leftWidth = 0;

private:
    platform::XConnection& m_connection;
};

} // namespace vorn::testing
