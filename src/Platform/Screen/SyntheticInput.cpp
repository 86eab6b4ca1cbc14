#include "Platform/Screen/SyntheticInput.hpp"

#include "Platform/Screen/Detail/XReply.hpp"
#include "Platform/Screen/ScreenError.hpp"

#include <xcb/xcb.h>
#include <xcb/xtest.h>

namespace vorn::platform {

SyntheticInput::SyntheticInput(std::shared_ptr<XConnection> connection)
    : m_connection(std::move(connection)) {
    if (!m_connection->hasXTest())
        throw ScreenError(ScreenError::Kind::unavailable,
                          "synthetic input needs the X11 XTEST extension, which this server does "
                          "not offer");
}

void SyntheticInput::key(std::uint32_t keyCode, bool isDown) {
    if (keyCode < 8 || keyCode > 255)
        throw ScreenError(ScreenError::Kind::badRequest,
                          "X key code " + std::to_string(keyCode) + " is outside 8...255");
    xcb_test_fake_input(m_connection->get(), isDown ? XCB_KEY_PRESS : XCB_KEY_RELEASE,
                        static_cast<std::uint8_t>(keyCode), XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
}

void SyntheticInput::click(std::uint8_t button) {
    xcb_connection_t* c = m_connection->get();
    xcb_test_fake_input(c, XCB_BUTTON_PRESS, button, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    xcb_test_fake_input(c, XCB_BUTTON_RELEASE, button, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
}

void SyntheticInput::movePointer(int x, int y) {
    xcb_test_fake_input(m_connection->get(), XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME,
                        m_connection->root(), static_cast<std::int16_t>(x),
                        static_cast<std::int16_t>(y), 0);
}

PointerState SyntheticInput::pointer() {
    xcb_connection_t* c = m_connection->get();
    detail::XReply<xcb_query_pointer_reply_t> reply(
        xcb_query_pointer_reply(c, xcb_query_pointer(c, m_connection->root()), nullptr));
    if (!reply) {
        m_connection->checkAlive();
        return {};
    }
    const auto mask = reply->mask;
    return {.x = reply->root_x,
            .y = reply->root_y,
            .shift = (mask & XCB_MOD_MASK_SHIFT) != 0,
            .control = (mask & XCB_MOD_MASK_CONTROL) != 0,
            .alt = (mask & XCB_MOD_MASK_1) != 0,
            .super = (mask & XCB_MOD_MASK_4) != 0,
            .capsLock = (mask & XCB_MOD_MASK_LOCK) != 0};
}

void SyntheticInput::flush() {
    // A round trip, not just a flush: the server has then queued the events before we return.
    m_connection->sync();
}

} // namespace vorn::platform
