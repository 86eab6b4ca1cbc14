#include "Platform/ImageIO/Codecs.hpp"

#include <gif_lib.h>

#include <algorithm>
#include <cstring>

namespace vorn::platform::codecs {

namespace {

// An LZW code of n bits names a string of at most 2^n pixels, and codes have at most 12 bits:
// 4096 pixels per 1.5 bytes.
constexpr std::uint64_t lzwExpansion = 2731;

struct Walk {
    int screenWidth = 0;
    int screenHeight = 0;
    int frames = 0;
    bool complete = false;
};

std::size_t skipSubBlocks(Bytes data, std::size_t at) {
    while (at < data.size()) {
        const std::size_t length = data[at];
        ++at;
        if (length == 0) return at;
        at += length;
    }
    return data.size() + 1;
}

// Counts the images without decoding them: a GIF is a header, an optional colour table and
// a list of blocks whose data are length-prefixed sub-blocks.
Walk walk(Bytes data) {
    Walk result;
    if (data.size() < 13 ||
        (std::memcmp(data.data(), "GIF87a", 6) != 0 && std::memcmp(data.data(), "GIF89a", 6) != 0))
        return result;
    result.screenWidth = data[6] | (data[7] << 8);
    result.screenHeight = data[8] | (data[9] << 8);
    std::size_t at = 13;
    if (data[10] & 0x80) at += 3 * (std::size_t{2} << (data[10] & 7));
    while (at < data.size()) {
        const std::uint8_t kind = data[at];
        if (kind == 0x3B) {
            result.complete = true;
            break;
        }
        if (kind == 0x21) {
            at = skipSubBlocks(data, at + 2);
        } else if (kind == 0x2C) {
            if (at + 10 > data.size()) break;
            const std::uint8_t flags = data[at + 9];
            at += 10;
            if (flags & 0x80) at += 3 * (std::size_t{2} << (flags & 7));
            at = skipSubBlocks(data, at + 1); // after the LZW minimum code size
            if (at > data.size()) break;
            ++result.frames;
        } else {
            break;
        }
    }
    return result;
}

struct Input {
    Bytes data;
    std::size_t at = 0;
};

int readInput(GifFileType* gif, GifByteType* out, int length) {
    auto* input = static_cast<Input*>(gif->UserData);
    const std::size_t count = std::min<std::size_t>(static_cast<std::size_t>(std::max(length, 0)),
                                                    input->data.size() - input->at);
    std::memcpy(out, input->data.data() + input->at, count);
    input->at += count;
    return static_cast<int>(count);
}

struct GifCloser {
    void operator()(GifFileType* gif) const {
        int error = 0;
        DGifCloseFile(gif, &error);
    }
};

} // namespace

ImageProperties gifProperties(Bytes data) {
    const Walk found = walk(data);
    ImageProperties properties;
    properties.typeIdentifier = "com.compuserve.gif";
    properties.pixelWidth = found.screenWidth;
    properties.pixelHeight = found.screenHeight;
    properties.frameCount = found.frames;
    properties.hasAlpha = true;
    if (found.frames == 0 || found.screenWidth == 0 || found.screenHeight == 0)
        fail(ImageIOError::Kind::noReadableFrame, "the GIF holds no readable image");
    return properties;
}

Image decodeGIF(Bytes data) {
    const ImageProperties properties = gifProperties(data);
    requireAllowedSize(properties.pixelWidth, properties.pixelHeight);
    // The canvas is the screen's size, so the screen is bounded like a frame.
    requireDataFor(std::uint64_t(properties.pixelWidth) * std::uint64_t(properties.pixelHeight),
                   data.size(), lzwExpansion, "GIF");
    Input input{data, 0};
    int error = 0;
    const std::unique_ptr<GifFileType, GifCloser> gif(DGifOpen(&input, readInput, &error));
    if (!gif) fail(ImageIOError::Kind::corrupt, "giflib could not open the GIF");

    int transparent = -1;
    GifRecordType record = UNDEFINED_RECORD_TYPE;
    do {
        if (DGifGetRecordType(gif.get(), &record) == GIF_ERROR) break;
        if (record == EXTENSION_RECORD_TYPE) {
            int code = 0;
            GifByteType* block = nullptr;
            if (DGifGetExtension(gif.get(), &code, &block) == GIF_ERROR) break;
            if (code == GRAPHICS_EXT_FUNC_CODE && block != nullptr && block[0] >= 4)
                transparent = (block[1] & 1) ? block[4] : -1;
            while (block != nullptr)
                if (DGifGetExtensionNext(gif.get(), &block) == GIF_ERROR) break;
            continue;
        }
        if (record != IMAGE_DESC_RECORD_TYPE) continue;
        if (DGifGetImageDesc(gif.get()) == GIF_ERROR) break;
        const GifImageDesc& frame = gif->Image;
        const ColorMapObject* map = frame.ColorMap != nullptr ? frame.ColorMap : gif->SColorMap;
        if (map == nullptr || frame.Width <= 0 || frame.Height <= 0 ||
            !ImageSizeLimits::allows(frame.Width, frame.Height))
            break;
        requireDataFor(std::uint64_t(frame.Width) * std::uint64_t(frame.Height), data.size(),
                       lzwExpansion, "GIF");
        std::vector<GifPixelType> indices(static_cast<std::size_t>(frame.Width) * frame.Height);
        bool read = true;
        if (frame.Interlace) {
            const int starts[] = {0, 4, 2, 1}, steps[] = {8, 8, 4, 2};
            for (int pass = 0; pass < 4 && read; ++pass)
                for (int y = starts[pass]; y < frame.Height && read; y += steps[pass])
                    read = DGifGetLine(gif.get(),
                                       indices.data() + static_cast<std::size_t>(y) * frame.Width,
                                       frame.Width) != GIF_ERROR;
        } else {
            for (int y = 0; y < frame.Height && read; ++y)
                read = DGifGetLine(gif.get(),
                                   indices.data() + static_cast<std::size_t>(y) * frame.Width,
                                   frame.Width) != GIF_ERROR;
        }
        if (!read) break;
        // The first frame drawn on a transparent canvas of the logical screen's size.
        Image image(properties.pixelWidth, properties.pixelHeight,
                    PixelFormat::argb32Premultiplied);
        std::uint8_t* pixels = image.mutablePixels();
        for (int y = 0; y < frame.Height; ++y) {
            const int canvasY = frame.Top + y;
            if (canvasY < 0 || canvasY >= image.height()) continue;
            for (int x = 0; x < frame.Width; ++x) {
                const int canvasX = frame.Left + x;
                if (canvasX < 0 || canvasX >= image.width()) continue;
                const int index = indices[static_cast<std::size_t>(y) * frame.Width + x];
                if (index == transparent) continue;
                if (index >= map->ColorCount)
                    fail(ImageIOError::Kind::corrupt,
                         "a GIF pixel names a colour beyond the palette");
                const GifColorType& c = map->Colors[index];
                const std::uint32_t word =
                    0xff000000U | (std::uint32_t{c.Red} << 16) | (c.Green << 8) | c.Blue;
                std::memcpy(pixels + image.stride() * static_cast<std::size_t>(canvasY) +
                                canvasX * 4,
                            &word, 4);
            }
        }
        return image;
    } while (record != TERMINATE_RECORD_TYPE);
    fail(ImageIOError::Kind::corrupt, "the GIF's first image cannot be decoded");
}

} // namespace vorn::platform::codecs
