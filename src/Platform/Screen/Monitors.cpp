#include "Platform/Screen/Monitors.hpp"

#include "Platform/Screen/Detail/XReply.hpp"

#include <xcb/dpms.h>
#include <xcb/randr.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <sstream>

namespace vorn::platform {

using detail::XReply;

namespace {

std::vector<XMonitor> randrMonitors(XConnection& connection) {
    xcb_connection_t* c = connection.get();
    XReply<xcb_randr_get_monitors_reply_t> reply(
        xcb_randr_get_monitors_reply(c, xcb_randr_get_monitors(c, connection.root(), 1), nullptr));
    std::vector<XMonitor> monitors;
    if (!reply) return monitors;
    for (auto it = xcb_randr_get_monitors_monitors_iterator(reply.get()); it.rem > 0;
         xcb_randr_monitor_info_next(&it)) {
        const xcb_randr_monitor_info_t* info = it.data;
        XMonitor monitor;
        const int outputs = xcb_randr_monitor_info_outputs_length(info);
        monitor.id = outputs > 0 ? xcb_randr_monitor_info_outputs(info)[0] : info->name;
        monitor.name = connection.atomName(info->name);
        monitor.box = {info->x, info->y, info->width, info->height};
        monitor.isPrimary = info->primary != 0;
        monitor.widthMillimetres = static_cast<int>(info->width_in_millimeters);
        monitor.heightMillimetres = static_cast<int>(info->height_in_millimeters);
        monitors.push_back(std::move(monitor));
    }
    return monitors;
}

std::vector<XMonitor> randrCRTCs(XConnection& connection) {
    xcb_connection_t* c = connection.get();
    XReply<xcb_randr_get_screen_resources_current_reply_t> resources(
        xcb_randr_get_screen_resources_current_reply(
            c, xcb_randr_get_screen_resources_current(c, connection.root()), nullptr));
    std::vector<XMonitor> monitors;
    if (!resources) return monitors;
    XReply<xcb_randr_get_output_primary_reply_t> primary(xcb_randr_get_output_primary_reply(
        c, xcb_randr_get_output_primary(c, connection.root()), nullptr));
    const xcb_randr_crtc_t* crtcs = xcb_randr_get_screen_resources_current_crtcs(resources.get());
    const int count = xcb_randr_get_screen_resources_current_crtcs_length(resources.get());
    for (int i = 0; i < count; ++i) {
        XReply<xcb_randr_get_crtc_info_reply_t> crtc(xcb_randr_get_crtc_info_reply(
            c, xcb_randr_get_crtc_info(c, crtcs[i], resources->config_timestamp), nullptr));
        if (!crtc || crtc->mode == XCB_NONE || crtc->width == 0 || crtc->height == 0) continue;
        XMonitor monitor;
        monitor.id = crtcs[i];
        monitor.box = {crtc->x, crtc->y, crtc->width, crtc->height};
        const int outputs = xcb_randr_get_crtc_info_outputs_length(crtc.get());
        if (outputs > 0) {
            const xcb_randr_output_t output = xcb_randr_get_crtc_info_outputs(crtc.get())[0];
            monitor.isPrimary = primary && primary->output == output;
            XReply<xcb_randr_get_output_info_reply_t> info(xcb_randr_get_output_info_reply(
                c, xcb_randr_get_output_info(c, output, resources->config_timestamp), nullptr));
            if (info) {
                monitor.name.assign(
                    reinterpret_cast<const char*>(xcb_randr_get_output_info_name(info.get())),
                    static_cast<std::size_t>(xcb_randr_get_output_info_name_length(info.get())));
                monitor.widthMillimetres = static_cast<int>(info->mm_width);
                monitor.heightMillimetres = static_cast<int>(info->mm_height);
            }
        }
        monitors.push_back(std::move(monitor));
    }
    return monitors;
}

} // namespace

std::vector<XMonitor> listMonitors(XConnection& connection) {
    std::vector<XMonitor> monitors;
    if (connection.hasRandRMonitors()) monitors = randrMonitors(connection);
    if (monitors.empty() && connection.hasRandR()) monitors = randrCRTCs(connection);
    connection.checkAlive();
    if (monitors.empty()) {
        const xcb_screen_t& screen = connection.screen();
        monitors.push_back({.id = connection.root(),
                            .name = "Screen",
                            .box = connection.rootBox(),
                            .isPrimary = true,
                            .widthMillimetres = screen.width_in_millimeters,
                            .heightMillimetres = screen.height_in_millimeters});
    }
    bool anyPrimary = false;
    for (const auto& monitor : monitors) anyPrimary = anyPrimary || monitor.isPrimary;
    if (!anyPrimary) monitors.front().isPrimary = true;
    return monitors;
}

double scaleFromResources(const std::string& resources) {
    std::istringstream lines(resources);
    std::string line;
    while (std::getline(lines, line)) {
        constexpr std::string_view key = "Xft.dpi:";
        if (line.rfind(key, 0) != 0) continue;
        const std::string value = line.substr(key.size());
        char* end = nullptr;
        const double dpi = std::strtod(value.c_str(), &end);
        if (end == value.c_str()) return 1;
        if (dpi >= 48 && dpi <= 384) return dpi / 96;
        return 1;
    }
    return 1;
}

double screenScale(XConnection& connection) {
    xcb_connection_t* c = connection.get();
    XReply<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(c,
                               xcb_get_property(c, 0, connection.root(), XCB_ATOM_RESOURCE_MANAGER,
                                                XCB_ATOM_STRING, 0, 1u << 20),
                               nullptr));
    if (!reply || reply->format != 8) return 1;
    const auto* data = static_cast<const char*>(xcb_get_property_value(reply.get()));
    return scaleFromResources(
        std::string(data, static_cast<std::size_t>(xcb_get_property_value_length(reply.get()))));
}

bool displaysPoweredDown(XConnection& connection) {
    if (!connection.hasDPMS()) return false;
    xcb_connection_t* c = connection.get();
    XReply<xcb_dpms_capable_reply_t> capable(
        xcb_dpms_capable_reply(c, xcb_dpms_capable(c), nullptr));
    if (!capable || !capable->capable) return false;
    XReply<xcb_dpms_info_reply_t> info(xcb_dpms_info_reply(c, xcb_dpms_info(c), nullptr));
    return info && info->state && info->power_level != XCB_DPMS_DPMS_MODE_ON;
}

void wakeDisplays(XConnection& connection) {
    xcb_connection_t* c = connection.get();
    // A screen saver reset counts as user input: it also restarts the idle timer, so neither the
    // saver nor DPMS puts the displays straight back to sleep.
    xcb_force_screen_saver(c, XCB_SCREEN_SAVER_RESET);
    if (displaysPoweredDown(connection)) {
        // The server refuses the level while DPMS is disabled; another client may have just
        // done that, and then the displays are on anyway.
        XReply<xcb_generic_error_t> refused(
            xcb_request_check(c, xcb_dpms_force_level_checked(c, XCB_DPMS_DPMS_MODE_ON)));
    }
    connection.sync();
    connection.checkAlive();
}

} // namespace vorn::platform
