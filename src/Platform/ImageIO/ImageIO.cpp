#include "Platform/ImageIO/ImageIO.hpp"

#include "Platform/ImageIO/Codecs.hpp"
#include "Platform/ImageIO/Exif.hpp"

#include <cstring>
#include <new>
#include <stdexcept>
#include <string_view>

namespace vorn::platform {

namespace {

bool startsWith(std::span<const std::uint8_t> data, std::string_view prefix, std::size_t at = 0) {
    return data.size() >= at + prefix.size() &&
           std::memcmp(data.data() + at, prefix.data(), prefix.size()) == 0;
}

// The HEIF family shares one container; its brands tell HEIC (HEVC) from AVIF (AV1).
std::optional<std::string> heifType(std::span<const std::uint8_t> data) {
    if (data.size() < 16 || !startsWith(data, "ftyp", 4)) return std::nullopt;
    const std::size_t boxSize =
        (std::size_t{data[0]} << 24) | (data[1] << 16) | (data[2] << 8) | data[3];
    const std::size_t end = std::min(boxSize, data.size());
    bool heic = false, avif = false, heif = false;
    for (std::size_t at = 8; at + 4 <= end; at += 4) {
        if (at == 12) continue; // the minor version
        const std::string_view brand(reinterpret_cast<const char*>(data.data() + at), 4);
        if (brand == "heic" || brand == "heix" || brand == "heim" || brand == "heis" ||
            brand == "hevc" || brand == "hevx")
            heic = heic || at == 8 || !avif;
        else if (brand == "avif" || brand == "avis")
            avif = avif || at == 8 || !heic;
        else if (brand == "mif1" || brand == "msf1")
            heif = true;
        if (at == 8 && (heic || avif)) break; // the major brand decides when it can
    }
    if (heic) return "public.heic";
    if (avif) return "public.avif";
    if (heif) return "public.heif";
    return std::nullopt;
}

enum class Family { png, jpeg, gif, tiff, webp, heif };

Family familyOf(const std::string& type) {
    if (type == "public.png") return Family::png;
    if (type == "public.jpeg") return Family::jpeg;
    if (type == "com.compuserve.gif") return Family::gif;
    if (type == "public.tiff") return Family::tiff;
    if (type == "org.webmproject.webp") return Family::webp;
    return Family::heif;
}

std::string requireType(std::span<const std::uint8_t> data) {
    auto type = imageTypeIdentifier(data);
    if (!type)
        throw ImageIOError(ImageIOError::Kind::notAnImage,
                           "the data is not an image format this system reads");
    return *type;
}

} // namespace

std::optional<std::string> imageTypeIdentifier(std::span<const std::uint8_t> data) {
    if (startsWith(data, std::string_view("\x89PNG\r\n\x1a\n", 8))) return "public.png";
    if (data.size() >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF)
        return "public.jpeg";
    if (startsWith(data, "GIF87a") || startsWith(data, "GIF89a")) return "com.compuserve.gif";
    if (startsWith(data, std::string_view("II*\0", 4)) ||
        startsWith(data, std::string_view("MM\0*", 4)))
        return "public.tiff";
    if (startsWith(data, "RIFF") && startsWith(data, "WEBP", 8)) return "org.webmproject.webp";
    return heifType(data);
}

ImageProperties readImageProperties(std::span<const std::uint8_t> data) {
    const std::string type = requireType(data);
    switch (familyOf(type)) {
    case Family::png:
        return codecs::pngProperties(data);
    case Family::jpeg:
        return codecs::jpegProperties(data);
    case Family::gif:
        return codecs::gifProperties(data);
    case Family::tiff:
        return codecs::tiffProperties(data);
    case Family::webp:
        return codecs::webpProperties(data);
    case Family::heif:
        return codecs::heifProperties(data, type);
    }
    throw ImageIOError(ImageIOError::Kind::notAnImage, "unknown image family");
}

namespace {

Image decodeFirstImage(std::span<const std::uint8_t> data, const DecodeOptions& options) {
    const std::string type = requireType(data);
    Image image;
    std::optional<int> orientation;
    switch (familyOf(type)) {
    case Family::png:
        image = codecs::decodePNG(data, options.keepSixteenBit);
        orientation = codecs::pngProperties(data).orientation;
        break;
    case Family::jpeg:
        image = codecs::decodeJPEG(data);
        orientation = codecs::jpegProperties(data).orientation;
        break;
    case Family::gif:
        image = codecs::decodeGIF(data);
        break;
    case Family::tiff:
        image = codecs::decodeTIFF(data);
        orientation = codecs::tiffProperties(data).orientation;
        break;
    case Family::webp:
        image = codecs::decodeWebP(data);
        break;
    case Family::heif:
        image = codecs::decodeHEIF(data); // libheif has already applied the container's transforms
        break;
    }
    if (options.applyOrientation && orientation) return orientedImage(image, *orientation);
    return image;
}

} // namespace

Image decodeImage(std::span<const std::uint8_t> data, const DecodeOptions& options) {
    // Declared sizes within the limits may still be more than this machine can hold; the
    // caller hears of it as of any other image it cannot read.
    try {
        return decodeFirstImage(data, options);
    } catch (const std::bad_alloc&) {
        throw ImageIOError(ImageIOError::Kind::tooLarge,
                           "not enough memory for the image's declared size");
    } catch (const std::length_error& error) {
        throw ImageIOError(ImageIOError::Kind::tooLarge, error.what());
    }
}

ImageMetadataBlocks readMetadataBlocks(std::span<const std::uint8_t> data) {
    const auto type = imageTypeIdentifier(data);
    if (!type) return {};
    try {
        switch (familyOf(*type)) {
        case Family::png:
            return codecs::pngMetadata(data);
        case Family::jpeg:
            return codecs::jpegMetadata(data);
        case Family::gif:
            return {};
        case Family::tiff:
            return codecs::tiffMetadata(data);
        case Family::webp:
            return codecs::webpMetadata(data);
        case Family::heif:
            return codecs::heifMetadata(data);
        }
    } catch (const std::exception&) {
        // Metadata is optional: damaged blocks read as absent.
    }
    return {};
}

std::vector<std::uint8_t> encodeImage(const Image& image, const EncodeSettings& settings) {
    if (image.isNull() || image.width() <= 0 || image.height() <= 0)
        throw ImageIOError(ImageIOError::Kind::cannotEncode, "an empty image cannot be written");
    // Carried EXIF must agree with what is written: upright, at the new resolution.
    EncodeSettings prepared = settings;
    if (prepared.metadata.exif)
        prepared.metadata.exif = exif::preparedForWriting(*prepared.metadata.exif, settings.dpi);
    const std::string& type = settings.typeIdentifier;
    if (type == "public.png") return codecs::encodePNG(image, prepared);
    if (type == "public.jpeg") return codecs::encodeJPEG(image, prepared);
    if (type == "public.tiff") return codecs::encodeTIFF(image, prepared);
    if (type == "public.heic" || type == "public.avif") return codecs::encodeHEIF(image, prepared);
    throw ImageIOError(ImageIOError::Kind::cannotEncode, "no writer for " + type);
}

const std::vector<std::string>& encodableTypeIdentifiers() {
    static const std::vector<std::string> types = [] {
        std::vector<std::string> out = {"public.png", "public.jpeg", "public.tiff"};
        if (codecs::heifCanEncode(false)) out.emplace_back("public.heic");
        if (codecs::heifCanEncode(true)) out.emplace_back("public.avif");
        return out;
    }();
    return types;
}

} // namespace vorn::platform
