#include "Platform/Image/ImageOperations.hpp"

#include "Platform/Image/CairoFilter.hpp"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace vorn::platform {

namespace {

struct SurfaceDeleter {
    void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
struct ContextDeleter {
    void operator()(cairo_t* context) const { cairo_destroy(context); }
};
using Surface = std::unique_ptr<cairo_surface_t, SurfaceDeleter>;
using Context = std::unique_ptr<cairo_t, ContextDeleter>;

cairo_format_t cairoFormat(PixelFormat format) {
    switch (format) {
    case PixelFormat::argb32Premultiplied:
        return CAIRO_FORMAT_ARGB32;
    case PixelFormat::rgb24:
        return CAIRO_FORMAT_RGB24;
    case PixelFormat::a8:
        return CAIRO_FORMAT_A8;
    case PixelFormat::rgba64Premultiplied:
        break;
    }
    throw ImageError("16-bit images cannot be drawn with Cairo");
}

// Cairo only reads from a source surface, so wrapping shared pixels for reading is safe.
Surface surfaceOver(const Image& image, std::uint8_t* pixels) {
    Surface surface(cairo_image_surface_create_for_data(pixels, cairoFormat(image.format()),
                                                        image.width(), image.height(),
                                                        static_cast<int>(image.stride())));
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS)
        throw ImageError(std::string("cannot wrap the pixels for drawing: ") +
                         cairo_status_to_string(cairo_surface_status(surface.get())));
    return surface;
}

void paint(Image& target, const Image& source, double x, double y, double width, double height,
           InterpolationQuality quality, cairo_operator_t op) {
    if (source.isNull() || source.width() == 0 || source.height() == 0) return;
    const Surface targetSurface = surfaceOver(target, target.mutablePixels());
    const Surface sourceSurface = surfaceOver(source, const_cast<std::uint8_t*>(source.pixels()));
    const Context context(cairo_create(targetSurface.get()));
    cairo_t* cr = context.get();
    cairo_set_operator(cr, op);
    cairo_rectangle(cr, x, y, width, height);
    cairo_clip(cr);
    cairo_translate(cr, x, y);
    cairo_scale(cr, width / source.width(), height / source.height());
    cairo_set_source_surface(cr, sourceSurface.get(), 0, 0);
    cairo_pattern_t* pattern = cairo_get_source(cr);
    cairo_pattern_set_filter(pattern, cairoFilter(quality));
    // Padding keeps the edge pixels' colour instead of blending them with transparency.
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
    cairo_paint(cr);
    cairo_surface_flush(targetSurface.get());
    if (cairo_status(cr) != CAIRO_STATUS_SUCCESS)
        throw ImageError(std::string("drawing failed: ") +
                         cairo_status_to_string(cairo_status(cr)));
}

// Cairo 1.16 has no 16-bit surfaces, so 16-bit images are resampled here: a separable triangle
// filter as wide as the scale factor (plain bilinear when enlarging, an area average when
// reducing), or the nearest pixel for `none`. Premultiplied components filter correctly as is.
struct Tap {
    int first = 0;
    std::vector<float> weights;
};

std::vector<Tap> taps(int from, int to, InterpolationQuality quality) {
    std::vector<Tap> result(static_cast<std::size_t>(to));
    const double ratio = static_cast<double>(from) / to;
    for (int i = 0; i < to; ++i) {
        const double centre = (i + 0.5) * ratio - 0.5;
        Tap& tap = result[static_cast<std::size_t>(i)];
        if (quality == InterpolationQuality::none) {
            tap.first = std::clamp(static_cast<int>(std::floor((i + 0.5) * ratio)), 0, from - 1);
            tap.weights = {1};
            continue;
        }
        const double radius = std::max(1.0, ratio);
        const int first = static_cast<int>(std::ceil(centre - radius));
        const int last = static_cast<int>(std::floor(centre + radius));
        // Taps past an edge fold onto the edge pixel, so every index lands in [low, high].
        const int low = std::clamp(first, 0, from - 1);
        const int high = std::clamp(last, 0, from - 1);
        std::vector<double> raw(static_cast<std::size_t>(high - low + 1), 0);
        for (int s = first; s <= last; ++s) {
            const double weight = std::max(0.0, 1 - std::abs(s - centre) / radius);
            raw[static_cast<std::size_t>(std::clamp(s, 0, from - 1) - low)] += weight;
        }
        const auto nonZero = [](double w) { return w > 0; };
        const auto begin = std::find_if(raw.begin(), raw.end(), nonZero);
        const auto end = std::find_if(raw.rbegin(), raw.rend(), nonZero).base();
        double total = 0;
        for (auto it = begin; it != end; ++it) total += *it;
        tap.first = low + static_cast<int>(begin - raw.begin());
        for (auto it = begin; it != end; ++it)
            tap.weights.push_back(static_cast<float>(*it / total));
    }
    return result;
}

Image scaled64(const Image& image, int width, int height, InterpolationQuality quality) {
    const auto across = taps(image.width(), width, quality);
    const auto down = taps(image.height(), height, quality);
    // Horizontal pass into floats, then vertical pass into the result.
    std::vector<float> rows(static_cast<std::size_t>(image.height()) * width * 4);
    for (int y = 0; y < image.height(); ++y) {
        const auto* source = reinterpret_cast<const std::uint16_t*>(image.row(y));
        float* out = &rows[static_cast<std::size_t>(y) * width * 4];
        for (int x = 0; x < width; ++x) {
            const Tap& tap = across[static_cast<std::size_t>(x)];
            for (std::size_t k = 0; k < tap.weights.size(); ++k)
                for (int c = 0; c < 4; ++c)
                    out[x * 4 + c] += tap.weights[k] * source[(tap.first + k) * 4 + c];
        }
    }
    Image result(width, height, image.format(), image.colorSpace());
    for (int y = 0; y < height; ++y) {
        const Tap& tap = down[static_cast<std::size_t>(y)];
        auto* out = reinterpret_cast<std::uint16_t*>(result.mutableRow(y));
        for (int x = 0; x < width * 4; ++x) {
            float sum = 0;
            for (std::size_t k = 0; k < tap.weights.size(); ++k)
                sum += tap.weights[k] *
                       rows[(tap.first + k) * static_cast<std::size_t>(width) * 4 + x];
            out[x] = static_cast<std::uint16_t>(std::clamp(std::lround(sum), 0L, 65535L));
        }
    }
    return result;
}

} // namespace

std::optional<Image> crop(const Image& image, int x, int y, int width, int height) {
    const long long left = std::max<long long>(x, 0);
    const long long top = std::max<long long>(y, 0);
    const long long right = std::min<long long>(static_cast<long long>(x) + width, image.width());
    const long long bottom =
        std::min<long long>(static_cast<long long>(y) + height, image.height());
    if (image.isNull() || right <= left || bottom <= top) return std::nullopt;
    Image result(static_cast<int>(right - left), static_cast<int>(bottom - top), image.format(),
                 image.colorSpace());
    const std::size_t rowBytes =
        static_cast<std::size_t>(result.width()) * bytesPerPixel(image.format());
    const std::size_t skip = static_cast<std::size_t>(left) * bytesPerPixel(image.format());
    for (int row = 0; row < result.height(); ++row)
        std::memcpy(result.mutableRow(row), image.row(static_cast<int>(top) + row) + skip,
                    rowBytes);
    return result;
}

Image scaled(const Image& image, int width, int height, InterpolationQuality quality) {
    if (width < 1 || height < 1)
        throw ImageError("cannot scale an image to " + std::to_string(width) + "x" +
                         std::to_string(height) + " pixels");
    if (image.isNull() || image.width() == 0 || image.height() == 0)
        throw ImageError("cannot scale an empty image");
    if (image.format() == PixelFormat::rgba64Premultiplied)
        return scaled64(image, width, height, quality);
    Image result(width, height, image.format(), image.colorSpace());
    paint(result, image, 0, 0, width, height, quality, CAIRO_OPERATOR_SOURCE);
    return result;
}

void draw(Image& target, const Image& source, double x, double y, double width, double height,
          InterpolationQuality quality) {
    if (target.isNull()) throw ImageError("cannot draw into a null image");
    if (target.width() == 0 || target.height() == 0 || !(width > 0) || !(height > 0)) return;
    paint(target, source, x, y, width, height, quality, CAIRO_OPERATOR_OVER);
}

} // namespace vorn::platform
