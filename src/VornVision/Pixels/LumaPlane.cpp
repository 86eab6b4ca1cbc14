#include "VornVision/Pixels/LumaPlane.hpp"

#include "VornVision/Pixels/PixelRows.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace vorn {

namespace {

constexpr std::uint64_t fnvOffsetBasis = 14695981039346656037ULL;
constexpr std::uint64_t fnvPrime = 1099511628211ULL;

// BT.709 weights scaled to 256 so that the conversion is integer only; planes are compared
// only with planes made the same way, so any standard luma serves.
std::uint8_t luma(unsigned red, unsigned green, unsigned blue) {
    return static_cast<std::uint8_t>((54 * red + 183 * green + 19 * blue + 128) >> 8);
}

void fillRow(const platform::Image& image, int y, std::vector<std::uint8_t>& rgba,
             std::uint8_t* out) {
    if (image.format() == platform::PixelFormat::argb32Premultiplied ||
        image.format() == platform::PixelFormat::rgb24) {
        // The common screen format straight from its words, in one pass.
        const std::uint8_t* row = image.row(y);
        for (int x = 0; x < image.width(); ++x) {
            std::uint32_t word;
            std::memcpy(&word, row + 4 * static_cast<std::size_t>(x), 4);
            out[x] = luma((word >> 16) & 0xff, (word >> 8) & 0xff, word & 0xff);
        }
        return;
    }
    PixelRows::premultipliedRGBA(image, y, 0, image.width(), rgba.data());
    // Premultiplied colour is already the colour composited over black.
    for (int x = 0; x < image.width(); ++x) {
        const std::uint8_t* pixel = rgba.data() + 4 * static_cast<std::size_t>(x);
        out[x] = luma(pixel[0], pixel[1], pixel[2]);
    }
}

} // namespace

std::optional<LumaPlane> LumaPlane::fromImage(const platform::Image& image) {
    if (image.isNull() || image.width() < 1 || image.height() < 1) return std::nullopt;
    const auto width = static_cast<std::size_t>(image.width());
    std::vector<std::uint8_t> pixels(width * static_cast<std::size_t>(image.height()));
    std::vector<std::uint8_t> rgba(4 * width);
    for (int y = 0; y < image.height(); ++y)
        fillRow(image, y, rgba, pixels.data() + static_cast<std::size_t>(y) * width);
    return LumaPlane(image.width(), image.height(), std::move(pixels));
}

std::optional<LumaPlane> LumaPlane::fromRGBA(const RGBAImage& image) {
    if (image.width() < 1 || image.height() < 1) return std::nullopt;
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(image.width() * image.height()));
    const std::uint8_t* rgba = image.pixels().data();
    for (std::size_t i = 0; i < pixels.size(); ++i, rgba += 4)
        pixels[i] = luma(rgba[0], rgba[1], rgba[2]);
    return LumaPlane(static_cast<int>(image.width()), static_cast<int>(image.height()),
                     std::move(pixels));
}

LumaPlane::LumaPlane(int width, int height, std::vector<std::uint8_t> pixels)
    : m_width(width), m_height(height), m_pixels(std::move(pixels)) {
    const int count = std::min(width, maximumSampleColumns);
    m_sampleColumns.resize(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        m_sampleColumns[static_cast<std::size_t>(i)] =
            width == 1 ? 0
                       : static_cast<int>(std::round(static_cast<double>(width - 1) * i /
                                                     static_cast<double>(count - 1)));

    const auto rows = static_cast<std::size_t>(height);
    m_samples.resize(rows * static_cast<std::size_t>(count));
    m_contrast.resize(rows);
    m_rowHash.resize(rows);
    for (int r = 0; r < height; ++r) {
        const std::uint8_t* source = m_pixels.data() + static_cast<std::size_t>(r) * width;
        std::uint8_t* sampled = m_samples.data() + static_cast<std::size_t>(r) * count;
        std::uint8_t lowest = 255;
        std::uint8_t highest = 0;
        std::uint64_t hash = fnvOffsetBasis;
        for (int i = 0; i < count; ++i) {
            const std::uint8_t value = source[m_sampleColumns[static_cast<std::size_t>(i)]];
            sampled[i] = value;
            lowest = std::min(lowest, value);
            highest = std::max(highest, value);
            hash = (hash ^ value) * fnvPrime;
        }
        m_contrast[static_cast<std::size_t>(r)] =
            count == 0 ? 0 : static_cast<std::uint8_t>(highest - lowest);
        m_rowHash[static_cast<std::size_t>(r)] = hash;
    }
}

bool LumaPlane::rowMatches(int row, int otherRow, const LumaPlane& other) const {
    const int count = sampleCount();
    if (count == 0) return true;
    const int allowed = count * 4 / 100;
    const std::uint8_t* mine = sampleRow(row);
    const std::uint8_t* theirs = other.sampleRow(otherRow);
    int differing = 0;
    for (int j = 0; j < count; ++j) {
        if (std::abs(int(mine[j]) - int(theirs[j])) >= 13 && ++differing > allowed) return false;
    }
    return true;
}

LumaPlane::BinSignatures LumaPlane::binSignatures(int bins,
                                                  std::optional<PixelRange> columns) const {
    const PixelRange range = columns.value_or(PixelRange{0, m_width});
    const std::int64_t w = range.count();
    const std::int64_t lower = range.lowerBound;
    const int used = static_cast<int>(std::max<std::int64_t>(std::min<std::int64_t>(bins, w), 1));
    BinSignatures out{used, std::vector<std::uint8_t>(static_cast<std::size_t>(m_height) *
                                                      static_cast<std::size_t>(used))};
    for (int r = 0; r < m_height; ++r) {
        const std::uint8_t* row = m_pixels.data() + static_cast<std::size_t>(r) * m_width;
        for (int j = 0; j < used; ++j) {
            const std::int64_t start = lower + w * j / used;
            const std::int64_t end = std::max(lower + w * (j + 1) / used, start + 1);
            std::int64_t sum = 0;
            for (std::int64_t x = start; x < end; ++x) sum += row[x];
            out.values[static_cast<std::size_t>(r) * used + j] =
                static_cast<std::uint8_t>(sum / (end - start));
        }
    }
    return out;
}

std::optional<platform::Image> LumaPlane::image(PixelRange rows,
                                                std::optional<PixelRange> columns) const {
    if (rows.lowerBound < 0 || rows.isEmpty() || rows.upperBound > m_height) return std::nullopt;
    if (!columns && m_width == 0) return std::nullopt;
    const PixelRange cols = columns.value_or(PixelRange{0, m_width});
    if (cols.lowerBound < 0 || cols.isEmpty() || cols.upperBound > m_width) return std::nullopt;
    platform::Image out(static_cast<int>(cols.count()), static_cast<int>(rows.count()),
                        platform::PixelFormat::a8,
                        platform::ColorSpace{platform::ColorSpace::Kind::grey, nullptr});
    for (std::int64_t r = rows.lowerBound; r < rows.upperBound; ++r)
        std::memcpy(out.mutableRow(static_cast<int>(r - rows.lowerBound)),
                    m_pixels.data() + r * m_width + cols.lowerBound,
                    static_cast<std::size_t>(cols.count()));
    return out;
}

} // namespace vorn
