#include "VornCore/Image/ImageDownscaler.hpp"

#include "Platform/Image/ImageOperations.hpp"
#include "VornCore/Image/ImageLayerErrors.hpp"
#include "VornCore/Text/DecimalText.hpp"
#include "VornCore/VornError.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <stdexcept>
#include <string>

namespace vorn {

namespace {

// Sixteen-bit pixels narrowed to Cairo's premultiplied 8-bit layout, rounding to nearest.
platform::Image narrowedTo8Bit(const platform::Image& image) {
    platform::Image out(image.width(), image.height(), platform::PixelFormat::argb32Premultiplied,
                        image.colorSpace());
    for (int y = 0; y < image.height(); ++y) {
        const std::uint8_t* in = image.row(y);
        std::uint8_t* to = out.mutableRow(y);
        for (int x = 0; x < image.width(); ++x) {
            std::uint16_t c[4];
            std::memcpy(c, in + static_cast<std::size_t>(x) * 8, 8);
            const auto narrow = [](std::uint32_t v) { return (v * 255 + 32767) / 65535; };
            const std::uint32_t word =
                narrow(c[3]) << 24 | narrow(c[0]) << 16 | narrow(c[1]) << 8 | narrow(c[2]);
            std::memcpy(to + static_cast<std::size_t>(x) * 4, &word, 4);
        }
    }
    return out;
}

bool outOfMemory(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::bad_alloc&) {
        return true;
    } catch (const std::length_error&) {
        return true;
    } catch (...) {
        return false;
    }
}

// Resampled at high quality into a bitmap of the same depth class; when that bitmap cannot be
// allocated, a 16-bit image is tried again as 8-bit premultiplied.
platform::Image resampled(const platform::Image& image, int width, int height) {
    // Colour models other than RGB and grey cannot be kept by a resampled bitmap; the result is
    // tagged sRGB, as a draw into an sRGB bitmap would give.
    platform::Image source = image;
    if (!source.colorSpace().isRGB() &&
        source.colorSpace().kind != platform::ColorSpace::Kind::grey)
        source.setColorSpace(platform::ColorSpace::sRGB());

    const auto noBitmap = [&] {
        return VornError::internalError(
            fmt::format("Could not allocate a {}x{} bitmap", width, height));
    };
    const auto attempt = [&](const platform::Image& from) {
        return ImageLayerErrors::orThrow(
            VornError::internalError("Downscale produced no image"), [&] {
                return platform::scaled(from, width, height, platform::InterpolationQuality::high);
            });
    };
    try {
        return attempt(source);
    } catch (...) {
        if (!outOfMemory(std::current_exception())) throw;
        if (source.format() != platform::PixelFormat::rgba64Premultiplied) throw noBitmap();
    }
    try {
        return attempt(narrowedTo8Bit(source));
    } catch (...) {
        if (outOfMemory(std::current_exception())) throw noBitmap();
        throw;
    }
}

} // namespace

DownscaleResult::DownscaleResult(platform::Image image_, double scale_, double factor_,
                                 std::optional<double> factorX_, std::optional<double> factorY_)
    : image(std::move(image_)), scale(scale_), factor(factor_), factorX(factorX_.value_or(factor_)),
      factorY(factorY_.value_or(factor_)) {}

PixelSize ImageDownscaler::fittedSize(PixelSize size, std::int64_t maxDimension) {
    const std::int64_t longer = std::max(size.width, size.height);
    if (maxDimension <= 0 || maxDimension >= longer) return size;
    const double ratio = static_cast<double>(maxDimension) / static_cast<double>(longer);
    const auto fit = [ratio](std::int64_t side) {
        return std::max<std::int64_t>(1, std::llround(ratio * static_cast<double>(side)));
    };
    if (size.width >= size.height) return {maxDimension, fit(size.height)};
    return {fit(size.width), maxDimension};
}

DownscaleResult ImageDownscaler::downscale(const platform::Image& image, std::int64_t maxDimension,
                                           double scale) {
    if (maxDimension < 1)
        throw VornError::invalidArgument(
            fmt::format("maxDimension must be at least 1, got {}", maxDimension));
    if (!(scale > 0) || !std::isfinite(scale))
        throw VornError::invalidArgument("scale must be positive, got " + shortestDecimal(scale));

    const PixelSize size{image.width(), image.height()};
    const PixelSize fitted = fittedSize(size, maxDimension);
    if (fitted == size) return DownscaleResult(image, scale, 1, 1, 1);

    const double factorX =
        size.width < 1 ? 1 : static_cast<double>(fitted.width) / static_cast<double>(size.width);
    const double factorY =
        size.height < 1 ? 1 : static_cast<double>(fitted.height) / static_cast<double>(size.height);
    platform::Image result =
        resampled(image, static_cast<int>(fitted.width), static_cast<int>(fitted.height));
    const double factor =
        static_cast<double>(fitted.maxDimension()) / static_cast<double>(size.maxDimension());
    return DownscaleResult(std::move(result), scale * factor, factor, factorX, factorY);
}

std::pair<double, double> ImageDownscaler::axisFactors(PixelSize from, PixelSize to) {
    if (from.width <= 0 || from.height <= 0) return {1, 1};
    return {static_cast<double>(to.width) / static_cast<double>(from.width),
            static_cast<double>(to.height) / static_cast<double>(from.height)};
}

} // namespace vorn
