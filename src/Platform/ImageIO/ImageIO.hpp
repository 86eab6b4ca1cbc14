#pragma once

#include "Platform/Image/Image.hpp"

#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace vorn::platform {

// A failure of the image reader or writer. The kind tells callers which of their own errors
// to report; the text is for logs.
class ImageIOError : public std::runtime_error {
public:
    enum class Kind {
        notAnImage,      // no decoder here recognises the bytes
        noReadableFrame, // a recognised container whose first image has no readable header
        corrupt,         // the pixels of the first image cannot be decoded
        tooLarge,        // the declared size is beyond imageSizeLimits or the memory at hand
        cannotEncode,    // the writer failed or does not write this type
    };
    ImageIOError(Kind kind, const std::string& message)
        : std::runtime_error(message), m_kind(kind) {}
    Kind kind() const { return m_kind; }

private:
    Kind m_kind;
};

// The largest image any decoder accepts. Declared sizes are checked against these before a
// single pixel is allocated, so a tiny hostile file cannot ask for gigabytes.
struct ImageSizeLimits {
    static constexpr int maxSide = 1 << 18;
    static constexpr std::int64_t maxPixels = std::int64_t{1} << 28; // 1 GiB as ARGB32
    static bool allows(std::int64_t width, std::int64_t height) {
        return width > 0 && height > 0 && width <= maxSide && height <= maxSide &&
               width * height <= maxPixels;
    }
};

enum class ImageColorModel { rgb, grey, cmyk, lab };

// What a container says about itself and its first image, read without decoding pixels.
struct ImageProperties {
    std::string typeIdentifier;
    int pixelWidth = 0; // as stored, before any orientation is applied
    int pixelHeight = 0;
    std::optional<int> orientation; // EXIF orientation 1 to 8, when the file states one
    int frameCount = 1;
    std::optional<double> dpiWidth; // when the file states a resolution
    std::optional<double> dpiHeight;
    ImageColorModel colorModel = ImageColorModel::rgb;
    int bitsPerComponent = 8;
    bool hasAlpha = false;
};

// Metadata blocks of the first image, each as the container stores it.
struct ImageMetadataBlocks {
    std::optional<std::vector<std::uint8_t>> exif; // TIFF-structured, from the byte-order mark
    std::optional<std::string> xmp;                // one XMP packet
    std::optional<std::vector<std::uint8_t>> iptc; // IPTC-IIM datasets
    bool operator==(const ImageMetadataBlocks&) const = default;
};

// The container type of the bytes, from their leading signature; absent when no decoder here
// reads them. Never throws.
std::optional<std::string> imageTypeIdentifier(std::span<const std::uint8_t> data);

// Throws ImageIOError (notAnImage, noReadableFrame, tooLarge).
ImageProperties readImageProperties(std::span<const std::uint8_t> data);

struct DecodeOptions {
    bool applyOrientation = true; // turn the image upright by its EXIF orientation
    bool keepSixteenBit = false;  // 16-bit sources give rgba64Premultiplied instead of 8 bits
};

// The first image as premultiplied ARGB32 (or rgba64Premultiplied), tagged with its embedded
// ICC profile; grey sources are tagged grey, CMYK sources are converted to sRGB. Throws
// ImageIOError.
Image decodeImage(std::span<const std::uint8_t> data, const DecodeOptions& options = {});

// Metadata of the first image; blocks the file lacks or that cannot be read are absent.
// Never throws.
ImageMetadataBlocks readMetadataBlocks(std::span<const std::uint8_t> data);

// The text chunks of a PNG keyed "Description" (tEXt, zTXt or iTXt; the first one found).
// Absent for other data. Never throws.
std::optional<std::string> pngDescription(std::span<const std::uint8_t> data);

struct EncodeSettings {
    std::string typeIdentifier;    // public.png, public.jpeg, public.heic, public.avif, public.tiff
    double dpi = 72;               // written as the resolution, both axes
    std::optional<double> quality; // 0...1, lossy types only
    ImageMetadataBlocks metadata;  // written where the container has a place for it
};

// Writes one image, with orientation 1. Grey-tagged images are written grey; RGB images
// carry their ICC profile; images without alpha (or fully opaque) are written without it.
// Throws ImageIOError(cannotEncode).
std::vector<std::uint8_t> encodeImage(const Image& image, const EncodeSettings& settings);

// The type identifiers encodeImage writes on this machine (HEIC and AVIF depend on the
// encoders libheif was built with).
const std::vector<std::string>& encodableTypeIdentifiers();

// The image turned upright for an EXIF orientation (1 to 8); other values change nothing.
Image orientedImage(const Image& image, int orientation);

} // namespace vorn::platform
