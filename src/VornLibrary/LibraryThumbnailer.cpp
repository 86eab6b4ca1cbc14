#include "VornLibrary/LibraryThumbnailer.hpp"

#include "VornCore/Image/ImageCodec.hpp"
#include "VornCore/Image/ImageDownscaler.hpp"

#include <algorithm>

namespace vorn::LibraryThumbnailer {

namespace {

// Only a layout without an alpha channel may lose it to JPEG; a premultiplied image keeps PNG
// even when every pixel happens to be opaque, because telling would mean reading every pixel.
ImageFormat formatFor(platform::PixelFormat pixelFormat) {
    switch (pixelFormat) {
    case platform::PixelFormat::rgb24:
        return ImageFormat::jpeg;
    case platform::PixelFormat::argb32Premultiplied:
    case platform::PixelFormat::a8:
    case platform::PixelFormat::rgba64Premultiplied:
        return ImageFormat::png;
    }
    return ImageFormat::png;
}

} // namespace

Thumbnail thumbnail(const platform::Image& image, std::int64_t maxDimension) {
    const auto reduced =
        ImageDownscaler::downscale(image, std::max<std::int64_t>(maxDimension, 1), 1.0);
    const auto format = formatFor(reduced.image.format());
    const ImageEncodeOptions options{format, 0.8, 1.0, ImageMetadataPolicy::strip};
    return {.data = ImageCodec::encode(reduced.image, options), .format = format};
}

} // namespace vorn::LibraryThumbnailer
