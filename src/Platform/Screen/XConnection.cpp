#include "Platform/Screen/XConnection.hpp"

#include "Platform/Screen/Detail/XReply.hpp"
#include "Platform/Screen/ScreenError.hpp"

#include <xcb/composite.h>
#include <xcb/dpms.h>
#include <xcb/randr.h>
#include <xcb/shm.h>
#include <xcb/xcb.h>
#include <xcb/xfixes.h>
#include <xcb/xtest.h>

#include <cstdlib>
#include <cstring>

namespace vorn::platform {

namespace {

std::optional<std::string> variable(const char* name) {
    // getenv races only with setenv, and nothing calls setenv once threads have started.
    const char* value = std::getenv(name);
    if (value == nullptr || *value == '\0') return std::nullopt;
    return std::string(value);
}

} // namespace

DisplayEnvironment DisplayEnvironment::current() {
    const auto sessionType = variable("XDG_SESSION_TYPE");
    return {.display = variable("DISPLAY"),
            .isWaylandSession = variable("WAYLAND_DISPLAY").has_value() ||
                                (sessionType && *sessionType == "wayland")};
}

std::shared_ptr<XConnection> XConnection::open(const DisplayEnvironment& environment) {
    if (!environment.display) {
        if (environment.isWaylandSession)
            throw ScreenError(ScreenError::Kind::unavailable,
                              "screen capture needs X11, and this Wayland session offers no X11 "
                              "display (DISPLAY is not set)");
        throw ScreenError(ScreenError::Kind::unavailable,
                          "screen capture needs X11, and no X11 display is set (DISPLAY is empty)");
    }
    int screenNumber = 0;
    xcb_connection_t* connection = xcb_connect(environment.display->c_str(), &screenNumber);
    if (xcb_connection_has_error(connection) != 0) {
        xcb_disconnect(connection);
        throw ScreenError(ScreenError::Kind::unavailable,
                          "screen capture needs X11, and the X11 display \"" +
                              *environment.display + "\" cannot be reached");
    }
    return std::shared_ptr<XConnection>(
        new XConnection(connection, screenNumber, *environment.display));
}

XConnection::XConnection(xcb_connection_t* connection, int screenNumber, std::string displayName)
    : m_connection(connection), m_displayName(std::move(displayName)) {
    auto screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int i = 0; i < screenNumber && screens.rem > 0; ++i) xcb_screen_next(&screens);
    m_screen = screens.data;

    // Ask for every extension at once; one round trip's latency instead of five.
    const auto shm = xcb_shm_query_version(connection);
    const auto composite = xcb_composite_query_version(connection, 0, 4);
    const auto randr = xcb_randr_query_version(connection, 1, 5);
    const auto xfixes = xcb_xfixes_query_version(connection, 4, 0);
    const auto xtest = xcb_test_get_version(connection, 2, 2);
    const auto present = [connection](xcb_extension_t* extension) {
        const auto* data = xcb_get_extension_data(connection, extension);
        return data != nullptr && data->present != 0;
    };
    // xcb closes the whole connection on a request to an extension the server lacks, and many
    // servers (Xvfb among them) have no DPMS: its requests go out only where it is present.
    m_hasDPMS = present(&xcb_dpms_id);
    if (present(&xcb_shm_id)) {
        detail::XReply<xcb_shm_query_version_reply_t> reply(
            xcb_shm_query_version_reply(connection, shm, nullptr));
        m_hasSharedMemory = reply != nullptr;
    } else {
        xcb_discard_reply(connection, shm.sequence);
    }
    if (present(&xcb_composite_id)) {
        detail::XReply<xcb_composite_query_version_reply_t> reply(
            xcb_composite_query_version_reply(connection, composite, nullptr));
        // NameWindowPixmap came with 0.2.
        m_hasComposite = reply && (reply->major_version > 0 || reply->minor_version >= 2);
    } else {
        xcb_discard_reply(connection, composite.sequence);
    }
    if (present(&xcb_randr_id)) {
        detail::XReply<xcb_randr_query_version_reply_t> reply(
            xcb_randr_query_version_reply(connection, randr, nullptr));
        m_hasRandR = reply && (reply->major_version > 1 || reply->minor_version >= 3);
        m_hasRandRMonitors = reply && (reply->major_version > 1 || reply->minor_version >= 5);
    } else {
        xcb_discard_reply(connection, randr.sequence);
    }
    if (present(&xcb_xfixes_id)) {
        detail::XReply<xcb_xfixes_query_version_reply_t> reply(
            xcb_xfixes_query_version_reply(connection, xfixes, nullptr));
        m_hasXFixes = reply && reply->major_version >= 1;
    } else {
        xcb_discard_reply(connection, xfixes.sequence);
    }
    if (present(&xcb_test_id)) {
        detail::XReply<xcb_test_get_version_reply_t> reply(
            xcb_test_get_version_reply(connection, xtest, nullptr));
        m_hasXTest = reply != nullptr;
    } else {
        xcb_discard_reply(connection, xtest.sequence);
    }
}

XConnection::~XConnection() { xcb_disconnect(m_connection); }

XID XConnection::root() const { return m_screen->root; }

PixelBox XConnection::rootBox() const {
    return {0, 0, m_screen->width_in_pixels, m_screen->height_in_pixels};
}

XID XConnection::atom(std::string_view name) {
    {
        std::lock_guard lock(m_atomMutex);
        if (auto found = m_atoms.find(name); found != m_atoms.end()) return found->second;
    }
    // The round trip runs outside the lock; two first callers may both ask, and get one answer.
    detail::XReply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        m_connection,
        xcb_intern_atom(m_connection, 0, static_cast<std::uint16_t>(name.size()), name.data()),
        nullptr));
    const XID atom = reply ? reply->atom : XID{XCB_ATOM_NONE};
    std::lock_guard lock(m_atomMutex);
    m_atoms.emplace(std::string(name), atom);
    return atom;
}

std::string XConnection::atomName(XID atom) {
    detail::XReply<xcb_get_atom_name_reply_t> reply(
        xcb_get_atom_name_reply(m_connection, xcb_get_atom_name(m_connection, atom), nullptr));
    if (!reply) return {};
    return std::string(xcb_get_atom_name_name(reply.get()),
                       static_cast<std::size_t>(xcb_get_atom_name_name_length(reply.get())));
}

void XConnection::sync() {
    detail::XReply<xcb_get_input_focus_reply_t> reply(
        xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
}

void XConnection::checkAlive() const {
    if (xcb_connection_has_error(m_connection) != 0)
        throw ScreenError(ScreenError::Kind::failed,
                          "the connection to the X11 display \"" + m_displayName + "\" broke");
}

} // namespace vorn::platform
