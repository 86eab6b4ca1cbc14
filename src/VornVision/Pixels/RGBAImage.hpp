#pragma once

#include "Platform/Image/Image.hpp"
#include "VornCore/Geometry/PixelRect.hpp"

#include <array>
#include <cstdint>
#include <vector>

namespace vorn {

// An 8-bit RGBA pixel buffer, the form in which the image diff reads pictures: rows top first,
// red, green, blue and alpha per pixel, sRGB, colour premultiplied by alpha. Always exactly
// width × height × 4 bytes. A plain value.
class RGBAImage {
public:
    using Colour = std::array<std::uint8_t, 4>; // red, green, blue, alpha

    // The pixels of an image at its own size, bytes as stored (no colour conversion, no
    // interpolation). A null image gives an empty buffer.
    static RGBAImage fromImage(const platform::Image& image);
    // Rows from ..< to of the image (cut to it), the same way.
    static RGBAImage fromRows(const platform::Image& image, int from, int to);

    // Throws std::invalid_argument for a negative side or a byte count that is not
    // width × height × 4.
    RGBAImage(std::int64_t width, std::int64_t height, std::vector<std::uint8_t> pixels);
    RGBAImage(std::int64_t width, std::int64_t height, Colour fill);

    std::int64_t width() const { return m_width; }
    std::int64_t height() const { return m_height; }
    const std::vector<std::uint8_t>& pixels() const { return m_pixels; }
    const std::uint8_t* pixel(std::int64_t x, std::int64_t y) const {
        return m_pixels.data() + 4 * (y * m_width + x);
    }
    std::uint8_t* mutablePixel(std::int64_t x, std::int64_t y) {
        return m_pixels.data() + 4 * (y * m_width + x);
    }

    // Sets every whole pixel the rectangle covers; a rectangle with no pixel in the buffer
    // changes nothing.
    void fill(const PixelRect& rect, Colour colour);

    // A 32-bit image over a copy of the pixels. Throws VornError (internal_error) when the
    // image cannot be made.
    platform::Image image() const;

    bool operator==(const RGBAImage&) const = default;

private:
    std::int64_t m_width = 0;
    std::int64_t m_height = 0;
    std::vector<std::uint8_t> m_pixels;
};

} // namespace vorn

template <>
struct std::hash<vorn::RGBAImage> {
    std::size_t operator()(const vorn::RGBAImage& image) const noexcept;
};
