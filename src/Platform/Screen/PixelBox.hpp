#pragma once

#include <algorithm>
#include <optional>

namespace vorn::platform {

// A rectangle of whole X11 pixels in root-window coordinates (top-left origin).
struct PixelBox {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    bool operator==(const PixelBox&) const = default;

    bool isEmpty() const { return width <= 0 || height <= 0; }

    // The overlap with another box; none when they only touch or do not meet.
    std::optional<PixelBox> intersection(const PixelBox& other) const {
        const int left = std::max(x, other.x);
        const int top = std::max(y, other.y);
        const long right =
            std::min(static_cast<long>(x) + width, static_cast<long>(other.x) + other.width);
        const long bottom =
            std::min(static_cast<long>(y) + height, static_cast<long>(other.y) + other.height);
        if (right <= left || bottom <= top) return std::nullopt;
        return PixelBox{left, top, static_cast<int>(right - left), static_cast<int>(bottom - top)};
    }
};

} // namespace vorn::platform
