#pragma once

// Small hostile inputs for the image readers, built byte by byte so each shows one fault. The
// reader tests check what comes back; the fuzz seed writer puts the same bytes in the corpus.

#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

namespace vorn::platform::testing {

using ByteVector = std::vector<std::uint8_t>;

inline void putLittleEndian(ByteVector& bytes, std::size_t at, std::uint32_t value, int count) {
    for (int i = 0; i < count; ++i) bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// A GIF with a two-colour palette and one image whose LZW data (minimum code size 2) is the
// given sub-block, on a screen and with a frame of the given sizes.
inline ByteVector gif(int screenWidth, int screenHeight, int frameWidth, int frameHeight,
                      const ByteVector& lzw = {0x4C, 0x01}) {
    ByteVector bytes = {'G',  'I', 'F', '8', '9', 'a', 0,   0,   0,  0,
                        0x80, 0,   0,   0,   0,   0,   255, 255, 255};
    putLittleEndian(bytes, 6, static_cast<std::uint32_t>(screenWidth), 2);
    putLittleEndian(bytes, 8, static_cast<std::uint32_t>(screenHeight), 2);
    ByteVector frame = {0x2C, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, static_cast<std::uint8_t>(lzw.size())};
    putLittleEndian(frame, 5, static_cast<std::uint32_t>(frameWidth), 2);
    putLittleEndian(frame, 7, static_cast<std::uint32_t>(frameHeight), 2);
    frame.insert(frame.end(), lzw.begin(), lzw.end());
    frame.insert(frame.end(), {0, 0x3B});
    bytes.insert(bytes.end(), frame.begin(), frame.end());
    return bytes;
}

// A 1x1 GIF whose one pixel is colour 3 of a two-colour palette: the codes clear, 3, end.
inline ByteVector gifIndexBeyondPalette() { return gif(1, 1, 1, 1, {0x5C, 0x01}); }

inline ByteVector riff(const char* fourcc, const ByteVector& body) {
    ByteVector bytes = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'E', 'B', 'P', 0, 0, 0, 0, 0, 0, 0, 0};
    for (int i = 0; i < 4; ++i) bytes[12 + i] = static_cast<std::uint8_t>(fourcc[i]);
    putLittleEndian(bytes, 16, static_cast<std::uint32_t>(body.size()), 4);
    bytes.insert(bytes.end(), body.begin(), body.end());
    if (body.size() % 2 != 0) bytes.push_back(0);
    putLittleEndian(bytes, 4, static_cast<std::uint32_t>(bytes.size() - 8), 4);
    return bytes;
}

// A lossy WebP key frame header declaring the size, followed by a few zero bytes of data.
inline ByteVector webpLossyDeclaring(int width, int height) {
    // Frame tag: key frame, version 0, shown, first partition of 5 bytes.
    ByteVector body = {0xB0, 0x00, 0x00, 0x9D, 0x01, 0x2A, 0, 0, 0, 0};
    putLittleEndian(body, 6, static_cast<std::uint32_t>(width), 2);
    putLittleEndian(body, 8, static_cast<std::uint32_t>(height), 2);
    body.resize(body.size() + 16, 0);
    return riff("VP8 ", body);
}

// A lossless WebP header declaring the size, with its data cut off after a few bytes.
inline ByteVector webpLosslessDeclaring(int width, int height) {
    ByteVector body = {0x2F, 0, 0, 0, 0};
    const std::uint32_t header =
        static_cast<std::uint32_t>(width - 1) | (static_cast<std::uint32_t>(height - 1) << 14);
    putLittleEndian(body, 1, header, 4);
    body.insert(body.end(), {0x10, 0x88, 0x88});
    return riff("VP8L", body);
}

// A grey 8-bit TIFF of one strip, holding `strip` as its coded data.
inline ByteVector tiffDeclaring(std::uint32_t width, std::uint32_t height,
                                std::uint16_t compression, const ByteVector& strip) {
    struct Entry {
        std::uint16_t tag, type;
        std::uint32_t value;
    };
    const std::uint32_t stripOffset = 8 + 2 + 9 * 12 + 4;
    const Entry entries[] = {
        {256, 4, width},       {257, 4, height}, {258, 3, 8},
        {259, 3, compression}, {262, 3, 1},      {273, 4, stripOffset},
        {277, 3, 1},           {278, 4, height}, {279, 4, static_cast<std::uint32_t>(strip.size())},
    };
    ByteVector bytes(stripOffset, 0);
    bytes[0] = 'I', bytes[1] = 'I', bytes[2] = 42;
    putLittleEndian(bytes, 4, 8, 4);
    putLittleEndian(bytes, 8, 9, 2);
    std::size_t at = 10;
    for (const Entry& entry : entries) {
        putLittleEndian(bytes, at, entry.tag, 2);
        putLittleEndian(bytes, at + 2, entry.type, 2);
        putLittleEndian(bytes, at + 4, 1, 4);
        putLittleEndian(bytes, at + 8, entry.value, entry.type == 3 ? 2 : 4);
        at += 12;
    }
    bytes.insert(bytes.end(), strip.begin(), strip.end());
    return bytes;
}

// A 16x16 TIFF whose LZW strip is junk: its first code is not the clear code any encoder
// writes first, and the codes after it name table entries that do not exist yet.
inline ByteVector tiffJunkLZW() { return tiffDeclaring(16, 16, 5, ByteVector(64, 0xFF)); }

// The JPEG with its frame header declaring another size.
inline ByteVector jpegDeclaring(ByteVector jpeg, int width, int height) {
    for (std::size_t at = 2; at + 9 < jpeg.size(); ++at)
        if (jpeg[at] == 0xFF && jpeg[at + 1] == 0xC0) {
            jpeg[at + 5] = static_cast<std::uint8_t>(height >> 8);
            jpeg[at + 6] = static_cast<std::uint8_t>(height);
            jpeg[at + 7] = static_cast<std::uint8_t>(width >> 8);
            jpeg[at + 8] = static_cast<std::uint8_t>(width);
            break;
        }
    return jpeg;
}

// The JPEG with only `fraction` of its first scan's data kept, then a proper end marker, so
// the file looks complete from outside.
inline ByteVector jpegWithShortScan(const ByteVector& jpeg, double fraction) {
    std::size_t at = 2;
    while (at + 4 <= jpeg.size() && !(jpeg[at] == 0xFF && jpeg[at + 1] == 0xDA))
        at += 2 + ((std::size_t{jpeg[at + 2]} << 8) | jpeg[at + 3]);
    if (at + 4 > jpeg.size()) return jpeg;
    const std::size_t scan = at + 2 + ((std::size_t{jpeg[at + 2]} << 8) | jpeg[at + 3]);
    const auto kept =
        static_cast<std::size_t>(static_cast<double>(jpeg.size() - 2 - scan) * fraction);
    ByteVector out(jpeg.begin(), jpeg.begin() + static_cast<std::ptrdiff_t>(scan + kept));
    out.insert(out.end(), {0xFF, 0xD9});
    return out;
}

// A PNG chunk: length, type, body and CRC.
inline ByteVector pngChunk(const std::string& type, const ByteVector& body) {
    ByteVector chunk(4, 0);
    for (int i = 0; i < 4; ++i) chunk[i] = static_cast<std::uint8_t>(body.size() >> (24 - 8 * i));
    chunk.insert(chunk.end(), type.begin(), type.end());
    chunk.insert(chunk.end(), body.begin(), body.end());
    const auto crc =
        static_cast<std::uint32_t>(crc32(0, chunk.data() + 4, static_cast<uInt>(chunk.size() - 4)));
    for (int i = 0; i < 4; ++i) chunk.push_back(static_cast<std::uint8_t>(crc >> (24 - 8 * i)));
    return chunk;
}

// A 2x2 8-bit palette PNG of opaque red and half-transparent blue, with the pixels 0, 1, 1 and
// `lastIndex`.
inline ByteVector palettePNG(std::uint8_t lastIndex) {
    ByteVector png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    const ByteVector header = {0, 0, 0, 2, 0, 0, 0, 2, 8, 3, 0, 0, 0};
    const ByteVector rows = {0, 0, 1, 0, 1, lastIndex}; // filter byte, then indices, per row
    uLongf size = compressBound(static_cast<uLong>(rows.size()));
    ByteVector compressed(size);
    compress2(compressed.data(), &size, rows.data(), static_cast<uLong>(rows.size()), 9);
    compressed.resize(size);
    for (const auto& chunk :
         {pngChunk("IHDR", header), pngChunk("PLTE", {255, 0, 0, 0, 0, 255}),
          pngChunk("tRNS", {255, 128}), pngChunk("IDAT", compressed), pngChunk("IEND", {})})
        png.insert(png.end(), chunk.begin(), chunk.end());
    return png;
}

// The PNG with a zTXt chunk after IHDR that declares 2 GB but holds a few bytes.
inline ByteVector pngWithOverlongText(ByteVector png) {
    const ByteVector chunk = {0x78, 0x5F, 0x00, 0x00, 'z', 'T', 'X', 't', 'a', 0, 0, 0x78, 0x9C};
    png.insert(png.begin() + 33, chunk.begin(), chunk.end());
    return png;
}

// The PNG with a compressed iTXt XMP packet of `size` bytes after IHDR: a packet that
// inflates from a few kilobytes to many megabytes.
inline ByteVector pngWithCompressedXMP(ByteVector png, std::size_t size) {
    std::string packet = "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\">";
    packet.resize(size - 12, ' ');
    packet += "</x:xmpmeta>";
    uLongf compressedSize = compressBound(static_cast<uLong>(packet.size()));
    ByteVector compressed(compressedSize);
    compress2(compressed.data(), &compressedSize, reinterpret_cast<const Bytef*>(packet.data()),
              static_cast<uLong>(packet.size()), 9);
    compressed.resize(compressedSize);
    const std::string keyword = "XML:com.adobe.xmp";
    ByteVector body(keyword.begin(), keyword.end());
    body.insert(body.end(), {0, 1, 0, 0, 0}); // compressed with deflate, no language
    body.insert(body.end(), compressed.begin(), compressed.end());
    const ByteVector chunk = pngChunk("iTXt", body);
    png.insert(png.begin() + 33, chunk.begin(), chunk.end());
    return png;
}

} // namespace vorn::platform::testing
