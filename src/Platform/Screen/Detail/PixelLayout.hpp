#pragma once

#include "Platform/Image/Image.hpp"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>

struct xcb_connection_t;

namespace vorn::platform::detail {

// How the server lays out the pixels of a ZPixmap image of one depth and visual.
struct PixelLayout {
    int depth = 24;
    int bitsPerPixel = 32;
    bool leastSignificantByteFirst = true; // the setup's image byte order
    std::uint32_t redMask = 0xff0000;
    std::uint32_t greenMask = 0x00ff00;
    std::uint32_t blueMask = 0x0000ff;

    // The layout of a drawable of this depth and visual on the connection's server. A visual
    // of 0 (pixmaps have none) takes the default visual's masks.
    static PixelLayout of(xcb_connection_t* connection, int depth, std::uint32_t visual);
};

// Turns ZPixmap bytes (rows padded as `stride` says) into an image. Depth 32 keeps its alpha,
// which X11 compositing treats as premultiplied, as argb32Premultiplied; any other depth is
// opaque and comes out rgb24, so every consumer and encoder knows it carries no alpha.
Image imageFromZPixmap(const std::uint8_t* data, std::size_t stride, int width, int height,
                       const PixelLayout& layout);

// The same image laid over the ZPixmap bytes themselves, with no copy, when they already are
// Cairo's words at an image's stride; an opaque picture's unused top bytes are set in place.
// None for any other layout. The bytes must stay unwritten by anyone else while the image or a
// copy of it lives.
std::optional<Image> imageOverZPixmap(std::shared_ptr<std::uint8_t[]> data, std::size_t stride,
                                      int width, int height, const PixelLayout& layout);

} // namespace vorn::platform::detail
