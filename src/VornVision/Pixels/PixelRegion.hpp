#pragma once

#include "Platform/Image/Image.hpp"
#include "VornCore/Color/SRGBColor.hpp"
#include "VornCore/Geometry/PixelRect.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace vorn {

// A rectangle of an image flattened over opaque white into 8-bit RGBA, and the colour questions
// the pixel tools ask of it. Components are the image's own values in its own colour space; no
// conversion is made. Immutable after construction; any thread may read it.
class PixelRegion {
public:
    // The rectangle is ordered, made integral outwards and cut to the image; nothing when no
    // whole pixel is left.
    static std::optional<PixelRegion> make(const platform::Image& image, const PixelRect& rect);

    const PixelRect& rect() const { return m_rect; }
    int width() const { return m_width; }
    int height() const { return m_height; }
    std::int64_t pixelCount() const { return std::int64_t{m_width} * m_height; }
    const platform::ColorSpace& colorSpace() const { return m_colorSpace; }
    // Rows top to bottom, red, green, blue and alpha (always 255) per pixel.
    const std::vector<std::uint8_t>& bytes() const { return m_bytes; }
    const std::uint8_t* pixel(int x, int y) const {
        return m_bytes.data() + 4 * (static_cast<std::size_t>(y) * m_width + x);
    }

    // Region coordinates, clamped into the region.
    SRGBColor color(int x, int y) const;
    // Image coordinates; nothing outside the region.
    std::optional<SRGBColor> colorAtImage(std::int64_t x, std::int64_t y) const;
    // The mean in linear light, encoded again: a black and white checkerboard gives about 0.735.
    SRGBColor average() const;

    // The colour that most pixels share within `tolerance` per channel, and their share.
    struct Dominant {
        SRGBColor color;
        double share = 0;
    };
    Dominant dominant(int tolerance) const;

    static bool isDisplayP3(const platform::Image& image);

    // Linear light of each 8-bit encoded value, built once.
    static const std::array<double, 256>& linear();

private:
    PixelRegion() = default;

    PixelRect m_rect;
    int m_width = 0;
    int m_height = 0;
    platform::ColorSpace m_colorSpace;
    std::vector<std::uint8_t> m_bytes;
};

} // namespace vorn
