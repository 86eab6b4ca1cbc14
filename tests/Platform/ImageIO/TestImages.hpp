#pragma once

#include "Platform/Image/Image.hpp"

#include <cstdint>
#include <string>
#include <vector>

namespace vorn::platform::testing {

// A small image whose every pixel differs, so a transposed or shifted decode shows.
inline Image gradient(int width, int height, bool withAlpha,
                      ColorSpace space = ColorSpace::sRGB()) {
    Image image(width, height, PixelFormat::argb32Premultiplied, std::move(space));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            setPixel(image, x, y,
                     {static_cast<std::uint8_t>(x * 255 / std::max(1, width - 1)),
                      static_cast<std::uint8_t>(y * 255 / std::max(1, height - 1)),
                      static_cast<std::uint8_t>((x + y) * 255 / std::max(1, width + height - 2)),
                      static_cast<std::uint8_t>(withAlpha ? 255 - (x + y) % 3 * 100 : 255)});
    return image;
}

// The largest difference of any straight component between two images of the same size.
inline int largestDifference(const Image& a, const Image& b) {
    int worst = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const RGBA8 p = pixelAt(a, x, y), q = pixelAt(b, x, y);
            worst = std::max({worst, std::abs(p.r - q.r), std::abs(p.g - q.g), std::abs(p.b - q.b),
                              std::abs(p.a - q.a)});
        }
    return worst;
}

// A JPEG with an EXIF block stating `orientation` put straight after SOI.
inline std::vector<std::uint8_t> withExifOrientation(std::vector<std::uint8_t> jpeg,
                                                     int orientation) {
    const std::vector<std::uint8_t> segment = {0xFF,
                                               0xE1,
                                               0x00,
                                               0x22,
                                               'E',
                                               'x',
                                               'i',
                                               'f',
                                               0,
                                               0,
                                               'I',
                                               'I',
                                               42,
                                               0,
                                               8,
                                               0,
                                               0,
                                               0, // TIFF header, IFD at 8
                                               1,
                                               0, // one entry
                                               0x12,
                                               0x01,
                                               3,
                                               0,
                                               1,
                                               0,
                                               0,
                                               0, // orientation, SHORT, 1
                                               static_cast<std::uint8_t>(orientation),
                                               0,
                                               0,
                                               0,
                                               0,
                                               0,
                                               0,
                                               0}; // no next directory
    jpeg.insert(jpeg.begin() + 2, segment.begin(), segment.end());
    return jpeg;
}

// A GIF of `frames` 1x1 images (white, black palette).
inline std::vector<std::uint8_t> tinyGIF(int frames) {
    std::vector<std::uint8_t> gif = {'G',  'I', 'F', '8', '9', 'a', 1,   0,   1,  0,
                                     0x80, 0,   0,   0,   0,   0,   255, 255, 255};
    for (int i = 0; i < frames; ++i) {
        const std::uint8_t frame[] = {0x2C, 0, 0, 0, 0, 1, 0, 1, 0, 0, 2, 2, 0x4C, 0x01, 0};
        gif.insert(gif.end(), std::begin(frame), std::end(frame));
    }
    gif.push_back(0x3B);
    return gif;
}

} // namespace vorn::platform::testing
