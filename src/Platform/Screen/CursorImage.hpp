#pragma once

#include "Platform/Image/Image.hpp"
#include "Platform/Screen/XConnection.hpp"

#include <optional>

namespace vorn::platform {

// The pointer's current picture, as XFixes reports it.
struct CursorImage {
    Image image; // premultiplied ARGB32
    int x = 0;   // the pointer's position in root pixels
    int y = 0;
    int hotspotX = 0; // the point of the picture that sits on the position
    int hotspotY = 0;
};

// None without XFixes or when the server sends no cursor.
std::optional<CursorImage> currentCursorImage(XConnection& connection);

} // namespace vorn::platform
