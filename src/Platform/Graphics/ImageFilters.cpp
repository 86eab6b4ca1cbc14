#include "Platform/Graphics/ImageFilters.hpp"

#include "Platform/Concurrency/ConcurrentLoop.hpp"
#include "Platform/Concurrency/WorkPool.hpp"
#include "Platform/Image/ImageOperations.hpp"
#include "Platform/Image/VectorClones.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

namespace vorn::platform {

namespace {

// Splits rows 0..count into a few blocks for the shared pool when the work is big enough to pay
// for them. A failing block's exception reaches the caller.
template <typename Body>
void forEachRowBlock(int count, double workPerRow, Body body) {
    const int blocks = static_cast<int>(
        std::min<double>({double(WorkPool::defaultThreadCount()), 8.0,
                          std::max(1.0, count * workPerRow / 2e6), double(count)}));
    if (blocks <= 1) {
        body(0, count);
        return;
    }
    const int block = (count + blocks - 1) / blocks;
    concurrentPerform(static_cast<std::size_t>((count + block - 1) / block), [&](std::size_t i) {
        const int start = static_cast<int>(i) * block;
        body(start, std::min(count, start + block));
    });
}

static_assert(std::endian::native == std::endian::little, "pixel bytes are read as B, G, R, A");

int channelsOf(PixelFormat format) {
    switch (format) {
    case PixelFormat::argb32Premultiplied:
        return 4;
    case PixelFormat::rgb24:
        return 3; // the unused top byte stays as it is
    case PixelFormat::a8:
        return 1;
    case PixelFormat::rgba64Premultiplied:
        break;
    }
    throw ImageError("filters take 8-bit images only");
}

std::uint8_t toByte(double v) {
    return static_cast<std::uint8_t>(std::clamp(std::lround(v), 0L, 255L));
}

// The kernel's centre and one side, as floats: the passes add the two mirrored taps first and
// multiply once.
std::vector<float> halfKernel(const std::vector<double>& kernel) {
    const std::size_t radius = kernel.size() / 2;
    return {kernel.begin() + static_cast<std::ptrdiff_t>(radius), kernel.end()};
}

// Eight lanes at a time through the compiler's vector types, which need no auto-vectoriser: the
// default build splits them into SSE pairs and the AVX2 version runs them whole.

// The vector helpers are internal and always inlined, so no call passes a vector across an ABI.
#pragma GCC diagnostic ignored "-Wpsabi"
using Floats8 = float __attribute__((vector_size(32)));
constexpr std::size_t floats8 = 8;

[[gnu::always_inline]] inline Floats8 load8(const float* p) {
    Floats8 v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

[[gnu::always_inline]] inline void store8(float* p, Floats8 v) { std::memcpy(p, &v, sizeof v); }

// out[i] = Σ weights × in[i ± k × step] for i in [0, count); `in` is readable `radius` pixels
// before and after.
KIVVO_AVX2_CLONES void blurRow(const float* __restrict in, std::size_t step,
                               const float* __restrict half, int radius, std::size_t count,
                               float* __restrict out) {
    std::size_t i = 0;
    for (; i + floats8 <= count; i += floats8) {
        Floats8 sum = half[0] * load8(in + i);
        for (int k = 1; k <= radius; ++k) {
            const std::size_t offset = static_cast<std::size_t>(k) * step;
            sum += half[k] * (load8(in + i - offset) + load8(in + i + offset));
        }
        store8(out + i, sum);
    }
    for (; i < count; ++i) {
        float sum = half[0] * in[i];
        for (int k = 1; k <= radius; ++k) {
            const std::size_t offset = static_cast<std::size_t>(k) * step;
            sum += half[k] * (in[i - offset] + in[i + offset]);
        }
        out[i] = sum;
    }
}

// out[i] = Σ weights × rows[k][i], rows[radius] being the centre row. Works down strips of
// lanes so that the sums stay in registers while the rows stream past.
KIVVO_AVX2_CLONES void blurColumn(const float* const* rows, const float* __restrict half,
                                  int radius, std::size_t count, float* __restrict out) {
    constexpr std::size_t strip = 4 * floats8;
    std::size_t i = 0;
    for (; i + strip <= count; i += strip) {
        const float* centre = rows[radius] + i;
        Floats8 a = half[0] * load8(centre), b = half[0] * load8(centre + 8),
                c = half[0] * load8(centre + 16), d = half[0] * load8(centre + 24);
        for (int k = 1; k <= radius; ++k) {
            const float* above = rows[radius - k] + i;
            const float* below = rows[radius + k] + i;
            const float w = half[k];
            a += w * (load8(above) + load8(below));
            b += w * (load8(above + 8) + load8(below + 8));
            c += w * (load8(above + 16) + load8(below + 16));
            d += w * (load8(above + 24) + load8(below + 24));
        }
        store8(out + i, a);
        store8(out + i + 8, b);
        store8(out + i + 16, c);
        store8(out + i + 24, d);
    }
    for (; i < count; ++i) {
        float sum = half[0] * rows[radius][i];
        for (int k = 1; k <= radius; ++k)
            sum += half[k] * (rows[radius - k][i] + rows[radius + k][i]);
        out[i] = sum;
    }
}

// Rounds halves up, as lround does for the non-negative sums a blur of bytes gives.
void roundToBytes(const float* __restrict in, std::size_t count, std::uint8_t* __restrict out) {
    for (std::size_t i = 0; i < count; ++i)
        out[i] = static_cast<std::uint8_t>(std::clamp(in[i] + 0.5f, 0.0f, 255.0f));
}

} // namespace

std::vector<double> gaussianKernel(double sigma) {
    if (!(sigma > 0) || !std::isfinite(sigma)) return {1.0};
    const int radius = static_cast<int>(std::ceil(3 * sigma));
    std::vector<double> weights(static_cast<std::size_t>(2 * radius + 1));
    double sum = 0;
    for (int i = -radius; i <= radius; ++i) {
        const double w = std::exp(-(double(i) * i) / (2 * sigma * sigma));
        weights[static_cast<std::size_t>(i + radius)] = w;
        sum += w;
    }
    for (double& w : weights) w /= sum;
    return weights;
}

Image gaussianBlur(const Image& image, double sigma, FilterEdges edges) {
    channelsOf(image.format()); // refuses what no filter takes, whatever the sigma
    if (!(sigma > 0) || !std::isfinite(sigma) || image.isNull() || image.width() == 0 ||
        image.height() == 0)
        return image;
    return *gaussianBlur(image, sigma, edges, 0, 0, image.width(), image.height());
}

std::optional<Image> gaussianBlur(const Image& image, double sigma, FilterEdges edges, int areaX,
                                  int areaY, int areaWidth, int areaHeight) {
    const int channels = channelsOf(image.format());
    const int width = image.width(), height = image.height();
    if (image.isNull() || areaWidth < 1 || areaHeight < 1 || areaX < 0 || areaY < 0 ||
        areaX > width - areaWidth || areaY > height - areaHeight)
        return std::nullopt;
    if (!(sigma > 0) || !std::isfinite(sigma))
        return crop(image, areaX, areaY, areaWidth, areaHeight);
    const std::vector<double> kernel = gaussianKernel(sigma);
    const int radius = static_cast<int>(kernel.size() / 2);
    const std::vector<float> half = halfKernel(kernel);
    // Every byte of a pixel is filtered, so each pass runs over one plain array of lanes; the
    // unused byte of rgb24 is filtered too but never written back.
    const int step = bytesPerPixel(image.format());
    const std::size_t lanes = static_cast<std::size_t>(areaWidth) * step;
    const bool clamp = edges == FilterEdges::clamp;
    const double workPerRow = double(lanes) * (radius + 1);

    // The horizontal pass covers the area's columns on every row the vertical pass reads: the
    // area's rows and the kernel's reach above and below, within the image. It keeps full float
    // precision; only the final values are rounded, so the result equals the two-dimensional
    // Gaussian up to that one rounding.
    const int firstRow = std::max(0, areaY - radius);
    const int endRow = std::min(height, areaY + areaHeight + radius);
    // Left unfilled: every lane is written before it is read.
    const std::unique_ptr<float[]> across(
        new float[lanes * static_cast<std::size_t>(endRow - firstRow)]);
    forEachRowBlock(endRow - firstRow, workPerRow, [&](int from, int to) {
        // One row of the area with `radius` pixels of reach on either side, read from the image
        // or, past its edges, as the edges say: the kernel then reads no index twice and tests
        // none.
        const std::size_t padding = static_cast<std::size_t>(radius) * step;
        std::vector<float> padded(lanes + 2 * padding);
        for (int y = firstRow + from; y < firstRow + to; ++y) {
            const std::uint8_t* row = image.row(y);
            float* out = padded.data();
            for (int x = areaX - radius; x < areaX + areaWidth + radius; ++x, out += step) {
                if (x >= 0 && x < width) {
                    const std::uint8_t* p = row + static_cast<std::size_t>(x) * step;
                    for (int ch = 0; ch < step; ++ch) out[ch] = p[ch];
                } else if (clamp) {
                    const std::uint8_t* p =
                        row + static_cast<std::size_t>(x < 0 ? 0 : width - 1) * step;
                    for (int ch = 0; ch < step; ++ch) out[ch] = p[ch];
                } else {
                    for (int ch = 0; ch < step; ++ch) out[ch] = 0;
                }
            }
            blurRow(padded.data() + padding, static_cast<std::size_t>(step), half.data(), radius,
                    lanes, across.get() + lanes * static_cast<std::size_t>(y - firstRow));
        }
    });

    // Every byte is written below (the unused byte of rgb24 copied), so the result need not be
    // filled first. Its pixels are taken here, once, outside the row workers.
    Image result = Image::forOverwrite(areaWidth, areaHeight, image.format(), image.colorSpace());
    std::uint8_t* const resultPixels = result.mutablePixels();
    const std::vector<float> zeros(clamp ? 0 : lanes);
    forEachRowBlock(areaHeight, workPerRow, [&](int from, int to) {
        std::vector<const float*> rows(static_cast<std::size_t>(2 * radius + 1));
        std::vector<float> sums(lanes);
        for (int y = areaY + from; y < areaY + to; ++y) {
            for (int k = -radius; k <= radius; ++k) {
                int sy = y + k;
                const float* in = nullptr;
                if (sy < 0 || sy >= height) {
                    if (clamp)
                        sy = std::clamp(sy, 0, height - 1);
                    else
                        in = zeros.data();
                }
                if (!in) in = across.get() + lanes * static_cast<std::size_t>(sy - firstRow);
                rows[static_cast<std::size_t>(k + radius)] = in;
            }
            blurColumn(rows.data(), half.data(), radius, lanes, sums.data());
            std::uint8_t* out =
                resultPixels + result.stride() * static_cast<std::size_t>(y - areaY);
            if (channels == step) {
                roundToBytes(sums.data(), lanes, out);
            } else {
                for (int x = 0; x < areaWidth; ++x)
                    for (int ch = 0; ch < channels; ++ch)
                        out[x * step + ch] = toByte(sums[static_cast<std::size_t>(x * step + ch)]);
                const std::uint8_t* in = image.row(y) + static_cast<std::size_t>(areaX) * step;
                for (int x = 0; x < areaWidth; ++x) out[x * step + 3] = in[x * step + 3];
            }
        }
    });
    return result;
}

Image applyColorMatrix(const Image& image, const ColorMatrix& matrix) {
    if (image.format() == PixelFormat::rgba64Premultiplied)
        throw ImageError("filters take 8-bit images only");
    const bool grey = image.format() == PixelFormat::a8;
    Image result(image.width(), image.height(),
                 grey ? PixelFormat::a8 : PixelFormat::argb32Premultiplied, image.colorSpace());
    if (image.isNull()) return result;
    const auto& m = matrix.m;
    auto row = [&](int r, double red, double green, double blue, double alpha) {
        return std::clamp(m[r * 5] * red + m[r * 5 + 1] * green + m[r * 5 + 2] * blue +
                              m[r * 5 + 3] * alpha + m[r * 5 + 4],
                          0.0, 1.0);
    };
    for (int y = 0; y < image.height(); ++y) {
        const std::uint8_t* in = image.row(y);
        std::uint8_t* out = result.mutableRow(y);
        for (int x = 0; x < image.width(); ++x) {
            if (grey) {
                const double level = in[x] / 255.0;
                out[x] = toByte(row(3, level, level, level, 1) * 255);
                continue;
            }
            // Little-endian Cairo words: bytes B, G, R, A.
            const std::uint8_t* p = in + x * 4;
            const double a = image.format() == PixelFormat::rgb24 ? 1.0 : p[3] / 255.0;
            const double scale = a > 0 ? 1 / (a * 255) : 0;
            const double r = p[2] * scale, g = p[1] * scale, b = p[0] * scale;
            const double na = row(3, r, g, b, a);
            std::uint8_t* q = out + x * 4;
            q[0] = toByte(row(2, r, g, b, a) * na * 255);
            q[1] = toByte(row(1, r, g, b, a) * na * 255);
            q[2] = toByte(row(0, r, g, b, a) * na * 255);
            q[3] = toByte(na * 255);
        }
    }
    return result;
}

} // namespace vorn::platform
