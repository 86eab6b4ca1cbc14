#pragma once

#include "Platform/Image/Image.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace vorn {

// Writes a PNG file from a large 8-bit RGB or RGBA image on all cores: rows are converted and
// filtered in parallel bands, the filtered data is deflated in independent jobs whose raw
// outputs join into one zlib stream, and the file is assembled chunk by chunk.
//
// It never fails loudly. Whenever the image is not one it handles (a format other than
// argb32Premultiplied or rgb24, a colour space that is not RGB or carries no ICC profile, an
// empty image) or any step goes wrong, encode gives nothing and the caller writes the file
// another way. Stateless: any thread may call it, several at once.
class ParallelPNGEncoder {
public:
    // Where the colour components sit in one source pixel.
    struct Layout {
        int redIndex = 0;
        int greenIndex = 0;
        int blueIndex = 0;
        int alphaIndex = 0;    // 0 and ignored when the layout is opaque
        bool isOpaque = false; // written as colour type 2 (RGB), else 6 (RGBA)
        bool isPremultiplied = false;
        int bytesPerPixel = 4;

        bool operator==(const Layout&) const = default;
    };

    // The PNG file bytes, or nothing. `threads` is clamped into 1...16 for the row pass;
    // `bandBytes` is the size of one unit of parallel work (0 gives nothing); `level` is the
    // zlib level of the image data; `dpi` goes into the pHYs chunk (a value whose pixels per
    // metre do not fit in 32 bits gives nothing).
    static std::optional<std::vector<std::uint8_t>>
    encode(const platform::Image& image, double dpi, int threads, int level, std::size_t bandBytes);

    // The layout of the image's pixels, or nothing when the format is not accepted.
    static std::optional<Layout> layout(const platform::Image& image);

    // The bytes as one zlib stream at level 9, or nothing when zlib reports an error.
    static std::optional<std::vector<std::uint8_t>>
    zlibCompress(std::span<const std::uint8_t> bytes);

    static void appendUInt32(std::vector<std::uint8_t>& buffer, std::uint32_t value);
    // Length, four-letter type, data and the CRC-32 of type and data.
    static void appendChunk(std::vector<std::uint8_t>& buffer, std::string_view type,
                            std::span<const std::uint8_t> data);
};

} // namespace vorn
