#pragma once

#include "Platform/Screen/PixelBox.hpp"

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

struct xcb_connection_t;
struct xcb_screen_t;

namespace vorn::platform {

// X11 resource identifiers (windows, atoms) as the protocol sends them.
using XID = std::uint32_t;

// Where to find the X server: the DISPLAY variable, and whether the session is Wayland (then
// an unset DISPLAY means no X11 at all rather than a misconfiguration).
struct DisplayEnvironment {
    std::optional<std::string> display;
    bool isWaylandSession = false;

    // From this process's DISPLAY, WAYLAND_DISPLAY and XDG_SESSION_TYPE.
    static DisplayEnvironment current();
};

// One connection to the X server of the default screen, with what the layer's parts share:
// interned atoms and the extensions the server offers. xcb itself is thread-safe; the atom cache
// has its own lock, so one connection serves every thread.
class XConnection {
public:
    // Throws ScreenError (unavailable) when there is no X11 display to connect to, with a
    // message that says capture needs X11.
    static std::shared_ptr<XConnection> open(const DisplayEnvironment& environment);
    static std::shared_ptr<XConnection> open() { return open(DisplayEnvironment::current()); }

    ~XConnection();
    XConnection(const XConnection&) = delete;
    XConnection& operator=(const XConnection&) = delete;

    xcb_connection_t* get() const { return m_connection; }
    const xcb_screen_t& screen() const { return *m_screen; }
    XID root() const;
    // The whole root window.
    PixelBox rootBox() const;
    const std::string& displayName() const { return m_displayName; }

    // The atom of a name, interned once per connection; 0 when the server refuses.
    XID atom(std::string_view name);
    // The name of an atom, or empty when unknown.
    std::string atomName(XID atom);

    bool hasSharedMemory() const { return m_hasSharedMemory; }
    bool hasComposite() const { return m_hasComposite; }
    bool hasRandRMonitors() const { return m_hasRandRMonitors; } // RandR 1.5 or later
    bool hasRandR() const { return m_hasRandR; }
    bool hasXFixes() const { return m_hasXFixes; }
    bool hasXTest() const { return m_hasXTest; }
    bool hasDPMS() const { return m_hasDPMS; }

    // Waits until the server has handled every request sent so far.
    void sync();
    // Throws ScreenError (failed) when the connection has broken.
    void checkAlive() const;

private:
    XConnection(xcb_connection_t* connection, int screenNumber, std::string displayName);

    xcb_connection_t* m_connection;
    const xcb_screen_t* m_screen = nullptr;
    std::string m_displayName;
    bool m_hasSharedMemory = false;
    bool m_hasComposite = false;
    bool m_hasRandR = false;
    bool m_hasRandRMonitors = false;
    bool m_hasXFixes = false;
    bool m_hasXTest = false;
    bool m_hasDPMS = false;
    std::mutex m_atomMutex;
    std::map<std::string, XID, std::less<>> m_atoms; // guarded by m_atomMutex
};

} // namespace vorn::platform
