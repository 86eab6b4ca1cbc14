#include "VornVision/Pixels/RGBAImage.hpp"

#include "VornCore/Hashing.hpp"
#include "VornCore/Text/StringCatalogue.hpp"
#include "VornCore/Text/StringKeys.hpp"
#include "VornCore/VornError.hpp"
#include "VornVision/Pixels/ImageDiff.hpp"
#include "VornVision/Pixels/PixelRows.hpp"

#include <algorithm>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <string_view>

namespace vorn {

RGBAImage RGBAImage::fromImage(const platform::Image& image) {
    return fromRows(image, 0, image.height());
}

RGBAImage RGBAImage::fromRows(const platform::Image& image, int from, int to) {
    from = std::max(from, 0);
    to = std::min(to, image.height());
    if (image.isNull() || image.width() < 1 || to <= from)
        return RGBAImage(0, 0, std::vector<std::uint8_t>{});
    const auto rowBytes = 4 * static_cast<std::size_t>(image.width());
    RGBAImage out(image.width(), to - from,
                  std::vector<std::uint8_t>(rowBytes * static_cast<std::size_t>(to - from)));
    for (int y = from; y < to; ++y)
        PixelRows::premultipliedRGBA(image, y, 0, image.width(),
                                     out.m_pixels.data() +
                                         rowBytes * static_cast<std::size_t>(y - from));
    return out;
}

RGBAImage::RGBAImage(std::int64_t width, std::int64_t height, std::vector<std::uint8_t> pixels)
    : m_width(width), m_height(height), m_pixels(std::move(pixels)) {
    if (width < 0 || height < 0 ||
        (height > 0 && width > std::numeric_limits<std::int64_t>::max() / 4 / height) ||
        m_pixels.size() != static_cast<std::uint64_t>(width * height * 4))
        throw std::invalid_argument("an RGBA buffer holds width × height × 4 bytes");
}

RGBAImage::RGBAImage(std::int64_t width, std::int64_t height, Colour fill)
    : RGBAImage(width, height,
                std::vector<std::uint8_t>(
                    width < 0 || height < 0 ? 1 : static_cast<std::size_t>(width * height * 4))) {
    if (fill == Colour{0, 0, 0, 0}) return; // already zero
    for (std::size_t i = 0; i < m_pixels.size(); i += 4) std::memcpy(&m_pixels[i], fill.data(), 4);
}

void RGBAImage::fill(const PixelRect& rect, Colour colour) {
    const auto span = PixelSpan::make(rect, m_width, m_height);
    if (!span) return;
    for (std::int64_t y = span->firstRow; y < span->endRow; ++y)
        for (std::int64_t x = span->firstColumn; x < span->endColumn; ++x)
            std::memcpy(&m_pixels[static_cast<std::size_t>(4 * (y * m_width + x))], colour.data(),
                        4);
}

platform::Image RGBAImage::image() const {
    if (m_width < 1 || m_height < 1 || m_width > std::numeric_limits<int>::max() ||
        m_height > std::numeric_limits<int>::max())
        throw VornError::internalError(StringCatalogue::text(strings::imageFromPixelsFailed));
    platform::Image out;
    try {
        out = platform::Image(static_cast<int>(m_width), static_cast<int>(m_height),
                              platform::PixelFormat::argb32Premultiplied);
    } catch (const std::exception&) {
        throw VornError::internalError(StringCatalogue::text(strings::imageFromPixelsFailed));
    }
    for (std::int64_t y = 0; y < m_height; ++y) {
        std::uint8_t* row = out.mutableRow(static_cast<int>(y));
        const std::uint8_t* from = pixel(0, y);
        for (std::int64_t x = 0; x < m_width; ++x, from += 4) {
            const std::uint32_t word = std::uint32_t{from[3]} << 24 | std::uint32_t{from[0]} << 16 |
                                       std::uint32_t{from[1]} << 8 | from[2];
            std::memcpy(row + 4 * x, &word, 4);
        }
    }
    return out;
}

} // namespace vorn

std::size_t std::hash<vorn::RGBAImage>::operator()(const vorn::RGBAImage& image) const noexcept {
    const std::string_view bytes(reinterpret_cast<const char*>(image.pixels().data()),
                                 image.pixels().size());
    return vorn::hashValues(image.width(), image.height(), bytes);
}
