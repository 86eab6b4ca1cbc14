#include "Platform/Screen/Detail/PixelLayout.hpp"

#include <xcb/xcb.h>

#include <bit>
#include <cstring>

namespace vorn::platform::detail {

namespace {

// Scales the masked bits of a pixel to 0...255.
std::uint8_t channel(std::uint32_t pixel, std::uint32_t mask) {
    if (mask == 0) return 0;
    const int shift = std::countr_zero(mask);
    const int bits = std::popcount(mask);
    const std::uint32_t value = (pixel & mask) >> shift;
    const std::uint32_t maximum = (bits >= 32) ? 0xffffffffu : ((1u << bits) - 1);
    return static_cast<std::uint8_t>((value * 255 + maximum / 2) / maximum);
}

std::uint32_t readPixel(const std::uint8_t* p, int bytes, bool lsbFirst) {
    std::uint32_t value = 0;
    for (int i = 0; i < bytes; ++i) {
        const int shift = lsbFirst ? 8 * i : 8 * (bytes - 1 - i);
        value |= static_cast<std::uint32_t>(p[i]) << shift;
    }
    return value;
}

// Whether the server's words are already Cairo's 0xAARRGGBB in this host's byte order.
bool hasNativeWords(const PixelLayout& layout) {
    const bool hostIsLittle = std::endian::native == std::endian::little;
    return layout.bitsPerPixel == 32 && layout.leastSignificantByteFirst == hostIsLittle &&
           layout.redMask == 0xff0000 && layout.greenMask == 0x00ff00 &&
           layout.blueMask == 0x0000ff;
}

// The unused top byte of an opaque pixel is set all the same, as QImage's RGB32 expects.
constexpr std::uint32_t opaqueBits = 0xff000000u;

} // namespace

PixelLayout PixelLayout::of(xcb_connection_t* connection, int depth, std::uint32_t visual) {
    PixelLayout layout;
    layout.depth = depth;
    const xcb_setup_t* setup = xcb_get_setup(connection);
    layout.leastSignificantByteFirst = setup->image_byte_order == XCB_IMAGE_ORDER_LSB_FIRST;
    for (auto formats = xcb_setup_pixmap_formats_iterator(setup); formats.rem > 0;
         xcb_format_next(&formats))
        if (formats.data->depth == depth) layout.bitsPerPixel = formats.data->bits_per_pixel;

    const xcb_screen_t* screen = xcb_setup_roots_iterator(setup).data;
    const std::uint32_t wanted = visual != 0 ? visual : screen->root_visual;
    for (auto depths = xcb_screen_allowed_depths_iterator(screen); depths.rem > 0;
         xcb_depth_next(&depths))
        for (auto visuals = xcb_depth_visuals_iterator(depths.data); visuals.rem > 0;
             xcb_visualtype_next(&visuals))
            if (visuals.data->visual_id == wanted) {
                layout.redMask = visuals.data->red_mask;
                layout.greenMask = visuals.data->green_mask;
                layout.blueMask = visuals.data->blue_mask;
            }
    return layout;
}

Image imageFromZPixmap(const std::uint8_t* data, std::size_t stride, int width, int height,
                       const PixelLayout& layout) {
    const bool keepAlpha = layout.depth == 32;
    // Every pixel is written below, so the image skips its zero fill.
    Image image = Image::forOverwrite(
        width, height, keepAlpha ? PixelFormat::argb32Premultiplied : PixelFormat::rgb24);
    const bool nativeWords = hasNativeWords(layout);
    const std::uint32_t setBits = keepAlpha ? 0 : opaqueBits;
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* source = data + stride * static_cast<std::size_t>(y);
        std::uint8_t* target = image.mutableRow(y);
        if (nativeWords) {
            // The common case: the server's words are already Cairo's 0xAARRGGBB, copied
            // straight from the server's buffer in one pass.
            for (int x = 0; x < width; ++x) {
                std::uint32_t word;
                std::memcpy(&word, source + std::size_t(x) * 4, 4);
                word |= setBits;
                std::memcpy(target + std::size_t(x) * 4, &word, 4);
            }
            continue;
        }
        const int bytes = layout.bitsPerPixel / 8;
        const std::uint32_t colourMask = layout.redMask | layout.greenMask | layout.blueMask;
        for (int x = 0; x < width; ++x) {
            const std::uint32_t pixel =
                readPixel(source + x * bytes, bytes, layout.leastSignificantByteFirst);
            const std::uint32_t alpha =
                keepAlpha ? channel(pixel, ~colourMask & 0xffffffffu) : 0xffu;
            const std::uint32_t word =
                (alpha << 24) | (static_cast<std::uint32_t>(channel(pixel, layout.redMask)) << 16) |
                (static_cast<std::uint32_t>(channel(pixel, layout.greenMask)) << 8) |
                channel(pixel, layout.blueMask);
            std::memcpy(target + std::size_t(x) * 4, &word, 4);
        }
    }
    return image;
}

std::optional<Image> imageOverZPixmap(std::shared_ptr<std::uint8_t[]> data, std::size_t stride,
                                      int width, int height, const PixelLayout& layout) {
    const bool keepAlpha = layout.depth == 32;
    const PixelFormat format = keepAlpha ? PixelFormat::argb32Premultiplied : PixelFormat::rgb24;
    if (!data || !hasNativeWords(layout) || stride != Image::strideFor(width, format))
        return std::nullopt;
    if (!keepAlpha) {
        std::uint8_t* bytes = data.get();
        const std::size_t words = stride / 4 * static_cast<std::size_t>(height);
        for (std::size_t i = 0; i < words; ++i) {
            std::uint32_t word;
            std::memcpy(&word, bytes + i * 4, 4);
            word |= opaqueBits;
            std::memcpy(bytes + i * 4, &word, 4);
        }
    }
    return Image::adopting(std::move(data), width, height, format);
}

} // namespace vorn::platform::detail
