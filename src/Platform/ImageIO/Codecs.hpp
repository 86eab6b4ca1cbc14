#pragma once

// The per-format readers and writers behind ImageIO.hpp. Internal to this layer.

#include "Platform/ImageIO/ImageIO.hpp"

#include <functional>

namespace vorn::platform::codecs {

using Bytes = std::span<const std::uint8_t>;

ImageProperties pngProperties(Bytes data);
Image decodePNG(Bytes data, bool keepSixteenBit);
std::vector<std::uint8_t> encodePNG(const Image& image, const EncodeSettings& settings);
ImageMetadataBlocks pngMetadata(Bytes data);

ImageProperties jpegProperties(Bytes data);
Image decodeJPEG(Bytes data);
std::vector<std::uint8_t> encodeJPEG(const Image& image, const EncodeSettings& settings);
ImageMetadataBlocks jpegMetadata(Bytes data);

ImageProperties heifProperties(Bytes data, const std::string& typeIdentifier);
Image decodeHEIF(Bytes data);
std::vector<std::uint8_t> encodeHEIF(const Image& image, const EncodeSettings& settings);
ImageMetadataBlocks heifMetadata(Bytes data);
bool heifCanEncode(bool avif);

ImageProperties gifProperties(Bytes data);
Image decodeGIF(Bytes data);

ImageProperties tiffProperties(Bytes data);
Image decodeTIFF(Bytes data);
std::vector<std::uint8_t> encodeTIFF(const Image& image, const EncodeSettings& settings);
ImageMetadataBlocks tiffMetadata(Bytes data);

ImageProperties webpProperties(Bytes data);
Image decodeWebP(Bytes data);
ImageMetadataBlocks webpMetadata(Bytes data);

// Shared pixel plumbing.
[[noreturn]] void fail(ImageIOError::Kind kind, const std::string& message);
void requireAllowedSize(std::int64_t width, std::int64_t height);
// Refuses a declared size that the stored bytes cannot fill, before the pixels are allocated,
// so a tiny file cannot make a decoder allocate for an image it does not hold. `decodedBytes`
// is what the coded data expands to and `maxExpansion` the most that any valid stream of its
// coding expands one stored byte to, so a valid file always passes. Throws corrupt.
void requireDataFor(std::uint64_t decodedBytes, std::uint64_t storedBytes,
                    std::uint64_t maxExpansion, const char* format);

// Straight (not premultiplied) components of row y: 4 bytes R, G, B, A per pixel.
void straightRGBA8Row(const Image& image, int y, std::uint8_t* out);
// Straight 16-bit components of row y: 4 native-endian values R, G, B, A per pixel.
void straightRGBA16Row(const Image& image, int y, std::uint16_t* out);
// Stores straight R, G, B, A bytes as row y of an argb32Premultiplied image.
void storeRGBA8Row(Image& image, int y, const std::uint8_t* rgba);
void storeRGBA16Row(Image& image, int y, const std::uint16_t* rgba);

bool isOpaque(const Image& image);
bool isGreyTagged(const Image& image);
// The tag for an embedded profile; grey sources without a profile are tagged grey, other
// sources without one stay untagged sRGB.
ColorSpace colorSpaceFor(std::span<const std::uint8_t> icc, bool greySource);
// ICC bytes to embed when writing: the image's own, or none for untagged sRGB.
std::span<const std::uint8_t> iccToWrite(const Image& image);

} // namespace vorn::platform::codecs
