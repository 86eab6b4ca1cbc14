#include "VornVision/Pixels/PixelRows.hpp"

#include <cstring>

namespace vorn::PixelRows {

void premultipliedRGBA(const platform::Image& image, int y, int x, int count, std::uint8_t* out) {
    const std::uint8_t* row = image.row(y);
    switch (image.format()) {
    case platform::PixelFormat::argb32Premultiplied:
    case platform::PixelFormat::rgb24: {
        // One word per pixel, 0xAARRGGBB: swapping red and blue gives R, G, B, A in memory on
        // little-endian machines, a form the compiler turns into vector code.
        const std::uint32_t opaque =
            image.format() == platform::PixelFormat::rgb24 ? 0xff000000u : 0;
        const std::uint8_t* from = row + 4 * static_cast<std::size_t>(x);
        for (int i = 0; i < count; ++i) {
            std::uint32_t word;
            std::memcpy(&word, from + 4 * static_cast<std::size_t>(i), 4);
            word |= opaque;
            const std::uint8_t bytes[4] = {
                static_cast<std::uint8_t>(word >> 16), static_cast<std::uint8_t>(word >> 8),
                static_cast<std::uint8_t>(word), static_cast<std::uint8_t>(word >> 24)};
            std::memcpy(out + 4 * static_cast<std::size_t>(i), bytes, 4);
        }
        return;
    }
    case platform::PixelFormat::a8:
        for (int i = 0; i < count; ++i, out += 4) {
            const std::uint8_t grey = row[x + i];
            out[0] = out[1] = out[2] = grey;
            out[3] = 255;
        }
        return;
    case platform::PixelFormat::rgba64Premultiplied:
        for (int i = 0; i < count; ++i, out += 4) {
            std::uint16_t c[4];
            std::memcpy(c, row + 8 * static_cast<std::size_t>(x + i), 8);
            for (int k = 0; k < 4; ++k) out[k] = static_cast<std::uint8_t>(c[k] >> 8);
        }
        return;
    }
}

} // namespace vorn::PixelRows
