#include "VornCore/Image/ImageCodec.hpp"

#include "Platform/Color/ColorProfiles.hpp"
#include "Platform/Folders/WholeFile.hpp"
#include "Platform/ImageIO/ImageMetadata.hpp"
#include "VornCore/Files/FileReading.hpp"
#include "VornCore/Image/ImageDataCompleteness.hpp"
#include "VornCore/Image/ImageLayerErrors.hpp"
#include "VornCore/Image/ParallelPNGEncoder.hpp"
#include "VornCore/Text/DecimalText.hpp"
#include "VornCore/VornError.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <system_error>
#include <thread>

namespace vorn {

namespace {

void checkWritable(const ImageEncodeOptions& options) {
    const bool allowed = options.format == ImageFormat::png ||
                         options.format == ImageFormat::jpeg ||
                         options.format == ImageFormat::tiff ||
                         (options.format == ImageFormat::heic && isEncodable(ImageFormat::heic));
    if (!allowed)
        throw VornError::invalidArgument("Encoding to " + std::string(rawValue(options.format)) +
                                         " is not supported on this system");
    if (!(options.scale > 0) || !std::isfinite(options.scale))
        throw VornError::invalidArgument("scale must be a positive number, got " +
                                         shortestDecimal(options.scale));
}

// RGB and grey images are written as they are; anything else is redrawn in sRGB first, so a
// written file is never in a model other than RGB or grey.
platform::Image normalizedColorSpace(const platform::Image& image) {
    const auto& space = image.colorSpace();
    if (space.isRGB() || space.kind == platform::ColorSpace::Kind::grey) return image;
    try {
        return platform::convertedToSRGB(image);
    } catch (const std::bad_alloc&) {
        throw VornError::imageEncodeFailed("Could not allocate an sRGB conversion buffer");
    } catch (const std::exception&) {
        throw VornError::imageEncodeFailed("sRGB conversion failed");
    }
}

// The one place where large PNGs meet the parallel encoder.
std::optional<std::vector<std::uint8_t>> encodeInParallel(const platform::Image& image,
                                                          double dpi) {
    const int cores = static_cast<int>(std::max(1U, std::thread::hardware_concurrency()));
    constexpr int level = 2;
    constexpr std::size_t bandBytes = 2'097'152;
    platform::Image normalized = normalizedColorSpace(image);
    // Untagged pixels are sRGB; the parallel encoder embeds the profile it is given, so it
    // gets the sRGB one rather than giving up for want of a profile.
    if (normalized.colorSpace().kind == platform::ColorSpace::Kind::sRGB &&
        !normalized.colorSpace().iccData)
        normalized.setColorSpace(
            ImageLayerErrors::orThrow(VornError::imageEncodeFailed("sRGB conversion failed"),
                                      [] { return platform::sRGBColorSpace(); }));
    return ParallelPNGEncoder::encode(normalized, dpi, cores, level, bandBytes);
}

std::string openSource(ImageCodec::Bytes data) {
    if (data.empty()) throw VornError::imageDecodeFailed("Image data is empty");
    auto type = platform::imageTypeIdentifier(data);
    if (!type) throw ImageLayerErrors::decodeFailure(platform::ImageIOError::Kind::notAnImage);
    return *type;
}

void checkComplete(ImageCodec::Bytes data, const std::string& type) {
    if (ImageDataCompleteness::isTruncated(data, type))
        throw VornError::imageDecodeFailed("Image data is truncated or corrupt");
}

platform::Image decodeFirstFrame(ImageCodec::Bytes data, bool applyOrientation) {
    try {
        return ImageLayerErrors::decoding(
            [&] { return platform::decodeImage(data, {.applyOrientation = applyOrientation}); });
    } catch (const std::length_error&) {
        // A declared size that does not fit the bytes: the data ends early.
        throw ImageLayerErrors::decodeFailure(platform::ImageIOError::Kind::corrupt);
    }
}

bool isEmpty(const platform::ImageMetadataBlocks& blocks) {
    return !blocks.exif && !blocks.xmp && !blocks.iptc;
}

} // namespace

std::vector<std::uint8_t> ImageCodec::encode(const platform::Image& image,
                                             const ImageEncodeOptions& options) {
    return encode(image, options, std::nullopt, true);
}

std::vector<std::uint8_t>
ImageCodec::encode(const platform::Image& image, const ImageEncodeOptions& options,
                   const std::optional<platform::ImageMetadataBlocks>& sourceProperties,
                   bool parallelPNG) {
    checkWritable(options);
    const double dpi = options.scale * 72;
    if (parallelPNG && options.format == ImageFormat::png && !sourceProperties &&
        std::int64_t{image.width()} * image.height() >= parallelPNGPixelThreshold) {
        if (auto bytes = encodeInParallel(image, dpi)) return std::move(*bytes);
    }
    platform::EncodeSettings settings;
    settings.typeIdentifier = std::string(typeIdentifier(options.format));
    settings.dpi = dpi;
    // NaN compares false both ways, so clamp would hand it on and the writer would round it to
    // an undefined integer quality; it names no quality at all, so the writer's default applies.
    if (isLossy(options.format) && !std::isnan(options.quality))
        settings.quality = std::clamp(options.quality, 0.0, 1.0);
    if (sourceProperties) settings.metadata = *sourceProperties;
    const platform::Image normalized = normalizedColorSpace(image);
    return ImageLayerErrors::orThrow(
        VornError::imageEncodeFailed("ImageIO failed to finalize " +
                                     std::string(rawValue(options.format)) + " data"),
        [&] { return platform::encodeImage(normalized, settings); });
}

std::vector<std::uint8_t> ImageCodec::transcode(Bytes data, const ImageEncodeOptions& options,
                                                std::optional<bool> parallelPNGOverride) {
    const std::string type = openSource(data);
    checkComplete(data, type);
    const platform::Image upright = decodeFirstFrame(data, true);
    std::optional<platform::ImageMetadataBlocks> source;
    if (options.metadata == ImageMetadataPolicy::preserveWithoutLocation) {
        auto cleaned = platform::metadataWithoutLocation(platform::readMetadataBlocks(data));
        if (!isEmpty(cleaned)) source = std::move(cleaned);
    }
    return encode(upright, options, source, parallelPNGOverride.value_or(true));
}

platform::Image ImageCodec::decode(Bytes data, bool applyOrientation) {
    const std::string type = openSource(data);
    checkComplete(data, type);
    return decodeFirstFrame(data, applyOrientation);
}

platform::Image ImageCodec::decode(const std::filesystem::path& file, bool applyOrientation) {
    std::string bytes;
    try {
        bytes = platform::readWholeFile(file, FileReading::defaultMaximumSize);
    } catch (const std::system_error& error) {
        // This message carries the system's own words for the failure, not the posix form.
        throw VornError::io("Could not read image at " + file.string() + ": " +
                            error.code().message());
    }
    return decode(Bytes(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()),
                  applyOrientation);
}

ImageInfo ImageCodec::inspect(Bytes data) {
    const std::string type = openSource(data);
    const platform::ImageProperties properties = ImageLayerErrors::orThrow(
        VornError::imageDecodeFailed("Image data has no readable first frame"),
        [&] { return platform::readImageProperties(data); });
    ImageInfo info;
    info.typeIdentifier = properties.typeIdentifier;
    info.format = imageFormatFromTypeIdentifier(properties.typeIdentifier);
    info.pixelSize = {properties.pixelWidth, properties.pixelHeight};
    info.orientation = properties.orientation.value_or(1);
    info.frameCount = properties.frameCount;
    info.dpi = properties.dpiWidth;
    return info;
}

double ImageCodec::pointScale(std::optional<double> dpi, std::string_view name) {
    if (name.ends_with("@2x")) return 2;
    if (name.ends_with("@3x")) return 3;
    if (!dpi || !std::isfinite(*dpi) || *dpi <= 0) return 1;
    return std::clamp(std::round(*dpi / 72), 1.0, 4.0);
}

double ImageCodec::pointScale(Bytes data, std::string_view name) {
    std::optional<double> dpi;
    try {
        dpi = inspect(data).dpi;
    } catch (const VornError&) {
    }
    return pointScale(dpi, name);
}

} // namespace vorn
