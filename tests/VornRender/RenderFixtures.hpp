#pragma once

#include "Platform/Image/Image.hpp"
#include "VornDocument/Document/Document.hpp"

#include <cstdint>

namespace vorn::test {

// A picture with detail everywhere, so that effects show: smooth gradients with a grid of
// darker lines every 16 pixels.
inline platform::Image testPicture(int width, int height) {
    platform::Image image(width, height, platform::PixelFormat::argb32Premultiplied);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const bool line = x % 16 == 0 || y % 16 == 0;
            const auto shade = [&](int value) { return std::uint8_t(line ? value / 3 : value); };
            platform::setPixel(image, x, y,
                               {shade(x * 255 / width), shade(y * 255 / height),
                                shade(255 - (x + y) * 255 / (width + height)), 255});
        }
    return image;
}

inline Document documentOf(std::int64_t width, std::int64_t height, std::vector<Item> items) {
    return Document(DocumentCanvas{.width = width, .height = height}, std::nullopt, std::nullopt,
                    std::move(items));
}

} // namespace vorn::test
