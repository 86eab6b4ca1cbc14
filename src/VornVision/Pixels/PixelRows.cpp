#include "VornVision/Pixels/PixelRows.hpp"

#include <cstring>

namespace vorn::PixelRows {

void premultipliedRGBA(const platform::Image& image, int y, int x, int count, std::uint8_t* out) {
    const std::uint8_t* row = image.row(y);
    switch (image.format()) {
    case platform::PixelFormat::argb32Premultiplied:
    case platform::PixelFormat::rgb24: {
        const bool opaque = image.format() == platform::PixelFormat::rgb24;
        for (int i = 0; i < count; ++i, out += 4) {
            std::uint32_t word;
            std::memcpy(&word, row + 4 * static_cast<std::size_t>(x + i), 4);
            out[0] = static_cast<std::uint8_t>(word >> 16);
            out[1] = static_cast<std::uint8_t>(word >> 8);
            out[2] = static_cast<std::uint8_t>(word);
            out[3] = opaque ? 255 : static_cast<std::uint8_t>(word >> 24);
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
