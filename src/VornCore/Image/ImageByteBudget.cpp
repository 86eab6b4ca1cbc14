#include "VornCore/Image/ImageByteBudget.hpp"

#include "VornCore/Hashing.hpp"
#include "VornCore/Image/ImageCodec.hpp"
#include "VornCore/Image/ImageDownscaler.hpp"
#include "VornCore/JSON/JSONReader.hpp"
#include "VornCore/VornError.hpp"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <stdexcept>

namespace vorn {

namespace {

using platform::ColorSpace;
using platform::Image;
using platform::PixelFormat;

std::vector<std::uint8_t> encoded(const Image& image, ImageFormat format, double quality,
                                  double scale) {
    try {
        return ImageCodec::encode(image, {format, quality, scale, ImageMetadataPolicy::strip});
    } catch (const VornError&) {
        throw;
    } catch (...) {
        throw VornError::imageEncodeFailed("Could not encode the image as " +
                                           std::string(rawValue(format)));
    }
}

std::int64_t byteCount(const std::vector<std::uint8_t>& data) {
    return static_cast<std::int64_t>(data.size());
}

// Highest first; NaN, which compares with nothing, goes last so the order stays well defined.
std::vector<double> highestFirst(std::vector<double> qualities) {
    std::stable_sort(qualities.begin(), qualities.end(),
                     [](double a, double b) { return a > b || (!std::isnan(a) && std::isnan(b)); });
    return qualities;
}

bool hasAlpha(const Image& image) {
    switch (image.format()) {
    case PixelFormat::rgb24:
        return false;
    case PixelFormat::a8:
        // One byte per pixel is a grey level in a grey space and coverage anywhere else.
        return image.colorSpace().kind != ColorSpace::Kind::grey;
    case PixelFormat::argb32Premultiplied:
    case PixelFormat::rgba64Premultiplied:
        return true;
    }
    return true;
}

// Source-over onto white with premultiplied components: the white under a pixel shows through
// by what its alpha leaves, which is full scale minus the alpha.
std::uint32_t overWhite(std::uint32_t component, std::uint32_t alpha, std::uint32_t full) {
    return std::min(full, component + (full - std::min(alpha, full)));
}

std::uint32_t to8Bit(std::uint32_t component16) { return (component16 * 255 + 32767) / 65535; }

void flattenRow(const Image& image, int y, std::uint8_t* target) {
    const std::uint8_t* source = image.row(y);
    for (int x = 0; x < image.width(); ++x) {
        std::uint32_t r = 0, g = 0, b = 0;
        switch (image.format()) {
        case PixelFormat::argb32Premultiplied: {
            std::uint32_t pixel = 0;
            std::memcpy(&pixel, source + 4 * x, 4);
            const std::uint32_t a = pixel >> 24;
            r = overWhite((pixel >> 16) & 0xFF, a, 255);
            g = overWhite((pixel >> 8) & 0xFF, a, 255);
            b = overWhite(pixel & 0xFF, a, 255);
            break;
        }
        case PixelFormat::rgba64Premultiplied: {
            std::uint16_t c[4];
            std::memcpy(c, source + 8 * x, 8);
            r = to8Bit(overWhite(c[0], c[3], 65535));
            g = to8Bit(overWhite(c[1], c[3], 65535));
            b = to8Bit(overWhite(c[2], c[3], 65535));
            break;
        }
        case PixelFormat::a8: // coverage of black
            r = g = b = overWhite(0, source[x], 255);
            break;
        case PixelFormat::rgb24:
            break;
        }
        const std::uint32_t opaque = 0xFF000000U | (r << 16) | (g << 8) | b;
        std::memcpy(target + 4 * x, &opaque, 4);
    }
}

} // namespace

double ImageByteBudget::Report::factor() const {
    const std::int64_t original = originalPixelSize.maxDimension();
    if (original <= 0) return 1;
    return static_cast<double>(pixelSize.maxDimension()) / static_cast<double>(original);
}

nlohmann::ordered_json ImageByteBudget::Report::toJSON() const {
    nlohmann::ordered_json out = {
        {"maxBytes", maxBytes}, {"byteCount", byteCount}, {"format", rawValue(format)}};
    putIfPresent(out, "quality", quality);
    out["pixelSize"] = pixelSize.toJSON();
    out["originalPixelSize"] = originalPixelSize.toJSON();
    out["reencoded"] = reencoded;
    out["attempts"] = attempts;
    return out;
}

ImageByteBudget::Report ImageByteBudget::Report::fromJSON(const JSONReader& in) {
    return {.maxBytes = in.required<std::int64_t>("maxBytes"),
            .byteCount = in.required<std::int64_t>("byteCount"),
            .format = in.requiredEnum("format", imageFormatRawValues),
            .quality = in.optional<double>("quality"),
            .pixelSize = in.required<PixelSize>("pixelSize"),
            .originalPixelSize = in.required<PixelSize>("originalPixelSize"),
            .reencoded = in.required<bool>("reencoded"),
            .attempts = in.required<std::int64_t>("attempts")};
}

void ImageByteBudget::validate() const {
    if (maxBytes < minimumMaxBytes)
        throw VornError::invalidArgument(
            fmt::format("max bytes must be at least {}, got {}", minimumMaxBytes, maxBytes));
}

std::int64_t ImageByteBudget::reducedSide(std::int64_t side, std::int64_t maxBytes,
                                          std::int64_t lastByteCount) {
    // Bytes grow roughly with the pixel count, so the side shrinks with the square root of the
    // overshoot, with a margin; the floor stops one huge overshoot from wasting the image.
    const double factor = std::max(
        0.3, 0.9 * std::sqrt(static_cast<double>(maxBytes) /
                             static_cast<double>(std::max<std::int64_t>(lastByteCount, 1))));
    return static_cast<std::int64_t>(std::floor(factor * static_cast<double>(side)));
}

ImageByteBudget::Fitted ImageByteBudget::fit(const Image& image, ImageFormat format, double quality,
                                             double scale) const {
    validate();
    const double s = std::isfinite(scale) && scale > 0 ? scale : 1;
    const PixelSize originalSize{image.width(), image.height()};
    std::int64_t attempts = 0;

    auto first = encoded(image, format, quality, s);
    ++attempts;
    const std::int64_t firstCount = byteCount(first);
    if (firstCount <= maxBytes) {
        Report report{maxBytes,     firstCount,
                      format,       isLossy(format) ? std::optional(quality) : std::nullopt,
                      originalSize, originalSize,
                      false,        attempts};
        return {std::move(first), image, report, s};
    }

    // HEIC keeps its transparency; everything else falls back to JPEG, which has none.
    const bool stayHEIC = format == ImageFormat::heic && isEncodable(ImageFormat::heic);
    const ImageFormat targetFormat = stayHEIC ? ImageFormat::heic : ImageFormat::jpeg;
    const Image target = stayHEIC ? image : flattened(image);

    std::vector<double> candidates;
    for (const double q : qualities)
        if (!isLossy(format) || q < quality) candidates.push_back(q);

    std::int64_t smallest = firstCount;
    for (const double q : highestFirst(std::move(candidates))) {
        auto data = encoded(target, targetFormat, q, s);
        ++attempts;
        const std::int64_t count = byteCount(data);
        smallest = std::min(smallest, count);
        if (count <= maxBytes) {
            Report report{maxBytes,     count,        targetFormat, q,
                          originalSize, originalSize, true,         attempts};
            return {std::move(data), target, report, s};
        }
    }

    std::int64_t side = originalSize.maxDimension();
    PixelSize shown = originalSize;
    std::int64_t last = smallest;
    const std::vector<double> passQualities = highestFirst(downscaleQualities);
    for (;;) {
        const std::int64_t newSide = reducedSide(side, maxBytes, last);
        if (newSide < minimumDimension || newSide >= side)
            throw VornError::invalidArgument(
                fmt::format("The image doesn't fit in {} bytes even as a {}x{} {} ({} bytes); "
                            "allow more bytes.",
                            maxBytes, shown.width, shown.height, rawValue(targetFormat), last));
        // Always from the full-size image, so that resampling losses do not pile up.
        std::optional<DownscaleResult> reduced;
        try {
            reduced = ImageDownscaler::downscale(target, newSide, s);
        } catch (...) {
            throw VornError::internalError("Could not resize the image");
        }
        shown = reduced->pixelSize();
        for (const double q : passQualities) {
            auto data = encoded(reduced->image, targetFormat, q, s);
            ++attempts;
            last = byteCount(data);
            if (last <= maxBytes) {
                Report report{maxBytes, last, targetFormat, q, shown, originalSize, true, attempts};
                return {std::move(data), reduced->image, report, reduced->scale};
            }
        }
        side = newSide;
    }
}

Image ImageByteBudget::flattened(const Image& image) {
    if (!hasAlpha(image)) return image;
    const ColorSpace space = image.colorSpace().isRGB() ? image.colorSpace() : ColorSpace::sRGB();
    if (image.width() < 1 || image.height() < 1)
        throw VornError::imageEncodeFailed("Could not allocate a buffer to flatten the image");
    Image out;
    try {
        out = Image(image.width(), image.height(), PixelFormat::rgb24, space);
    } catch (const std::bad_alloc&) {
        throw VornError::imageEncodeFailed("Could not allocate a buffer to flatten the image");
    } catch (const std::length_error&) {
        throw VornError::imageEncodeFailed("Could not allocate a buffer to flatten the image");
    }
    for (int y = 0; y < image.height(); ++y) flattenRow(image, y, out.mutableRow(y));
    return out;
}

} // namespace vorn

std::size_t std::hash<vorn::ImageByteBudget::Report>::operator()(
    const vorn::ImageByteBudget::Report& report) const noexcept {
    std::size_t seed =
        vorn::hashValues(report.maxBytes, report.byteCount, report.format, report.pixelSize,
                         report.originalPixelSize, report.reencoded, report.attempts);
    vorn::hashCombine(seed, report.quality ? vorn::hashDouble(*report.quality) + 1 : 0);
    return seed;
}

std::size_t
std::hash<vorn::ImageByteBudget>::operator()(const vorn::ImageByteBudget& budget) const noexcept {
    std::size_t seed = vorn::hashValues(budget.maxBytes, budget.minimumDimension);
    for (const auto* list : {&budget.qualities, &budget.downscaleQualities}) {
        vorn::hashCombine(seed, list->size());
        for (const double q : *list) vorn::hashCombine(seed, vorn::hashDouble(q));
    }
    return seed;
}
