#include "Platform/Graphics/ImageFilters.hpp"

#include "Platform/Concurrency/ConcurrentLoop.hpp"
#include "Platform/Concurrency/WorkPool.hpp"
#include "Platform/Image/ImageOperations.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>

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
    const int channels = channelsOf(image.format());
    if (!(sigma > 0) || !std::isfinite(sigma) || image.isNull() || image.width() == 0 ||
        image.height() == 0)
        return image;
    const std::vector<double> kernel = gaussianKernel(sigma);
    const int radius = static_cast<int>(kernel.size() / 2);
    const int width = image.width(), height = image.height();
    const int step = bytesPerPixel(image.format());
    const bool clamp = edges == FilterEdges::clamp;

    // The horizontal pass keeps full precision; only the final values are rounded, so the
    // result equals the two-dimensional Gaussian up to that one rounding.
    std::vector<float> across(static_cast<std::size_t>(width) * height * channels);
    forEachRowBlock(height, double(width) * kernel.size() * channels, [&](int from, int to) {
        for (int y = from; y < to; ++y) {
            const std::uint8_t* row = image.row(y);
            float* out = across.data() + static_cast<std::size_t>(y) * width * channels;
            for (int x = 0; x < width; ++x) {
                for (int ch = 0; ch < channels; ++ch) {
                    double sum = 0;
                    for (int k = -radius; k <= radius; ++k) {
                        int sx = x + k;
                        if (sx < 0 || sx >= width) {
                            if (!clamp) continue;
                            sx = std::clamp(sx, 0, width - 1);
                        }
                        sum += kernel[static_cast<std::size_t>(k + radius)] * row[sx * step + ch];
                    }
                    out[x * channels + ch] = static_cast<float>(sum);
                }
            }
        }
    });

    // A copy keeps format, tag and any unused byte. Its pixels are unshared here, once: left
    // to the row workers, each would make a copy of its own and the others' rows would be lost.
    Image result = image;
    std::uint8_t* const resultPixels = result.mutablePixels();
    forEachRowBlock(height, double(width) * kernel.size() * channels, [&](int from, int to) {
        std::vector<double> sums(static_cast<std::size_t>(width) * channels);
        for (int y = from; y < to; ++y) {
            std::fill(sums.begin(), sums.end(), 0.0);
            for (int k = -radius; k <= radius; ++k) {
                int sy = y + k;
                if (sy < 0 || sy >= height) {
                    if (!clamp) continue;
                    sy = std::clamp(sy, 0, height - 1);
                }
                const double w = kernel[static_cast<std::size_t>(k + radius)];
                const float* in = across.data() + static_cast<std::size_t>(sy) * width * channels;
                for (std::size_t i = 0; i < sums.size(); ++i) sums[i] += w * in[i];
            }
            std::uint8_t* out = resultPixels + result.stride() * static_cast<std::size_t>(y);
            for (int x = 0; x < width; ++x)
                for (int ch = 0; ch < channels; ++ch)
                    out[x * step + ch] = toByte(sums[static_cast<std::size_t>(x * channels + ch)]);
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
