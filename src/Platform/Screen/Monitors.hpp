#pragma once

#include "Platform/Screen/PixelBox.hpp"
#include "Platform/Screen/XConnection.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vorn::platform {

// One monitor of the X screen: an area of the root window that one display shows.
struct XMonitor {
    std::uint32_t id = 0; // its first RandR output, else its name's atom, CRTC or root window
    std::string name;
    PixelBox box; // in root pixels
    bool isPrimary = false;
    int widthMillimetres = 0;
    int heightMillimetres = 0;

    bool operator==(const XMonitor&) const = default;
};

// The monitors in the server's order: RandR 1.5 monitors, else the active CRTCs, else the whole
// root window as one monitor. When no monitor is marked primary, the first one is. Throws
// ScreenError (failed) only when the connection has broken.
std::vector<XMonitor> listMonitors(XConnection& connection);

// Image pixels per screen point for the whole X screen. X11 has one pixel space across all
// monitors, so one scale serves them all: the Xft.dpi resource divided by 96 when it is set to a
// value between 48 and 384 dpi, else 1. Monitor sizes in millimetres are not used: virtual and
// many real screens report made-up sizes.
double screenScale(XConnection& connection);

// Whether the server has powered its displays down through DPMS (standby, suspend or off).
// False when DPMS is missing or disabled: nothing then puts the displays to sleep.
bool displaysPoweredDown(XConnection& connection);

// Wakes the displays the way user input would: ends a running screen saver and restarts its idle
// timer, and powers displays that DPMS has put to sleep back on. Returns once the server has
// handled both. Throws ScreenError (failed) only when the connection has broken.
void wakeDisplays(XConnection& connection);

// The same rule applied to a resource-manager string ("Xft.dpi:\t144\n..."); for tests.
double scaleFromResources(const std::string& resources);

} // namespace vorn::platform
