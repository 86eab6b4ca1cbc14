#include "VornRender/FloodFill.hpp"

#include "Platform/Graphics/GraphicsContext.hpp"
#include "VornCore/Image/ScanlineFill.hpp"
#include "VornRender/RenderConversions.hpp"
#include "VornRender/ShadowCompositing.hpp"
#include "VornRender/WorkingColorSpace.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

namespace vorn {

using namespace render;

namespace {

// The image as premultiplied 32-bit pixels in its working space, or none.
std::optional<platform::Image> searchBitmap(const platform::Image& image) {
    try {
        platform::GraphicsContext bitmap(image.width(), image.height(),
                                         platform::BitmapFormat::argb32Premultiplied,
                                         WorkingColorSpace::forImage(image));
        bitmap.setInterpolationQuality(platform::InterpolationQuality::none);
        bitmap.setBlendMode(platform::BlendMode::copy);
        bitmap.drawImage(image, {0, 0, double(image.width()), double(image.height())});
        platform::Image out = bitmap.makeImage();
        if (out.isNull()) return std::nullopt;
        return out;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

class Search {
public:
    Search(const platform::Image& bitmap, int limit, platform::Image& filled)
        : m_bitmap(bitmap), m_limit(limit), m_filled(filled), m_width(bitmap.width()),
          m_height(bitmap.height()) {}

    void contiguous(int sx, int sy) {
        const ScanlineFill::Pixels pixels{m_bitmap.pixels(), m_bitmap.stride()};
        const std::pair<int, int> seed{sx, sy};
        ScanlineFill::fill(pixels, {m_filled.mutablePixels(), m_filled.stride()},
                           {0, 0, m_width - 1, m_height - 1}, {&seed, 1},
                           ScanlineFill::pixel(pixels, sx, sy), m_limit,
                           [this](int left, int right, int y) { noteSpan(left, right, y); });
    }

    void global(int sx, int sy) {
        m_seed = pixel(sx, sy);
        for (int y = 0; y < m_height; ++y) {
            int x = 0;
            while (x < m_width) {
                if (!matches(x, y)) {
                    ++x;
                    continue;
                }
                const int start = x;
                while (x < m_width && matches(x, y)) ++x;
                fillSpan(start, x - 1, y);
            }
        }
    }

    std::int64_t count = 0;
    int minX = 0, minY = 0, maxX = -1, maxY = -1;

private:
    std::uint32_t pixel(int x, int y) const {
        return ScanlineFill::pixel({m_bitmap.pixels(), m_bitmap.stride()}, x, y);
    }
    bool matches(int x, int y) const { return ScanlineFill::matches(pixel(x, y), m_seed, m_limit); }
    void fillSpan(int left, int right, int y) {
        std::memset(m_filled.mutableRow(y) + left, 255, std::size_t(right - left + 1));
        noteSpan(left, right, y);
    }
    void noteSpan(int left, int right, int y) {
        if (count == 0) {
            minX = left, maxX = right, minY = maxY = y;
        } else {
            minX = std::min(minX, left), maxX = std::max(maxX, right);
            minY = std::min(minY, y), maxY = std::max(maxY, y);
        }
        count += right - left + 1;
    }

    const platform::Image& m_bitmap;
    int m_limit;
    platform::Image& m_filled;
    int m_width, m_height;
    std::uint32_t m_seed = 0;
};

} // namespace

bool FloodFill::searchable(std::int64_t width, std::int64_t height) {
    return width >= 1 && height >= 1 && width <= maxPixels && height <= maxPixels &&
           width * height <= maxPixels;
}

int FloodFill::limit(double tolerance) { return ScanlineFill::limit(tolerance); }

std::optional<FloodFillRegion> FloodFill::region(const platform::Image& image,
                                                 const PixelPoint& seed, double tolerance,
                                                 bool contiguous) {
    const int w = image.width(), h = image.height();
    if (!searchable(w, h) || !std::isfinite(seed.x) || !std::isfinite(seed.y)) return std::nullopt;
    const double fx = std::floor(seed.x), fy = std::floor(seed.y);
    if (fx < 0 || fy < 0 || fx >= w || fy >= h) return std::nullopt;
    const int sx = int(fx), sy = int(fy);
    return ShadowCompositing::hold([&]() -> std::optional<FloodFillRegion> {
        const auto bitmap = searchBitmap(image);
        if (!bitmap) return std::nullopt;
        platform::Image filled;
        try {
            filled =
                platform::Image(w, h, platform::PixelFormat::a8,
                                platform::ColorSpace{platform::ColorSpace::Kind::grey, nullptr});
        } catch (const std::exception&) {
            return std::nullopt;
        }
        Search search(*bitmap, limit(tolerance), filled);
        if (contiguous)
            search.contiguous(sx, sy);
        else
            search.global(sx, sy);
        if (search.count == 0) return std::nullopt;
        FloodFillRegion region;
        region.mask = std::move(filled);
        region.bounds = {double(search.minX), double(search.minY),
                         double(search.maxX - search.minX + 1),
                         double(search.maxY - search.minY + 1)};
        region.pixelCount = search.count;
        region.width = w;
        region.height = h;
        return region;
    });
}

bool FloodFillRegion::isFilled(std::int64_t x, std::int64_t y) const {
    if (x < 0 || y < 0 || x >= width || y >= height || mask.isNull()) return false;
    return mask.row(int(y))[x] != 0;
}

bool FloodFillRegion::isFilled(const PixelPoint& point, double radius) const {
    if (!std::isfinite(point.x) || !std::isfinite(point.y)) return false;
    const double r = std::isfinite(radius) && radius > 0 ? radius : 0;
    if (point.x < bounds.minX() - r || point.x >= bounds.maxX() + r ||
        point.y < bounds.minY() - r || point.y >= bounds.maxY() + r)
        return false;
    const auto filledAt = [&](double x, double y) {
        return isFilled(std::int64_t(std::floor(x)), std::int64_t(std::floor(y)));
    };
    if (filledAt(point.x, point.y)) return true;
    if (r < 1) return false;
    for (const double rho : {r / 2, r}) {
        for (int i = 0; i < 12; ++i) {
            const double angle = i * std::numbers::pi / 6;
            if (filledAt(point.x + rho * std::cos(angle), point.y + rho * std::sin(angle)))
                return true;
        }
    }
    return false;
}

std::optional<platform::Image> FloodFillRegion::croppedMask(const PixelRect& croppedTo) const {
    if (mask.isNull() || !isFinite(croppedTo)) return std::nullopt;
    const auto clipped = toPixelRect(toRect(croppedTo).integral())
                             .intersection(PixelRect{0, 0, double(width), double(height)});
    if (!clipped || clipped->width < 1 || clipped->height < 1) return std::nullopt;
    const int x0 = int(clipped->x), y0 = int(clipped->y);
    const int w = int(clipped->width), h = int(clipped->height);
    if (x0 == 0 && y0 == 0 && w == width && h == height) return mask;
    return ShadowCompositing::hold([&]() -> std::optional<platform::Image> {
        try {
            platform::Image out(w, h, platform::PixelFormat::a8, mask.colorSpace());
            for (int row = 0; row < h; ++row)
                std::memcpy(out.mutableRow(row), mask.row(y0 + row) + x0, std::size_t(w));
            return out;
        } catch (const std::exception&) {
            return std::nullopt;
        }
    });
}

platform::Image FloodFill::burningIn(const std::vector<std::pair<PixelRect, RGBAColor>>& rects,
                                     const platform::Image& image) {
    if (rects.empty()) return image;
    return ShadowCompositing::hold(
        [&] { return burningIn(rects, image, WorkingColorSpace::forImage(image)); });
}

platform::Image FloodFill::burningIn(const std::vector<std::pair<PixelRect, RGBAColor>>& rects,
                                     const platform::Image& image, platform::ColorSpaceName space) {
    if (rects.empty() || image.width() < 1 || image.height() < 1) return image;
    try {
        platform::GraphicsContext bitmap(image.width(), image.height(),
                                         platform::BitmapFormat::argb32Premultiplied, space);
        bitmap.setInterpolationQuality(platform::InterpolationQuality::high);
        bitmap.setBlendMode(platform::BlendMode::copy);
        bitmap.drawImage(image, {0, 0, double(image.width()), double(image.height())});
        bitmap.setBlendMode(platform::BlendMode::normal);
        bitmap.setShouldAntialias(false);
        for (const auto& [rect, color] : rects) {
            // Opaque whatever the colour's alpha: a see-through burn would hide nothing.
            bitmap.setFillColor(sRGB(color, false));
            bitmap.fillRect(toRect(rect));
        }
        platform::Image out = bitmap.makeImage();
        return out.isNull() ? image : out;
    } catch (const std::exception&) {
        return image;
    }
}

} // namespace vorn
