#include "Platform/ImageIO/Codecs.hpp"

#include "Platform/Color/ColorProfiles.hpp"

#include <algorithm>
#include <cstring>

namespace vorn::platform {

namespace codecs {

void fail(ImageIOError::Kind kind, const std::string& message) {
    throw ImageIOError(kind, message);
}

void requireAllowedSize(std::int64_t width, std::int64_t height) {
    if (width <= 0 || height <= 0)
        fail(ImageIOError::Kind::noReadableFrame, "the image declares no pixels");
    if (!ImageSizeLimits::allows(width, height))
        fail(ImageIOError::Kind::tooLarge, "the image declares " + std::to_string(width) + "x" +
                                               std::to_string(height) +
                                               " pixels, beyond the limit");
}

void requireDataFor(std::uint64_t decodedBytes, std::uint64_t storedBytes,
                    std::uint64_t maxExpansion, const char* format) {
    // The slack covers the fixed cost of a stream (headers, tables, end codes) in tiny images.
    if (decodedBytes / std::max<std::uint64_t>(maxExpansion, 1) > storedBytes + 64)
        fail(ImageIOError::Kind::corrupt,
             std::string("the ") + format + " holds too little data for its declared size");
}

namespace {

std::uint32_t word(const std::uint8_t* at) {
    std::uint32_t value = 0;
    std::memcpy(&value, at, 4);
    return value;
}

std::uint8_t unpremultiplied(std::uint32_t component, std::uint32_t alpha) {
    if (alpha == 0) return 0;
    return static_cast<std::uint8_t>(
        std::min<std::uint32_t>(255, (component * 255 + alpha / 2) / alpha));
}

} // namespace

void straightRGBA8Row(const Image& image, int y, std::uint8_t* out) {
    const std::uint8_t* row = image.row(y);
    const int width = image.width();
    switch (image.format()) {
    case PixelFormat::argb32Premultiplied:
    case PixelFormat::rgb24:
        for (int x = 0; x < width; ++x, out += 4) {
            const std::uint32_t w = word(row + static_cast<std::size_t>(x) * 4);
            const std::uint32_t a = image.format() == PixelFormat::rgb24 ? 255 : w >> 24;
            out[0] = unpremultiplied((w >> 16) & 0xff, a);
            out[1] = unpremultiplied((w >> 8) & 0xff, a);
            out[2] = unpremultiplied(w & 0xff, a);
            out[3] = static_cast<std::uint8_t>(a);
        }
        return;
    case PixelFormat::a8:
        for (int x = 0; x < width; ++x, out += 4) {
            out[0] = out[1] = out[2] = row[x];
            out[3] = 255;
        }
        return;
    case PixelFormat::rgba64Premultiplied: {
        std::vector<std::uint16_t> wide(static_cast<std::size_t>(width) * 4);
        straightRGBA16Row(image, y, wide.data());
        for (std::size_t i = 0; i < wide.size(); ++i)
            out[i] = static_cast<std::uint8_t>((wide[i] + 128) / 257);
        return;
    }
    }
}

void straightRGBA16Row(const Image& image, int y, std::uint16_t* out) {
    const int width = image.width();
    if (image.format() != PixelFormat::rgba64Premultiplied) {
        std::vector<std::uint8_t> narrow(static_cast<std::size_t>(width) * 4);
        straightRGBA8Row(image, y, narrow.data());
        for (std::size_t i = 0; i < narrow.size(); ++i)
            out[i] = static_cast<std::uint16_t>(narrow[i] * 257);
        return;
    }
    std::memcpy(out, image.row(y), static_cast<std::size_t>(width) * 8);
    for (int x = 0; x < width; ++x, out += 4) {
        const std::uint32_t a = out[3];
        for (int c = 0; c < 3; ++c)
            out[c] = a == 0 ? 0
                            : static_cast<std::uint16_t>(
                                  std::min<std::uint32_t>(65535, (out[c] * 65535U + a / 2) / a));
    }
}

void storeRGBA8Row(Image& image, int y, const std::uint8_t* rgba) {
    std::uint8_t* row = image.mutableRow(y);
    for (int x = 0; x < image.width(); ++x, rgba += 4) {
        const std::uint32_t a = rgba[3];
        const auto pre = [a](std::uint32_t c) { return (c * a + 127) / 255; };
        const std::uint32_t w =
            (a << 24) | (pre(rgba[0]) << 16) | (pre(rgba[1]) << 8) | pre(rgba[2]);
        std::memcpy(row + static_cast<std::size_t>(x) * 4, &w, 4);
    }
}

void storeRGBA16Row(Image& image, int y, const std::uint16_t* rgba) {
    auto* row = reinterpret_cast<std::uint16_t*>(image.mutableRow(y));
    for (int x = 0; x < image.width(); ++x, rgba += 4, row += 4) {
        const std::uint64_t a = rgba[3];
        for (int c = 0; c < 3; ++c)
            row[c] = static_cast<std::uint16_t>((rgba[c] * a + 32767) / 65535);
        row[3] = rgba[3];
    }
}

bool isOpaque(const Image& image) {
    switch (image.format()) {
    case PixelFormat::rgb24:
    case PixelFormat::a8:
        return true;
    case PixelFormat::argb32Premultiplied:
        for (int y = 0; y < image.height(); ++y) {
            const std::uint8_t* row = image.row(y);
            for (int x = 0; x < image.width(); ++x)
                if ((word(row + static_cast<std::size_t>(x) * 4) >> 24) != 255) return false;
        }
        return true;
    case PixelFormat::rgba64Premultiplied:
        for (int y = 0; y < image.height(); ++y) {
            const auto* row = reinterpret_cast<const std::uint16_t*>(image.row(y));
            for (int x = 0; x < image.width(); ++x)
                if (row[static_cast<std::size_t>(x) * 4 + 3] != 65535) return false;
        }
        return true;
    }
    return false;
}

bool isGreyTagged(const Image& image) { return image.colorSpace().kind == ColorSpace::Kind::grey; }

ColorSpace colorSpaceFor(std::span<const std::uint8_t> icc, bool greySource) {
    if (!icc.empty())
        if (auto space = colorSpaceFromICC(icc)) {
            // A profile of the wrong model for the pixels is ignored, as browsers do.
            const bool grey = space->kind == ColorSpace::Kind::grey;
            if (grey == greySource && space->kind != ColorSpace::Kind::other) return *space;
        }
    return greySource ? greyColorSpace() : ColorSpace::sRGB();
}

std::span<const std::uint8_t> iccToWrite(const Image& image) {
    const auto& icc = image.colorSpace().iccData;
    if (!icc) return {};
    return *icc;
}

} // namespace codecs

Image orientedImage(const Image& image, int orientation) {
    if (orientation < 2 || orientation > 8 || image.isNull()) return image;
    const bool swaps = orientation >= 5;
    const int width = image.width(), height = image.height();
    Image out(swaps ? height : width, swaps ? width : height, image.format(), image.colorSpace());
    const std::size_t pixelBytes = static_cast<std::size_t>(bytesPerPixel(image.format()));
    const int outWidth = out.width(), outHeight = out.height();
    std::uint8_t* target = out.mutablePixels();
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* source = image.row(y);
        for (int x = 0; x < width; ++x) {
            // Where stored pixel (x, y) lands when the image is shown upright.
            int u = x, v = y;
            switch (orientation) {
            case 2:
                u = outWidth - 1 - x;
                break;
            case 3:
                u = outWidth - 1 - x;
                v = outHeight - 1 - y;
                break;
            case 4:
                v = outHeight - 1 - y;
                break;
            case 5:
                u = y;
                v = x;
                break;
            case 6:
                u = outWidth - 1 - y;
                v = x;
                break;
            case 7:
                u = outWidth - 1 - y;
                v = outHeight - 1 - x;
                break;
            case 8:
                u = y;
                v = outHeight - 1 - x;
                break;
            }
            std::memcpy(target + out.stride() * static_cast<std::size_t>(v) +
                            static_cast<std::size_t>(u) * pixelBytes,
                        source + static_cast<std::size_t>(x) * pixelBytes, pixelBytes);
        }
    }
    return out;
}

} // namespace vorn::platform
