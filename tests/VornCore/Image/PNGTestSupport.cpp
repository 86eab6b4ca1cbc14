#include "VornCore/Image/PNGTestSupport.hpp"

#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>

#include <unistd.h>

namespace vorn::testing {

namespace {

std::uint32_t readUInt32(const std::uint8_t* at) {
    return std::uint32_t{at[0]} << 24 | std::uint32_t{at[1]} << 16 | std::uint32_t{at[2]} << 8 |
           at[3];
}

} // namespace

std::vector<PNGChunk> readChunks(const std::vector<std::uint8_t>& file) {
    constexpr std::uint8_t signature[] = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A};
    std::vector<PNGChunk> chunks;
    if (file.size() < 8 || std::memcmp(file.data(), signature, 8) != 0) {
        ADD_FAILURE() << "no PNG signature";
        return chunks;
    }
    std::size_t at = 8;
    while (at < file.size()) {
        if (file.size() - at < 12) {
            ADD_FAILURE() << "truncated chunk at " << at;
            break;
        }
        const std::uint32_t length = readUInt32(file.data() + at);
        if (file.size() - at - 12 < length) {
            ADD_FAILURE() << "chunk length runs past the end at " << at;
            break;
        }
        PNGChunk chunk;
        chunk.type.assign(reinterpret_cast<const char*>(file.data() + at + 4), 4);
        chunk.data.assign(file.begin() + at + 8, file.begin() + at + 8 + length);
        const auto crc = crc32(crc32(0, nullptr, 0), file.data() + at + 4, length + 4);
        EXPECT_EQ(readUInt32(file.data() + at + 8 + length), crc) << chunk.type << " CRC";
        chunks.push_back(std::move(chunk));
        at += 12 + length;
    }
    return chunks;
}

std::vector<std::uint8_t> inflateImageData(const std::vector<PNGChunk>& chunks) {
    std::vector<std::uint8_t> stream;
    for (const auto& chunk : chunks)
        if (chunk.type == "IDAT") stream.insert(stream.end(), chunk.data.begin(), chunk.data.end());
    z_stream z{};
    EXPECT_EQ(inflateInit(&z), Z_OK);
    std::vector<std::uint8_t> out;
    std::uint8_t buffer[65536];
    z.next_in = stream.data();
    z.avail_in = static_cast<uInt>(stream.size());
    int result = Z_OK;
    while (result == Z_OK) {
        z.next_out = buffer;
        z.avail_out = sizeof buffer;
        result = inflate(&z, Z_NO_FLUSH);
        out.insert(out.end(), buffer, buffer + (sizeof buffer - z.avail_out));
    }
    EXPECT_EQ(result, Z_STREAM_END) << (z.msg ? z.msg : "");
    EXPECT_EQ(z.avail_in, 0u) << "bytes after the zlib stream";
    inflateEnd(&z);
    return out;
}

std::optional<DecodedPNG> decodeWithLibpng(const std::vector<std::uint8_t>& file) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, file.data(), file.size())) {
        ADD_FAILURE() << "libpng: " << image.message;
        return std::nullopt;
    }
    DecodedPNG decoded;
    decoded.width = static_cast<int>(image.width);
    decoded.height = static_cast<int>(image.height);
    decoded.colorType = (image.format & PNG_FORMAT_FLAG_ALPHA) ? 6 : 2;
    image.format = PNG_FORMAT_RGBA;
    decoded.rgba.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, decoded.rgba.data(), 0, nullptr)) {
        ADD_FAILURE() << "libpng: " << image.message;
        png_image_free(&image);
        return std::nullopt;
    }
    return decoded;
}

std::optional<bool> pngcheckAccepts(const std::vector<std::uint8_t>& file) {
    if (std::system("command -v pngcheck >/dev/null 2>&1") != 0) return std::nullopt;
    static int counter = 0;
    const std::string path = ::testing::TempDir() + "kivvo-pngcheck-" + std::to_string(::getpid()) +
                             "-" + std::to_string(++counter) + ".png";
    {
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(file.data()),
                  static_cast<std::streamsize>(file.size()));
    }
    const int status = std::system(("pngcheck -q '" + path + "' >/dev/null 2>&1").c_str());
    std::remove(path.c_str());
    return status == 0;
}

std::vector<std::uint8_t> sampleICCProfile() {
    std::vector<std::uint8_t> profile(132, 0);
    const auto put32 = [&](std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) profile[at + i] = static_cast<std::uint8_t>(v >> (24 - 8 * i));
    };
    const auto putTag = [&](std::size_t at, const char* text) {
        std::memcpy(&profile[at], text, 4);
    };
    put32(0, 132);         // size
    put32(8, 0x02100000);  // version 2.1
    putTag(12, "mntr");    // display class
    putTag(16, "RGB ");    // data colour space
    putTag(20, "XYZ ");    // connection space
    putTag(36, "acsp");    // signature
    put32(68, 0x0000F6D6); // D50 illuminant
    put32(72, 0x00010000);
    put32(76, 0x0000D32D);
    put32(128, 0); // no tags
    return profile;
}

platform::Image sampleImage(int width, int height, platform::PixelFormat format, unsigned seed) {
    platform::ColorSpace space;
    space.iccData = std::make_shared<const std::vector<std::uint8_t>>(sampleICCProfile());
    platform::Image image(width, height, format, space);
    std::mt19937 random(seed);
    const bool opaque = format == platform::PixelFormat::rgb24;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            std::uint8_t r, g, b, a;
            switch ((x / 7 + y / 5) % 4) {
            case 0: // flat panel
                r = 240, g = 240, b = 236, a = 255;
                break;
            case 1: // gradient
                r = static_cast<std::uint8_t>(x * 3), g = static_cast<std::uint8_t>(y * 5),
                b = static_cast<std::uint8_t>(x + y), a = static_cast<std::uint8_t>(255 - x % 64);
                break;
            case 2: // fully transparent where alpha exists
                r = 20, g = 40, b = 60, a = 0;
                break;
            default: // noise
                r = static_cast<std::uint8_t>(random()), g = static_cast<std::uint8_t>(random()),
                b = static_cast<std::uint8_t>(random()), a = static_cast<std::uint8_t>(random());
            }
            if (opaque) a = 255;
            setPixel(image, x, y, {r, g, b, a});
        }
    }
    return image;
}

} // namespace vorn::testing
