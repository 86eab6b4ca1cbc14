#pragma once

// Reading back PNG files in tests: chunks with their CRCs checked, the inflated image data,
// and the pixels as an independent decoder (libpng) sees them.

#include "Platform/Image/Image.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vorn::testing {

struct PNGChunk {
    std::string type;
    std::vector<std::uint8_t> data;
};

// The chunks after the signature; fails the test on a bad signature, length or CRC.
std::vector<PNGChunk> readChunks(const std::vector<std::uint8_t>& file);

// The concatenated IDAT data inflated as one zlib stream (inflate checks its Adler-32).
std::vector<std::uint8_t> inflateImageData(const std::vector<PNGChunk>& chunks);

struct DecodedPNG {
    int width = 0;
    int height = 0;
    int colorType = 0;
    std::vector<std::uint8_t> rgba; // straight RGBA, 4 bytes per pixel, rows packed
};
// Decoded with libpng; nothing when libpng rejects the file.
std::optional<DecodedPNG> decodeWithLibpng(const std::vector<std::uint8_t>& file);

// Whether `pngcheck` accepts the file; nothing when pngcheck is not installed.
std::optional<bool> pngcheckAccepts(const std::vector<std::uint8_t>& file);

// A small well-formed RGB display profile header with no tags, enough for PNG readers.
std::vector<std::uint8_t> sampleICCProfile();

// An image of the given size whose pixels mix flat areas, a gradient and noise, so that every
// filter gets chosen somewhere. Transparent content varies alpha, including 0 and 255.
platform::Image sampleImage(int width, int height, platform::PixelFormat format, unsigned seed = 1);

} // namespace vorn::testing
