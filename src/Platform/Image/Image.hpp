#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace vorn::platform {

// How the bytes of one pixel are laid out. The 32-bit layouts are Cairo's: one native-endian
// 32-bit word per pixel, so on little-endian machines the bytes run B, G, R, A. The same bytes
// are QImage::Format_ARGB32_Premultiplied and Format_RGB32, so no layer needs to convert.
enum class PixelFormat {
    argb32Premultiplied, // 0xAARRGGBB, colour premultiplied by alpha
    rgb24,               // 0xXXRRGGBB, opaque; the top byte is unused
    a8,                  // one byte of coverage or grey level
    rgba64Premultiplied, // four native-endian 16-bit components R, G, B, A, premultiplied
};

int bytesPerPixel(PixelFormat format);

// The colour space that gives pixel values their meaning. Known spaces are named; the ICC
// profile bytes travel with the space so that a file written from the image embeds exactly
// the profile it was read with.
struct ColorSpace {
    enum class Kind { sRGB, displayP3, linearSRGB, grey, otherRGB, other };

    Kind kind = Kind::sRGB;
    std::shared_ptr<const std::vector<std::uint8_t>> iccData; // null: untagged

    static ColorSpace sRGB() { return {}; }
    bool isRGB() const {
        return kind == Kind::sRGB || kind == Kind::displayP3 || kind == Kind::linearSRGB ||
               kind == Kind::otherRGB;
    }
    bool operator==(const ColorSpace& other) const;
};

// A bitmap. Copies share their pixels, so passing an Image around is cheap; writing through
// mutablePixels() first gives this copy pixels of its own. Not synchronised: one thread writes
// a given copy at a time, but different copies may be used on different threads freely.
// Rows are padded to a multiple of four bytes, as Cairo requires of the buffers it draws into.
class Image {
public:
    // The null image: no pixels, width and height 0.
    Image() = default;
    // Zero-filled pixels (transparent black). Throws std::length_error when the size is
    // negative or its byte count does not fit in memory addressing, before allocating.
    Image(int width, int height, PixelFormat format, ColorSpace colorSpace = ColorSpace::sRGB());
    // Pixels left undefined (row padding zero), for a caller that writes every pixel before
    // reading any: filling a full frame first costs about as much as writing it. Throws as the
    // constructor does.
    static Image forOverwrite(int width, int height, PixelFormat format,
                              ColorSpace colorSpace = ColorSpace::sRGB());

    // An image over pixels that already exist, laid out at strideFor(width, format) and at least
    // that times `height` bytes long, which nothing else writes while an image holds them; for
    // a caller that would otherwise copy a whole frame out of a buffer it owns. Writing through
    // mutablePixels() copies them first unless this image is their only holder. Throws as the
    // constructor does, and std::invalid_argument for null pixels.
    static Image adopting(std::shared_ptr<std::uint8_t[]> pixels, int width, int height,
                          PixelFormat format, ColorSpace colorSpace = ColorSpace::sRGB());

    bool isNull() const { return m_pixels == nullptr; }
    int width() const { return m_width; }
    int height() const { return m_height; }
    PixelFormat format() const { return m_format; }
    std::size_t stride() const { return m_stride; }
    std::size_t byteCount() const { return m_stride * static_cast<std::size_t>(m_height); }
    const ColorSpace& colorSpace() const { return m_colorSpace; }
    void setColorSpace(ColorSpace colorSpace) { m_colorSpace = std::move(colorSpace); }

    const std::uint8_t* pixels() const { return m_pixels.get(); }
    const std::uint8_t* row(int y) const {
        return pixels() + m_stride * static_cast<std::size_t>(y);
    }
    std::uint8_t* mutablePixels();
    std::uint8_t* mutableRow(int y) {
        return mutablePixels() + m_stride * static_cast<std::size_t>(y);
    }

    // The stride Cairo would choose for this width and format.
    static std::size_t strideFor(int width, PixelFormat format);

    // Same size, format, colour space and pixel bytes (row padding ignored).
    bool samePixels(const Image& other) const;

private:
    struct Uninitialized {};
    Image(int width, int height, PixelFormat format, ColorSpace colorSpace, Uninitialized);
    struct Unallocated {};
    Image(int width, int height, PixelFormat format, ColorSpace colorSpace, Unallocated);

    int m_width = 0;
    int m_height = 0;
    PixelFormat m_format = PixelFormat::argb32Premultiplied;
    std::size_t m_stride = 0;
    ColorSpace m_colorSpace;
    std::shared_ptr<std::uint8_t[]> m_pixels; // from PixelBufferPool, or adopted
};

// Reads and writes single pixels of 32-bit images as straight (not premultiplied) 8-bit
// components. Meant for tests, small images and edge cases, not for loops over large images.
struct RGBA8 {
    std::uint8_t r = 0, g = 0, b = 0, a = 0;
    bool operator==(const RGBA8&) const = default;
};
RGBA8 pixelAt(const Image& image, int x, int y);
void setPixel(Image& image, int x, int y, RGBA8 colour);

} // namespace vorn::platform
