#include "Platform/Screen/CursorImage.hpp"

#include "Platform/Screen/Detail/XReply.hpp"

#include <xcb/xcb.h>
#include <xcb/xfixes.h>

#include <cstring>

namespace vorn::platform {

std::optional<CursorImage> currentCursorImage(XConnection& connection) {
    if (!connection.hasXFixes()) return std::nullopt;
    xcb_connection_t* c = connection.get();
    detail::XReply<xcb_xfixes_get_cursor_image_reply_t> reply(
        xcb_xfixes_get_cursor_image_reply(c, xcb_xfixes_get_cursor_image(c), nullptr));
    if (!reply || reply->width == 0 || reply->height == 0) return std::nullopt;
    CursorImage cursor;
    cursor.x = reply->x;
    cursor.y = reply->y;
    cursor.hotspotX = reply->xhot;
    cursor.hotspotY = reply->yhot;
    cursor.image = Image(reply->width, reply->height, PixelFormat::argb32Premultiplied);
    // XFixes sends one premultiplied 0xAARRGGBB word per pixel, Cairo's own layout.
    const std::uint32_t* pixels = xcb_xfixes_get_cursor_image_cursor_image(reply.get());
    for (int y = 0; y < reply->height; ++y)
        std::memcpy(cursor.image.mutableRow(y), pixels + static_cast<std::size_t>(y) * reply->width,
                    static_cast<std::size_t>(reply->width) * 4);
    return cursor;
}

} // namespace vorn::platform
