#include "VornVision/Pixels/PixelRegion.hpp"

#include "VornVision/Pixels/PixelRows.hpp"

#include <algorithm>
#include <array>
#include <cmath>

namespace vorn {

namespace {

SRGBColor fromBytes(const std::uint8_t* pixel) {
    return {pixel[0] / 255.0, pixel[1] / 255.0, pixel[2] / 255.0, 1};
}

} // namespace

const std::array<double, 256>& PixelRegion::linear() {
    static const std::array<double, 256> table = [] {
        std::array<double, 256> out{};
        for (int i = 0; i < 256; ++i) out[i] = ColorContrast::linearized(i / 255.0);
        return out;
    }();
    return table;
}

std::optional<PixelRegion> PixelRegion::make(const platform::Image& image, const PixelRect& rect) {
    if (image.isNull()) return std::nullopt;
    const auto cut = rect.integral().clamped({image.width(), image.height()});
    if (!cut || cut->width < 1 || cut->height < 1) return std::nullopt;
    PixelRegion out;
    out.m_rect = *cut;
    out.m_width = static_cast<int>(cut->width);
    out.m_height = static_cast<int>(cut->height);
    out.m_colorSpace = image.colorSpace();
    out.m_bytes.resize(4 * static_cast<std::size_t>(out.pixelCount()));
    const int x0 = static_cast<int>(cut->x);
    const int y0 = static_cast<int>(cut->y);
    for (int y = 0; y < out.m_height; ++y) {
        std::uint8_t* row = out.m_bytes.data() + 4 * static_cast<std::size_t>(y) * out.m_width;
        PixelRows::premultipliedRGBA(image, y0 + y, x0, out.m_width, row);
        // Source-over onto opaque white: transparent parts read as white.
        for (int x = 0; x < out.m_width; ++x) {
            std::uint8_t* pixel = row + 4 * static_cast<std::size_t>(x);
            const int clear = 255 - pixel[3];
            for (int k = 0; k < 3; ++k) pixel[k] = static_cast<std::uint8_t>(pixel[k] + clear);
            pixel[3] = 255;
        }
    }
    return out;
}

SRGBColor PixelRegion::color(int x, int y) const {
    return fromBytes(pixel(std::clamp(x, 0, m_width - 1), std::clamp(y, 0, m_height - 1)));
}

std::optional<SRGBColor> PixelRegion::colorAtImage(std::int64_t x, std::int64_t y) const {
    const std::int64_t rx = x - static_cast<std::int64_t>(m_rect.x);
    const std::int64_t ry = y - static_cast<std::int64_t>(m_rect.y);
    if (rx < 0 || ry < 0 || rx >= m_width || ry >= m_height) return std::nullopt;
    return fromBytes(pixel(static_cast<int>(rx), static_cast<int>(ry)));
}

SRGBColor PixelRegion::average() const {
    const auto& table = linear();
    double sums[3] = {0, 0, 0};
    for (std::size_t i = 0; i < m_bytes.size(); i += 4)
        for (int k = 0; k < 3; ++k) sums[k] += table[m_bytes[i + k]];
    const double count = static_cast<double>(pixelCount());
    const auto encoded = [&](double sum) {
        return std::clamp(ColorContrast::gammaEncoded(sum / count), 0.0, 1.0);
    };
    return {encoded(sums[0]), encoded(sums[1]), encoded(sums[2]), 1};
}

PixelRegion::Dominant PixelRegion::dominant(int tolerance) const {
    std::vector<std::int64_t> counts(4096, 0);
    const auto bucket = [](const std::uint8_t* p) {
        return (p[0] / 16) * 256 + (p[1] / 16) * 16 + p[2] / 16;
    };
    for (std::size_t i = 0; i < m_bytes.size(); i += 4) ++counts[bucket(&m_bytes[i])];
    const int winner =
        static_cast<int>(std::max_element(counts.begin(), counts.end()) - counts.begin());

    std::int64_t bucketSums[3] = {0, 0, 0};
    for (std::size_t i = 0; i < m_bytes.size(); i += 4)
        if (bucket(&m_bytes[i]) == winner)
            for (int k = 0; k < 3; ++k) bucketSums[k] += m_bytes[i + k];
    const std::int64_t bucketCount = std::max<std::int64_t>(counts[winner], 1);
    const std::int64_t mean[3] = {bucketSums[0] / bucketCount, bucketSums[1] / bucketCount,
                                  bucketSums[2] / bucketCount};

    std::int64_t matching = 0;
    std::int64_t sums[3] = {0, 0, 0};
    for (std::size_t i = 0; i < m_bytes.size(); i += 4) {
        const std::uint8_t* p = &m_bytes[i];
        if (std::abs(p[0] - mean[0]) > tolerance || std::abs(p[1] - mean[1]) > tolerance ||
            std::abs(p[2] - mean[2]) > tolerance)
            continue;
        ++matching;
        for (int k = 0; k < 3; ++k) sums[k] += p[k];
    }
    const double divisor = static_cast<double>(std::max<std::int64_t>(matching, 1));
    return {{sums[0] / divisor / 255, sums[1] / divisor / 255, sums[2] / divisor / 255, 1},
            static_cast<double>(matching) /
                static_cast<double>(std::max<std::int64_t>(pixelCount(), 1))};
}

bool PixelRegion::isDisplayP3(const platform::Image& image) {
    return image.colorSpace().kind == platform::ColorSpace::Kind::displayP3;
}

} // namespace vorn
