#include "Platform/Image/Image.hpp"

#include "Platform/Image/PixelBufferPool.hpp"

#include <algorithm>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <string>

namespace vorn::platform {

int bytesPerPixel(PixelFormat format) {
    switch (format) {
    case PixelFormat::argb32Premultiplied:
    case PixelFormat::rgb24:
        return 4;
    case PixelFormat::a8:
        return 1;
    case PixelFormat::rgba64Premultiplied:
        return 8;
    }
    return 4;
}

bool ColorSpace::operator==(const ColorSpace& other) const {
    if (kind != other.kind) return false;
    if (iccData == other.iccData) return true;
    if (!iccData || !other.iccData) return false;
    return *iccData == *other.iccData;
}

std::size_t Image::strideFor(int width, PixelFormat format) {
    const std::size_t bytes = static_cast<std::size_t>(width) * bytesPerPixel(format);
    return (bytes + 3) & ~std::size_t{3};
}

Image::Image(int width, int height, PixelFormat format, ColorSpace colorSpace)
    : Image(width, height, format, std::move(colorSpace), Uninitialized{}) {
    std::memset(m_pixels.get(), 0, byteCount());
}

Image Image::forOverwrite(int width, int height, PixelFormat format, ColorSpace colorSpace) {
    Image image(width, height, format, std::move(colorSpace), Uninitialized{});
    // Padding stays zero, so whatever reads whole buffers (digests, compression) sees the same
    // bytes for the same pixels.
    const std::size_t rowBytes = static_cast<std::size_t>(width) * bytesPerPixel(format);
    if (rowBytes < image.m_stride)
        for (int y = 0; y < height; ++y)
            std::memset(image.mutableRow(y) + rowBytes, 0, image.m_stride - rowBytes);
    return image;
}

Image Image::adopting(std::shared_ptr<std::uint8_t[]> pixels, int width, int height,
                      PixelFormat format, ColorSpace colorSpace) {
    if (!pixels) throw std::invalid_argument("an image cannot adopt null pixels");
    Image image(width, height, format, std::move(colorSpace), Unallocated{});
    image.m_pixels = std::move(pixels);
    return image;
}

Image::Image(int width, int height, PixelFormat format, ColorSpace colorSpace, Uninitialized)
    : Image(width, height, format, std::move(colorSpace), Unallocated{}) {
    m_pixels = PixelBufferPool::acquire(m_stride * static_cast<std::size_t>(height));
}

Image::Image(int width, int height, PixelFormat format, ColorSpace colorSpace, Unallocated)
    : m_width(width), m_height(height), m_format(format), m_colorSpace(std::move(colorSpace)) {
    if (width < 0 || height < 0)
        throw std::length_error("image size " + std::to_string(width) + "x" +
                                std::to_string(height) + " is negative");
    // Cairo and Qt index rows with int strides, so a row must stay below 2^31 bytes.
    constexpr auto maxStride = static_cast<std::size_t>(std::numeric_limits<int>::max());
    if (static_cast<std::size_t>(width) * bytesPerPixel(format) > maxStride - 3)
        throw std::length_error("image width " + std::to_string(width) + " is too large");
    m_stride = strideFor(width, format);
    if (height > 0 && m_stride > std::numeric_limits<std::size_t>::max() / height)
        throw std::length_error("image of " + std::to_string(width) + "x" + std::to_string(height) +
                                " pixels is too large");
}

std::uint8_t* Image::mutablePixels() {
    if (!m_pixels) return nullptr;
    if (m_pixels.use_count() > 1) {
        auto own = PixelBufferPool::acquire(byteCount());
        std::memcpy(own.get(), m_pixels.get(), byteCount());
        m_pixels = std::move(own);
    }
    return m_pixels.get();
}

bool Image::samePixels(const Image& other) const {
    if (m_width != other.m_width || m_height != other.m_height || m_format != other.m_format ||
        !(m_colorSpace == other.m_colorSpace))
        return false;
    const std::size_t rowBytes = static_cast<std::size_t>(m_width) * bytesPerPixel(m_format);
    for (int y = 0; y < m_height; ++y)
        if (std::memcmp(row(y), other.row(y), rowBytes) != 0) return false;
    return true;
}

namespace {

std::uint32_t wordAt(const Image& image, int x, int y) {
    std::uint32_t word = 0;
    std::memcpy(&word, image.row(y) + static_cast<std::size_t>(x) * 4, 4);
    return word;
}

std::uint8_t unpremultiply(std::uint32_t component, std::uint32_t alpha) {
    if (alpha == 0) return 0;
    return static_cast<std::uint8_t>(
        std::min<std::uint32_t>(255, (component * 255 + alpha / 2) / alpha));
}

std::uint8_t premultiply(std::uint32_t component, std::uint32_t alpha) {
    return static_cast<std::uint8_t>((component * alpha + 127) / 255);
}

void requireInside(const Image& image, int x, int y) {
    if (x < 0 || y < 0 || x >= image.width() || y >= image.height())
        throw std::out_of_range("pixel " + std::to_string(x) + "," + std::to_string(y) +
                                " lies outside the image");
}

} // namespace

RGBA8 pixelAt(const Image& image, int x, int y) {
    requireInside(image, x, y);
    switch (image.format()) {
    case PixelFormat::a8: {
        const std::uint8_t value = image.row(y)[x];
        return {0, 0, 0, value};
    }
    case PixelFormat::rgba64Premultiplied: {
        std::uint16_t c[4];
        std::memcpy(c, image.row(y) + static_cast<std::size_t>(x) * 8, 8);
        const std::uint32_t a = c[3] >> 8;
        return {unpremultiply(c[0] >> 8, a), unpremultiply(c[1] >> 8, a),
                unpremultiply(c[2] >> 8, a), static_cast<std::uint8_t>(a)};
    }
    case PixelFormat::rgb24: {
        const auto word = wordAt(image, x, y);
        return {static_cast<std::uint8_t>(word >> 16), static_cast<std::uint8_t>(word >> 8),
                static_cast<std::uint8_t>(word), 255};
    }
    case PixelFormat::argb32Premultiplied: {
        const auto word = wordAt(image, x, y);
        const std::uint32_t a = word >> 24;
        return {unpremultiply((word >> 16) & 0xff, a), unpremultiply((word >> 8) & 0xff, a),
                unpremultiply(word & 0xff, a), static_cast<std::uint8_t>(a)};
    }
    }
    return {};
}

void setPixel(Image& image, int x, int y, RGBA8 colour) {
    requireInside(image, x, y);
    std::uint8_t* at = image.mutableRow(y);
    switch (image.format()) {
    case PixelFormat::a8:
        at[x] = colour.a;
        return;
    case PixelFormat::rgba64Premultiplied: {
        const auto widen = [](std::uint8_t v) { return static_cast<std::uint16_t>(v * 257); };
        const std::uint16_t c[4] = {widen(premultiply(colour.r, colour.a)),
                                    widen(premultiply(colour.g, colour.a)),
                                    widen(premultiply(colour.b, colour.a)), widen(colour.a)};
        std::memcpy(at + static_cast<std::size_t>(x) * 8, c, 8);
        return;
    }
    case PixelFormat::rgb24:
    case PixelFormat::argb32Premultiplied: {
        const bool opaque = image.format() == PixelFormat::rgb24;
        const std::uint32_t a = opaque ? 255 : colour.a;
        const std::uint32_t word = (a << 24) | (std::uint32_t{premultiply(colour.r, a)} << 16) |
                                   (std::uint32_t{premultiply(colour.g, a)} << 8) |
                                   premultiply(colour.b, a);
        std::memcpy(at + static_cast<std::size_t>(x) * 4, &word, 4);
        return;
    }
    }
}

} // namespace vorn::platform
