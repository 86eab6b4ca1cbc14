#include "VornRender/Effects.hpp"

#include "Platform/Graphics/GraphicsContext.hpp"
#include "Platform/Graphics/ImageFilters.hpp"
#include "VornCore/SecureRandom.hpp"
#include "VornRender/RenderLayerErrors.hpp"
#include "VornRender/ShadowCompositing.hpp"
#include "VornRender/SplitMix64.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <vector>

namespace vorn {

namespace {

using platform::Image;
using platform::PixelFormat;

// Keeps the secure blur's noise stream apart from the mosaic's jitter stream.
constexpr std::uint64_t noiseStream = 0x6a09e667f3bcc909ULL;

// Cells this large already hide everything; the limit keeps absurd radii from overflowing.
constexpr int largestCell = 1 << 16;

struct Channels {
    std::uint32_t a, r, g, b;
};

std::uint32_t readWord(const std::uint8_t* row, int x) {
    std::uint32_t word;
    std::memcpy(&word, row + static_cast<std::size_t>(x) * 4, 4);
    return word;
}

void writeWord(std::uint8_t* row, int x, std::uint32_t word) {
    std::memcpy(row + static_cast<std::size_t>(x) * 4, &word, 4);
}

Channels split(std::uint32_t word) {
    return {word >> 24, (word >> 16) & 0xff, (word >> 8) & 0xff, word & 0xff};
}

std::uint32_t join(std::uint32_t a, std::uint32_t r, std::uint32_t g, std::uint32_t b) {
    return (a << 24) | (r << 16) | (g << 8) | b;
}

std::int64_t roundedSide(double value) {
    if (!std::isfinite(value)) return 0;
    constexpr double limit = 9.0e18;
    return static_cast<std::int64_t>(std::round(std::clamp(value, -limit, limit)));
}

// The source's pixels under the area, one to one, transparent where the area leaves the source.
std::optional<Image> copyArea(const Image& source, const PixelRect& area,
                              const platform::ColorSpace& space) {
    if (!std::isfinite(area.width) || !std::isfinite(area.height)) return std::nullopt;
    if (area.width >= std::numeric_limits<int>::max() ||
        area.height >= std::numeric_limits<int>::max())
        return std::nullopt;
    const int width = static_cast<int>(std::abs(area.width));
    const int height = static_cast<int>(std::abs(area.height));
    if (width <= 0 || height <= 0) return std::nullopt;
    if (source.isNull() || (source.format() != PixelFormat::argb32Premultiplied &&
                            source.format() != PixelFormat::rgb24))
        return std::nullopt;
    if (!std::isfinite(area.minX()) || !std::isfinite(area.minY())) return std::nullopt;
    Image copy;
    try {
        copy = Image(width, height, PixelFormat::argb32Premultiplied, space);
    } catch (const std::exception&) {
        return std::nullopt;
    }
    const double originX = std::round(area.minX());
    const double originY = std::round(area.minY());
    const bool opaque = source.format() == PixelFormat::rgb24;
    for (int y = 0; y < height; ++y) {
        const double sourceY = originY + y;
        if (sourceY < 0 || sourceY >= source.height()) continue;
        const std::uint8_t* from = source.row(static_cast<int>(sourceY));
        std::uint8_t* to = copy.mutableRow(y);
        for (int x = 0; x < width; ++x) {
            const double sourceX = originX + x;
            if (sourceX < 0 || sourceX >= source.width()) continue;
            std::uint32_t word = readWord(from, static_cast<int>(sourceX));
            if (opaque) word |= 0xff000000u;
            writeWord(to, x, word);
        }
    }
    return copy;
}

std::uint32_t jittered(std::uint32_t mean, std::uint64_t output, int jitter, std::uint32_t alpha) {
    const auto span = static_cast<std::uint64_t>(2 * static_cast<std::int64_t>(jitter) + 1);
    const auto offset = static_cast<std::int64_t>(output % span) - jitter;
    return static_cast<std::uint32_t>(
        std::clamp<std::int64_t>(static_cast<std::int64_t>(mean) + offset, 0, alpha));
}

} // namespace

std::uint64_t Effects::processSecret() {
    static const std::uint64_t secret = SecureRandom::number();
    return secret;
}

std::uint64_t Effects::seed(std::string_view itemID, const PixelRect& area) {
    std::uint64_t h = processSecret();
    for (const char c : itemID) h = SplitMix64::mix(h ^ static_cast<unsigned char>(c));
    const auto w = static_cast<std::uint64_t>(roundedSide(area.width));
    const auto ht = static_cast<std::uint64_t>(roundedSide(area.height));
    return SplitMix64::mix(SplitMix64::mix(h ^ w) ^ ht);
}

std::optional<Image> Effects::mosaic(const Image& source, const PixelRect& area, int cell,
                                     const platform::ColorSpace& space, int jitter,
                                     std::uint64_t seed) {
    if (cell <= 0) return std::nullopt;
    auto copy = copyArea(source, area, space);
    if (!copy) return std::nullopt;
    const int width = copy->width();
    const int height = copy->height();
    Image result;
    try {
        result = Image(width, height, PixelFormat::argb32Premultiplied, space);
    } catch (const std::exception&) {
        return std::nullopt;
    }
    const int rows = (height + cell - 1) / cell;
    const int columns = (width + cell - 1) / cell;
    for (int r = 0; r < rows; ++r) {
        const int top = r * cell;
        const int bottom = std::min(height, top + cell);
        for (int c = 0; c < columns; ++c) {
            const int left = c * cell;
            const int right = std::min(width, left + cell);
            std::uint64_t sa = 0, sr = 0, sg = 0, sb = 0;
            for (int y = top; y < bottom; ++y) {
                const std::uint8_t* row = copy->row(y);
                for (int x = left; x < right; ++x) {
                    const Channels p = split(readWord(row, x));
                    sa += p.a, sr += p.r, sg += p.g, sb += p.b;
                }
            }
            const auto n = static_cast<std::uint64_t>(bottom - top) * (right - left);
            const auto mean = [n](std::uint64_t sum) {
                return static_cast<std::uint32_t>((sum + n / 2) / n);
            };
            const std::uint32_t a = mean(sa);
            std::uint32_t red = mean(sr), green = mean(sg), blue = mean(sb);
            if (jitter > 0 && a > 0) {
                SplitMix64 generator{seed ^
                                     (static_cast<std::uint64_t>(r) * 0xc2b2ae3d27d4eb4fULL) ^
                                     (static_cast<std::uint64_t>(c) * 0x9e3779b97f4a7c15ULL)};
                red = jittered(red, generator.next(), jitter, a);
                green = jittered(green, generator.next(), jitter, a);
                blue = jittered(blue, generator.next(), jitter, a);
            }
            const std::uint32_t word =
                join(a, std::min(red, a), std::min(green, a), std::min(blue, a));
            for (int y = top; y < bottom; ++y) {
                std::uint8_t* row = result.mutableRow(y);
                for (int x = left; x < right; ++x) writeWord(row, x, word);
            }
        }
    }
    return result;
}

int Effects::secureBlurCell(double radius) {
    if (!std::isfinite(radius)) return radius > 0 ? largestCell : 8;
    const double rounded = std::round(std::min(radius, static_cast<double>(largestCell)));
    return rounded <= 8 ? 8 : static_cast<int>(rounded);
}

double Effects::secureBlurSigma(int cell) { return std::max(cell / 2.0, 2.0); }

std::optional<Image> Effects::secureBlur(const Image& source, const PixelRect& area, double radius,
                                         const platform::ColorSpace& space, std::uint64_t seed) {
    const int cell = secureBlurCell(radius);
    auto tiles = mosaic(source, area, cell, space, 6, seed);
    if (!tiles) return std::nullopt;
    Image blurred;
    // A slow filter that touches no render bitmap: let exclusive steps of other renders go on.
    ShadowCompositing::withoutHold([&] {
        blurred =
            platform::gaussianBlur(*tiles, secureBlurSigma(cell), platform::FilterEdges::clamp);
    });
    if (blurred.isNull() || blurred.width() <= 0 || blurred.height() <= 0) return std::nullopt;
    blurred.setColorSpace(space);

    SplitMix64 generator{seed ^ noiseStream};
    for (int y = 0; y < blurred.height(); ++y) {
        std::uint8_t* row = blurred.mutableRow(y);
        for (int x = 0; x < blurred.width(); ++x) {
            const Channels p = split(readWord(row, x));
            if (p.a == 0) continue;
            const auto noisy = [&](std::uint32_t channel) {
                const auto noise = (static_cast<std::int64_t>(generator.next() % 21) - 10) *
                                   static_cast<std::int64_t>(p.a) / 255;
                return static_cast<std::uint32_t>(
                    std::clamp<std::int64_t>(static_cast<std::int64_t>(channel) + noise, 0, p.a));
            };
            const std::uint32_t red = noisy(p.r);
            const std::uint32_t green = noisy(p.g);
            const std::uint32_t blue = noisy(p.b);
            writeWord(row, x, join(p.a, red, green, blue));
        }
    }
    return blurred;
}

std::optional<Image> Effects::dimMask(const PixelRect& visible, const std::vector<Hole>& holes,
                                      double scale) {
    const double wide = std::ceil(scale * visible.width);
    const double high = std::ceil(scale * visible.height);
    // The renderer keeps masks to 4096 pixels a side; anything past the output limits is a
    // caller's mistake and gets no mask rather than a huge allocation.
    constexpr double largestSide = 32768;
    if (!(wide <= largestSide && high <= largestSide)) return std::nullopt;
    return RenderLayerErrors::orNone([&] {
        platform::GraphicsContext context(std::max(1, static_cast<int>(wide)),
                                          std::max(1, static_cast<int>(high)),
                                          platform::BitmapFormat::grey8);
        context.setFillColor(platform::Color::grey(1, 1));
        context.fillRect({0, 0, double(context.width()), double(context.height())});
        context.scaleBy(scale, scale);
        context.translateBy(-visible.minX(), -visible.minY());
        context.setFillColor(platform::Color::grey(0, 1));
        for (const Hole& hole : holes) {
            if (!(hole.feather > 0.5)) {
                context.fillPath(hole.path);
                continue;
            }
            // Only the blurred shadow of the hole lands on its place: the hole itself is drawn
            // far enough to the right to fall outside the mask.
            const double d = 8 * hole.feather + visible.width + hole.path.boundingBox().width;
            ShadowCompositing::serialized([&] {
                context.saveState();
                context.setShadow(platform::Shadow{-d * scale, 0, 2 * hole.feather * scale,
                                                   platform::Color::grey(0, 1)});
                context.fillPath(
                    hole.path.transformed(platform::AffineTransform::translation(d, 0)));
                context.restoreState();
            });
        }
        return std::move(context).makeImage();
    });
}

} // namespace vorn
