#pragma once

#include "Platform/Screen/XConnection.hpp"

#include <xcb/randr.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace vorn::testing {

// Splits the test server's screen into two RandR 1.5 monitors, "KIVVO-LEFT" over the left half
// (on the server's own output, so it takes that output's place) and "KIVVO-RIGHT" over the
// right half, and takes them away again at the end. `active` is false when the server cannot.
class TwoMonitors {
public:
    explicit TwoMonitors(platform::XConnection& connection) : m_connection(connection) {
        if (!connection.hasRandRMonitors()) return;
        xcb_connection_t* c = connection.get();
        const platform::PixelBox root = connection.rootBox();
        leftWidth = root.width / 2;
        auto* resources = xcb_randr_get_screen_resources_current_reply(
            c, xcb_randr_get_screen_resources_current(c, connection.root()), nullptr);
        if (resources == nullptr) return;
        xcb_randr_output_t output = XCB_NONE;
        if (xcb_randr_get_screen_resources_current_outputs_length(resources) > 0)
            output = xcb_randr_get_screen_resources_current_outputs(resources)[0];
        std::free(resources);
        active = set("KIVVO-LEFT", 0, leftWidth, root.height, output, true) &&
                 set("KIVVO-RIGHT", leftWidth, root.width - leftWidth, root.height, XCB_NONE,
                     false);
        connection.sync();
    }

    ~TwoMonitors() {
        xcb_connection_t* c = m_connection.get();
        for (const char* name : {"KIVVO-LEFT", "KIVVO-RIGHT"})
            xcb_randr_delete_monitor(c, m_connection.root(), m_connection.atom(name));
        m_connection.sync();
    }

    TwoMonitors(const TwoMonitors&) = delete;
    TwoMonitors& operator=(const TwoMonitors&) = delete;

    bool active = false;
    int leftWidth = 0;

private:
    bool set(const char* name, int x, int width, int height, xcb_randr_output_t output,
             bool primary) {
        xcb_connection_t* c = m_connection.get();
        const std::size_t size = sizeof(xcb_randr_monitor_info_t) + (output ? 4 : 0);
        auto* info = static_cast<xcb_randr_monitor_info_t*>(std::calloc(1, size));
        info->name = m_connection.atom(name);
        info->primary = primary ? 1 : 0;
        info->automatic = 0;
        info->nOutput = output ? 1 : 0;
        info->x = static_cast<std::int16_t>(x);
        info->y = 0;
        info->width = static_cast<std::uint16_t>(width);
        info->height = static_cast<std::uint16_t>(height);
        info->width_in_millimeters = static_cast<std::uint32_t>(width * 254 / 960);
        info->height_in_millimeters = static_cast<std::uint32_t>(height * 254 / 960);
        if (output) std::memcpy(info + 1, &output, 4);
        auto* error = xcb_request_check(
            c, xcb_randr_set_monitor_checked(c, m_connection.root(), info));
        std::free(info);
        const bool ok = error == nullptr;
        std::free(error);
        return ok;
    }

    platform::XConnection& m_connection;
};

} // namespace vorn::testing
