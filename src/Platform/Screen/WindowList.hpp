#pragma once

#include "Platform/Screen/PixelBox.hpp"
#include "Platform/Screen/XConnection.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorn::platform {

// Window-server layer numbers, as the capture rules compare them: negative below normal
// windows, 0 for normal windows, 20 for docks and panels.
namespace XWindowLayers {
inline constexpr std::int64_t desktop = -2147483623; // the desktop's own window, below all
inline constexpr std::int64_t below = -1;            // _NET_WM_STATE_BELOW
inline constexpr std::int64_t normal = 0;
inline constexpr std::int64_t floating = 3; // utility windows, toolbars, kept above
inline constexpr std::int64_t dock = 20;
inline constexpr std::int64_t popUpMenu = 101; // menus, tooltips, notifications
} // namespace XWindowLayers

// One top-level window of the window manager's client list.
struct XWindowRecord {
    XID id = 0;    // the client's own window
    XID frame = 0; // the root's child holding it: the window manager's frame, or the window
    std::optional<std::string> title;      // _NET_WM_NAME, else WM_NAME; always UTF-8
    std::optional<std::string> className;  // WM_CLASS's class part ("Firefox")
    std::optional<std::int32_t> processID; // _NET_WM_PID
    std::vector<std::string> windowTypes;  // _NET_WM_WINDOW_TYPE's atom names, most specific first
    PixelBox frameBox;                     // the frame, border included, in root pixels
    PixelBox clientBox;                    // the client window alone, in root pixels
    std::int64_t layer = XWindowLayers::normal;
    bool isViewable = false; // mapped, with mapped ancestors
    bool isHidden = false;   // _NET_WM_STATE_HIDDEN: minimised
    bool isOnScreen() const { return isViewable && !isHidden; }

    bool operator==(const XWindowRecord&) const = default;
};

// The layer of a window from its _NET_WM_WINDOW_TYPE and _NET_WM_STATE atom names, the first
// known type deciding. Desktop windows lie below everything, docks at 20, menus, tooltips and
// notifications at 101, utilities and toolbars at 3; "above" lifts a normal window to 3,
// "below" puts it at -1.
std::int64_t windowLayer(const std::vector<std::string>& types,
                         const std::vector<std::string>& states);

// The encodings a window's name and class properties come in, by the property's type:
// UTF8_STRING, STRING (Latin-1, as WM_NAME and WM_CLASS usually are) and COMPOUND_TEXT.
enum class XTextEncoding { utf8, latin1, compoundText };

// A name property's bytes as UTF-8, or none when they cannot be read as their type says: bytes
// that are not UTF-8 in a UTF8_STRING, or compound text that switches character sets (only its
// Latin-1 form is read). Outside bytes leave this layer as UTF-8 or not at all.
std::optional<std::string> utf8FromXText(std::string_view bytes, XTextEncoding encoding);

// The managed windows, front to back: membership from _NET_CLIENT_LIST (or, without a window
// manager that keeps one, the viewable children of the root), order from the root's stacking of
// their frames. Windows that vanish while being read are left out. Throws ScreenError (failed)
// only when the connection has broken.
std::vector<XWindowRecord> listWindows(XConnection& connection);

// One window, looked up directly; none when it does not exist. `id` may be a client window or
// a frame.
std::optional<XWindowRecord> describeWindow(XConnection& connection, XID id);

// One child of the root window as the screen shows it: a frame, an unmanaged (override-redirect)
// window such as a menu, or the desktop.
struct XStackedWindow {
    XID id = 0;
    PixelBox box; // border included, in root pixels

    bool operator==(const XStackedWindow&) const = default;
};

// The viewable children of the root, bottom to top: the order in which the screen paints them.
// Windows that vanish while being read are left out. Throws ScreenError (failed) only when the
// connection has broken.
std::vector<XStackedWindow> listStackedWindows(XConnection& connection);

// The pixmap of the root's background that desktops publish (_XROOTPMAP_ID); none without one.
std::optional<XID> rootBackgroundPixmap(XConnection& connection);

} // namespace vorn::platform
