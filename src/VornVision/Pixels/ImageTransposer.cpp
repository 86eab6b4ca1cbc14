#include "VornVision/Pixels/ImageTransposer.hpp"

#include <algorithm>
#include <cstring>

namespace vorn::ImageTransposer {

namespace {

// Square tiles keep both the rows read and the rows written inside a small part of memory, so
// a stitched page tens of thousands of rows tall transposes without thrashing the cache.
constexpr int tileSide = 64;

template <std::size_t PixelBytes>
void copyTransposed(const platform::Image& source, platform::Image& target) {
    const int width = source.width();
    const int height = source.height();
    for (int rowTile = 0; rowTile < height; rowTile += tileSide) {
        const int rowEnd = std::min(rowTile + tileSide, height);
        for (int columnTile = 0; columnTile < width; columnTile += tileSide) {
            const int columnEnd = std::min(columnTile + tileSide, width);
            for (int i = rowTile; i < rowEnd; ++i) {
                const std::uint8_t* from = source.row(i);
                for (int j = columnTile; j < columnEnd; ++j)
                    std::memcpy(target.mutableRow(j) + PixelBytes * static_cast<std::size_t>(i),
                                from + PixelBytes * static_cast<std::size_t>(j), PixelBytes);
            }
        }
    }
}

} // namespace

std::optional<platform::Image> transpose(const platform::Image& image) {
    if (image.isNull() || image.width() < 1 || image.height() < 1) return std::nullopt;
    platform::Image out(image.height(), image.width(), image.format(), image.colorSpace());
    switch (platform::bytesPerPixel(image.format())) {
    case 1:
        copyTransposed<1>(image, out);
        break;
    case 4:
        copyTransposed<4>(image, out);
        break;
    case 8:
        copyTransposed<8>(image, out);
        break;
    default:
        return std::nullopt;
    }
    return out;
}

} // namespace vorn::ImageTransposer
