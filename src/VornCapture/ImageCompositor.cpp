#include "VornCapture/ImageCompositor.hpp"

#include "Platform/Image/ImageOperations.hpp"
#include "VornCapture/CaptureLayerErrors.hpp"
#include "VornCapture/CaptureText.hpp"
#include "VornCore/Image/ImageDownscaler.hpp"
#include "VornCore/VornError.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <new>
#include <stdexcept>
#include <string>
#include <utility>

namespace vorn {
namespace {

using platform::ColorSpace;
using platform::Image;
using platform::PixelFormat;

bool isExtended(const Image& image) { return image.format() == PixelFormat::rgba64Premultiplied; }

std::string sizeText(std::int64_t width, std::int64_t height) {
    return std::to_string(width) + "x" + std::to_string(height);
}

// A zero-filled (transparent) bitmap, or nothing when it cannot be made.
std::optional<Image> makeBitmap(std::int64_t width, std::int64_t height,
                                const CanvasFormat& format) {
    if (width < 1 || height < 1 || width > INT32_MAX || height > INT32_MAX) return std::nullopt;
    try {
        return Image(static_cast<int>(width), static_cast<int>(height), format.pixelFormat(),
                     format.colorSpace);
    } catch (const std::length_error&) {
        return std::nullopt;
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
}

// sRGB-encoded 8-bit component to linear 16-bit, for drawing standard pictures into a linear
// extended canvas.
const std::array<std::uint16_t, 256>& linearTable() {
    static const auto table = [] {
        std::array<std::uint16_t, 256> out{};
        for (int i = 0; i < 256; ++i) {
            const double c = i / 255.0;
            const double linear = c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
            out[static_cast<std::size_t>(i)] =
                static_cast<std::uint16_t>(std::lround(linear * 65535));
        }
        return out;
    }();
    return table;
}

// An 8-bit picture widened to 16-bit premultiplied components, linearised when it is sRGB.
Image widened(const Image& image) {
    if (isExtended(image)) return image;
    Image out(image.width(), image.height(), PixelFormat::rgba64Premultiplied,
              ColorSpace{ColorSpace::Kind::linearSRGB, nullptr});
    const bool linearise = image.colorSpace().kind == ColorSpace::Kind::sRGB;
    const auto& table = linearTable();
    for (int y = 0; y < image.height(); ++y) {
        auto* target = reinterpret_cast<std::uint16_t*>(out.mutableRow(y));
        for (int x = 0; x < image.width(); ++x) {
            auto px = platform::pixelAt(image, x, y); // straight components
            const std::uint8_t rgb[3] = {px.r, px.g, px.b};
            const std::uint32_t alpha = px.a * 257u;
            for (int c = 0; c < 3; ++c) {
                const std::uint32_t value = linearise ? table[rgb[c]] : rgb[c] * 257u;
                target[x * 4 + c] = static_cast<std::uint16_t>((value * alpha + 32767) / 65535);
            }
            target[x * 4 + 3] = static_cast<std::uint16_t>(alpha);
        }
    }
    return out;
}

// Source-over of a 16-bit picture already at its destination size, at a whole-pixel position.
void blend64(Image& canvas, const Image& source, int left, int top) {
    for (int y = 0; y < source.height(); ++y) {
        const int ty = top + y;
        if (ty < 0 || ty >= canvas.height()) continue;
        const auto* from = reinterpret_cast<const std::uint16_t*>(source.row(y));
        auto* to = reinterpret_cast<std::uint16_t*>(canvas.mutableRow(ty));
        for (int x = 0; x < source.width(); ++x) {
            const int tx = left + x;
            if (tx < 0 || tx >= canvas.width()) continue;
            const std::uint32_t keep = 65535u - from[x * 4 + 3];
            for (int c = 0; c < 4; ++c)
                to[tx * 4 + c] = static_cast<std::uint16_t>(
                    from[x * 4 + c] + (to[tx * 4 + c] * keep + 32767) / 65535);
        }
    }
}

void drawSlice(Image& canvas, const CanvasFormat& format, const Image& image,
               const PixelRect& destination) {
    // A picture of exactly the destination size is copied pixel for pixel.
    const bool exact = image.width() == static_cast<std::int64_t>(destination.width) &&
                       image.height() == static_cast<std::int64_t>(destination.height);
    const auto quality =
        exact ? platform::InterpolationQuality::none : platform::InterpolationQuality::high;
    if (!format.extendedRange) {
        platform::draw(canvas, image, destination.x, destination.y, destination.width,
                       destination.height, quality);
        return;
    }
    // The drawing library holds no 16-bit surfaces: resample to the destination's whole
    // pixels, then blend.
    Image source = widened(image);
    const int width = std::max(1, static_cast<int>(std::lround(destination.width)));
    const int height = std::max(1, static_cast<int>(std::lround(destination.height)));
    if (source.width() != width || source.height() != height)
        source = platform::scaled(source, width, height, quality);
    blend64(canvas, source, static_cast<int>(std::lround(destination.x)),
            static_cast<int>(std::lround(destination.y)));
}

// Screen slices carry no alpha; when they cover the whole canvas the picture has none either,
// and says so, so that consumers and encoders need not look for transparency.
Image opaqueWhereCovered(Image canvas, const std::vector<Image>& sliceImages) {
    const auto isOpaque = [](const Image& image) { return image.format() == PixelFormat::rgb24; };
    if (canvas.format() != PixelFormat::argb32Premultiplied ||
        !std::all_of(sliceImages.begin(), sliceImages.end(), isOpaque))
        return canvas;
    const auto rowBytes = static_cast<std::size_t>(canvas.width()) * 4;
    for (int y = 0; y < canvas.height(); ++y)
        for (std::size_t x = 3; x < rowBytes; x += 4)
            if (canvas.row(y)[x] != 255) return canvas; // a gap between displays
    Image opaque = Image::forOverwrite(canvas.width(), canvas.height(), PixelFormat::rgb24,
                                       canvas.colorSpace());
    for (int y = 0; y < canvas.height(); ++y)
        std::memcpy(opaque.mutableRow(y), canvas.row(y), rowBytes);
    return opaque;
}

} // namespace

CanvasFormat::CanvasFormat(const std::vector<Image>& images) {
    extendedRange = std::any_of(images.begin(), images.end(), isExtended);
    const ColorSpace linear{ColorSpace::Kind::linearSRGB, nullptr};
    colorSpace = extendedRange ? linear : ColorSpace::sRGB();
    if (extendedRange) return;
    for (const auto& image : images)
        if (image.colorSpace().isRGB()) {
            colorSpace = image.colorSpace();
            return;
        }
}

Image ImageCompositor::crop(const Image& displayImage, const DisplaySlice& slice) {
    const double W = displayImage.width(), H = displayImage.height();
    const double dw = slice.displayFrame.width, dh = slice.displayFrame.height;
    const auto& s = slice.sourceRect;
    const double x = std::round(W / dw * s.x);
    const double y = std::round(s.y * (H / dh));
    const double width = std::max(std::round(W / dw * s.width), 1.0);
    const double height = std::max(std::round(H / dh * s.height), 1.0);
    const auto fail = [&] {
        return VornError::internalError("Could not crop display " +
                                        std::to_string(slice.displayID) + " to " +
                                        CaptureText::describe(s) + ".");
    };
    const double left = std::max(x, 0.0), top = std::max(y, 0.0);
    const double right = std::min(x + width, W), bottom = std::min(y + height, H);
    if (!(right > left && bottom > top)) throw fail();
    auto cut = platform::crop(displayImage, static_cast<int>(left), static_cast<int>(top),
                              static_cast<int>(right - left), static_cast<int>(bottom - top));
    if (!cut) throw fail();
    return std::move(*cut);
}

Image ImageCompositor::render(const CompositePlan& plan, const std::vector<Image>& sliceImages) {
    if (sliceImages.size() != plan.slices.size() || sliceImages.empty())
        throw VornError::internalError("Composite expected " + std::to_string(plan.slices.size()) +
                                       " slice images, got " + std::to_string(sliceImages.size()) +
                                       ".");
    if (sliceImages.size() == 1 && sliceImages.front().width() == plan.canvasSize.width &&
        sliceImages.front().height() == plan.canvasSize.height)
        return resize(sliceImages.front(), plan.outputSize);

    const CanvasFormat format(sliceImages);
    auto canvas = makeBitmap(plan.canvasSize.width, plan.canvasSize.height, format);
    if (!canvas)
        throw VornError::internalError("Could not allocate a " +
                                       sizeText(plan.canvasSize.width, plan.canvasSize.height) +
                                       " canvas.");
    CaptureLayerErrors::bitmapOrThrow(
        VornError::internalError("Could not finish the composite image."), [&] {
            for (std::size_t i = 0; i < sliceImages.size(); ++i)
                drawSlice(*canvas, format, sliceImages[i], plan.slices[i].destination);
        });
    return resize(opaqueWhereCovered(std::move(*canvas), sliceImages), plan.outputSize);
}

Image ImageCompositor::resize(const Image& image, const PixelSize& size) {
    if (image.width() == size.width && image.height() == size.height) return image;
    const CanvasFormat format(std::vector<Image>{image});
    if (!makeBitmap(size.width, size.height, format))
        throw VornError::internalError("Could not allocate a " + sizeText(size.width, size.height) +
                                       " image.");
    try {
        const Image source = format.extendedRange ? widened(image) : image;
        Image out =
            platform::scaled(source, static_cast<int>(size.width), static_cast<int>(size.height),
                             platform::InterpolationQuality::high);
        out.setColorSpace(format.colorSpace);
        return out;
    } catch (const std::exception&) {
        throw VornError::internalError("Could not resize the image.");
    }
}

Image ImageCompositor::downscale(const Image& image, std::optional<std::int64_t> maxDimension) {
    if (!maxDimension || *maxDimension < 1) return image;
    try {
        return ImageDownscaler::downscale(image, *maxDimension, 1).image;
    } catch (const VornError&) {
        throw;
    } catch (const std::exception& error) {
        throw VornError::internalError(std::string("Could not downscale the image: ") +
                                       error.what());
    }
}

} // namespace vorn
