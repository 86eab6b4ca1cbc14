#include "Platform/ImageIO/Codecs.hpp"
#include "Platform/ImageIO/Exif.hpp"
#include "Platform/ImageIO/PNGChunks.hpp"

#include <png.h>
#include <zlib.h>

#include <bit>
#include <cmath>
#include <csetjmp>
#include <cstring>
#include <optional>

namespace vorn::platform {

bool walkPNGChunks(
    std::span<const std::uint8_t> png,
    const std::function<bool(std::string_view, std::span<const std::uint8_t>)>& visit) {
    if (png.size() < 8 || std::memcmp(png.data(), pngSignature, 8) != 0) return false;
    std::size_t at = 8;
    while (png.size() - at >= 12) {
        const std::uint32_t length =
            (std::uint32_t{png[at]} << 24) | (png[at + 1] << 16) | (png[at + 2] << 8) | png[at + 3];
        if (length > png.size() - at - 12) break;
        const std::string_view type(reinterpret_cast<const char*>(png.data() + at + 4), 4);
        if (!visit(type, png.subspan(at + 8, length)) || type == "IEND") break;
        at += std::size_t{length} + 12;
    }
    return true;
}

namespace codecs {

namespace {

std::uint32_t bigEndian32(std::span<const std::uint8_t> data, std::size_t at) {
    return (std::uint32_t{data[at]} << 24) | (data[at + 1] << 16) | (data[at + 2] << 8) |
           data[at + 3];
}

// Inflates at most `limit` bytes; text and profile chunks are small, and a zlib bomb in
// one must not grow without bound.
std::optional<std::vector<std::uint8_t>> inflateBounded(std::span<const std::uint8_t> data,
                                                        std::size_t limit) {
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK) return std::nullopt;
    std::vector<std::uint8_t> out;
    std::uint8_t buffer[16384];
    stream.next_in = const_cast<Bytef*>(data.data());
    stream.avail_in = static_cast<uInt>(data.size());
    int result = Z_OK;
    while (result == Z_OK) {
        stream.next_out = buffer;
        stream.avail_out = sizeof buffer;
        result = inflate(&stream, Z_NO_FLUSH);
        if (result != Z_OK && result != Z_STREAM_END) break;
        out.insert(out.end(), buffer, buffer + (sizeof buffer - stream.avail_out));
        if (out.size() > limit) {
            result = Z_MEM_ERROR;
            break;
        }
        if (result == Z_OK && stream.avail_in == 0 && stream.avail_out != 0) break;
    }
    inflateEnd(&stream);
    if (result != Z_STREAM_END) return std::nullopt;
    return out;
}

constexpr std::size_t textLimit = 16 * 1024 * 1024;
// XMP packets run to kilobytes, a few hundred at most with a thumbnail inside; a larger one
// inflated from a few bytes is a bomb, not metadata.
constexpr std::size_t xmpLimit = 4 * 1024 * 1024;

struct TextChunk {
    std::string keyword;
    std::string text;
};

std::optional<TextChunk> readTextChunk(std::string_view type, std::span<const std::uint8_t> data,
                                       std::size_t limit = textLimit) {
    const auto* begin = reinterpret_cast<const char*>(data.data());
    const std::string_view all(begin, data.size());
    const auto keywordEnd = all.find('\0');
    if (keywordEnd == std::string_view::npos) return std::nullopt;
    TextChunk chunk{std::string(all.substr(0, keywordEnd)), {}};
    std::string_view rest = all.substr(keywordEnd + 1);
    if (type == "tEXt") {
        chunk.text = std::string(rest);
        return chunk;
    }
    bool compressed = false;
    if (type == "zTXt") {
        if (rest.empty()) return std::nullopt;
        compressed = true;
        rest.remove_prefix(1);
    } else if (type == "iTXt") {
        if (rest.size() < 2) return std::nullopt;
        compressed = rest[0] != 0;
        rest.remove_prefix(2);
        for (int skip = 0; skip < 2; ++skip) { // language tag, translated keyword
            const auto end = rest.find('\0');
            if (end == std::string_view::npos) return std::nullopt;
            rest.remove_prefix(end + 1);
        }
    } else {
        return std::nullopt;
    }
    if (!compressed) {
        chunk.text = std::string(rest);
        return chunk;
    }
    const auto inflated =
        inflateBounded({reinterpret_cast<const std::uint8_t*>(rest.data()), rest.size()}, limit);
    if (!inflated) return std::nullopt;
    chunk.text.assign(inflated->begin(), inflated->end());
    return chunk;
}

void onError(png_structp png, png_const_charp) {
    std::longjmp(png_jmpbuf(png), 1); // NOLINT: libpng's documented way out
}
void onWarning(png_structp, png_const_charp) {}

struct Reader {
    std::span<const std::uint8_t> data;
    std::size_t at = 0;
};

void readFromMemory(png_structp png, png_bytep out, png_size_t length) {
    auto* reader = static_cast<Reader*>(png_get_io_ptr(png));
    if (length > reader->data.size() - reader->at) png_error(png, "read past the end");
    std::memcpy(out, reader->data.data() + reader->at, length);
    reader->at += length;
}

void writeToVector(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}
void flushNothing(png_structp) {}

// The compressed bytes of the image data, over all IDAT chunks.
std::uint64_t idatBytes(std::span<const std::uint8_t> data) {
    std::uint64_t total = 0;
    walkPNGChunks(data, [&](std::string_view type, std::span<const std::uint8_t> body) {
        if (type == "IDAT") total += body.size();
        return true;
    });
    return total;
}

} // namespace

ImageProperties pngProperties(Bytes data) {
    ImageProperties properties;
    properties.typeIdentifier = "public.png";
    bool sawHeader = false;
    std::optional<int> frames;
    walkPNGChunks(data, [&](std::string_view type, std::span<const std::uint8_t> body) {
        if (!sawHeader) {
            if (type != "IHDR" || body.size() != 13) return false;
            sawHeader = true;
            properties.pixelWidth =
                static_cast<int>(std::min<std::uint32_t>(bigEndian32(body, 0), 0x7fffffff));
            properties.pixelHeight =
                static_cast<int>(std::min<std::uint32_t>(bigEndian32(body, 4), 0x7fffffff));
            properties.bitsPerComponent = body[8];
            const int colourType = body[9];
            properties.colorModel = (colourType & 2) ? ImageColorModel::rgb : ImageColorModel::grey;
            if (colourType == 3) properties.colorModel = ImageColorModel::rgb;
            properties.hasAlpha = (colourType & 4) != 0;
        } else if (type == "tRNS") {
            properties.hasAlpha = true;
        } else if (type == "pHYs" && body.size() == 9 && body[8] == 1) {
            // Pixels per metre; an inch is 0.0254 m.
            const double x = bigEndian32(body, 0), y = bigEndian32(body, 4);
            if (x > 0) properties.dpiWidth = x * 0.0254;
            if (y > 0) properties.dpiHeight = y * 0.0254;
        } else if (type == "eXIf") {
            properties.orientation = exif::orientation(body);
        } else if (type == "acTL" && body.size() == 8) {
            frames = static_cast<int>(std::min<std::uint32_t>(bigEndian32(body, 0), 0x7fffffff));
        }
        return true;
    });
    if (!sawHeader || properties.pixelWidth == 0 || properties.pixelHeight == 0)
        fail(ImageIOError::Kind::noReadableFrame, "the PNG has no readable header");
    if (frames && *frames > 0) properties.frameCount = *frames;
    return properties;
}

ImageMetadataBlocks pngMetadata(Bytes data) {
    ImageMetadataBlocks blocks;
    walkPNGChunks(data, [&](std::string_view type, std::span<const std::uint8_t> body) {
        if (type == "eXIf" && !blocks.exif) {
            blocks.exif.emplace(body.begin(), body.end());
        } else if (type == "iTXt" && !blocks.xmp) {
            if (auto chunk = readTextChunk(type, body, xmpLimit);
                chunk && chunk->keyword == "XML:com.adobe.xmp")
                blocks.xmp = std::move(chunk->text);
        }
        return true;
    });
    return blocks;
}

} // namespace codecs

std::optional<std::string> pngDescription(std::span<const std::uint8_t> data) {
    std::optional<std::string> found;
    using codecs::readTextChunk;
    walkPNGChunks(data, [&](std::string_view type, std::span<const std::uint8_t> body) {
        if (type != "tEXt" && type != "zTXt" && type != "iTXt") return true;
        if (auto chunk = readTextChunk(type, body); chunk && chunk->keyword == "Description") {
            found = std::move(chunk->text);
            return false;
        }
        return true;
    });
    return found;
}

namespace codecs {

namespace {

int channelsOf(int colourType) {
    switch (colourType) {
    case 2:
        return 3;
    case 4:
        return 2;
    case 6:
        return 4;
    default:
        return 1;
    }
}

// What the libpng passes read and write. It lives outside the frames that call setjmp, so
// its members keep their values when libpng jumps back (locals changed after setjmp do not).
struct ReadState {
    Reader reader;
    ImageProperties properties;
    bool keepSixteenBit = false;
    bool wide = false;
    Image image;
};

// Turns rows of indices, one byte per pixel at the start of each row, into straight R, G, B,
// A bytes in place, from the right so no index is overwritten before it is read.
void expandIndices(png_structp png, png_infop info, Image& image) {
    png_colorp palette = nullptr;
    int paletteSize = 0;
    if (png_get_PLTE(png, info, &palette, &paletteSize) != PNG_INFO_PLTE)
        png_error(png, "the palette is missing");
    png_bytep alpha = nullptr;
    int alphaCount = 0;
    png_color_16p transparent = nullptr;
    if (png_get_tRNS(png, info, &alpha, &alphaCount, &transparent) != PNG_INFO_tRNS) alphaCount = 0;
    for (int y = 0; y < image.height(); ++y) {
        std::uint8_t* row = image.mutableRow(y);
        for (int x = image.width() - 1; x >= 0; --x) {
            const int index = row[x];
            if (index >= paletteSize) png_error(png, "a pixel names a colour beyond the palette");
            std::uint8_t* out = row + static_cast<std::size_t>(x) * 4;
            out[3] = index < alphaCount ? alpha[index] : 255;
            out[0] = palette[index].red;
            out[1] = palette[index].green;
            out[2] = palette[index].blue;
        }
    }
}

bool runRead(png_structp png, png_infop info, ReadState* state) {
    if (setjmp(png_jmpbuf(png))) return false; // NOLINT: libpng reports errors by longjmp
    png_set_user_limits(png, ImageSizeLimits::maxSide, ImageSizeLimits::maxSide);
    png_set_chunk_cache_max(png, 1000);
    png_set_chunk_malloc_max(png, 64 * 1024 * 1024);
    png_set_read_fn(png, &state->reader, readFromMemory);
    png_read_info(png, info);

    const int colourType = png_get_color_type(png, info);
    const bool grey = (colourType & PNG_COLOR_MASK_COLOR) == 0;
    state->wide = png_get_bit_depth(png, info) == 16 && state->keepSixteenBit;
    const bool wide = state->wide;

    png_charp name = nullptr;
    int compression = 0;
    png_bytep profile = nullptr;
    png_uint_32 profileLength = 0;
    std::span<const std::uint8_t> icc;
    if (png_get_iCCP(png, info, &name, &compression, &profile, &profileLength) == PNG_INFO_iCCP)
        icc = {profile, profileLength};

    // libpng expands an index past the palette to black without a word, so palette images
    // are read as one index per byte and looked up here.
    const bool indexed = colourType == PNG_COLOR_TYPE_PALETTE;
    if (indexed) {
        png_set_packing(png);
    } else {
        png_set_expand(png);
        if (!wide) png_set_strip_16(png);
        if (grey) png_set_gray_to_rgb(png);
        if (!(colourType & PNG_COLOR_MASK_ALPHA) && !png_get_valid(png, info, PNG_INFO_tRNS))
            png_set_add_alpha(png, wide ? 0xffff : 0xff, PNG_FILLER_AFTER);
        if (wide && std::endian::native == std::endian::little) png_set_swap(png);
    }
    const int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    const int width = state->properties.pixelWidth, height = state->properties.pixelHeight;
    if (png_get_rowbytes(png, info) != static_cast<std::size_t>(width) * (indexed ? 1
                                                                          : wide  ? 8
                                                                                  : 4))
        png_error(png, "unexpected row layout");

    state->image = Image(width, height,
                         wide ? PixelFormat::rgba64Premultiplied : PixelFormat::argb32Premultiplied,
                         colorSpaceFor(icc, grey));
    // Interlaced images need every row kept between passes, so straight components go into
    // the image's own buffer and are premultiplied in place afterwards.
    std::uint8_t* pixels = state->image.mutablePixels();
    const std::size_t stride = state->image.stride();
    for (int pass = 0; pass < passes; ++pass)
        for (int y = 0; y < height; ++y)
            png_read_row(png, pixels + stride * static_cast<std::size_t>(y), nullptr);
    png_read_end(png, nullptr);
    if (indexed) expandIndices(png, info, state->image);
    return true;
}

} // namespace

Image decodePNG(Bytes data, bool keepSixteenBit) {
    ReadState state{{data, 0}, pngProperties(data), keepSixteenBit, false, {}};
    const ImageProperties& properties = state.properties;
    requireAllowedSize(properties.pixelWidth, properties.pixelHeight);
    int colourType = 0;
    walkPNGChunks(data, [&](std::string_view, std::span<const std::uint8_t> body) {
        colourType = body.size() == 13 ? body[9] : 0;
        return false;
    });
    const std::uint64_t bitsPerPixel =
        std::uint64_t(properties.bitsPerComponent) * channelsOf(colourType);
    const std::uint64_t rawBytes =
        std::uint64_t(properties.pixelHeight) *
        (1 + (std::uint64_t(properties.pixelWidth) * bitsPerPixel + 7) / 8);
    // Deflate cannot shrink data by more than about 1032 to 1.
    requireDataFor(rawBytes, idatBytes(data), 1100, "PNG");
    // libpng allocates a text chunk's declared length before reading it, so a length that runs
    // past the data would ask for up to 4 GB. The reader needs every chunk up to IEND anyway.
    bool reachesEnd = false;
    walkPNGChunks(data, [&](std::string_view type, std::span<const std::uint8_t>) {
        reachesEnd = type == "IEND";
        return true;
    });
    if (!reachesEnd) fail(ImageIOError::Kind::corrupt, "a PNG chunk runs past the end of the data");

    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, onError, onWarning);
    if (png == nullptr) fail(ImageIOError::Kind::corrupt, "libpng could not start");
    png_infop info = png_create_info_struct(png);
    const bool ok = info != nullptr && runRead(png, info, &state);
    png_destroy_read_struct(&png, &info, nullptr);
    if (!ok) fail(ImageIOError::Kind::corrupt, "the PNG data is corrupt");

    Image& image = state.image;
    const std::size_t rowBytes = static_cast<std::size_t>(image.width()) * (state.wide ? 8 : 4);
    std::vector<std::uint8_t> rowBuffer(rowBytes);
    for (int y = 0; y < image.height(); ++y) {
        std::memcpy(rowBuffer.data(), image.row(y), rowBytes);
        if (state.wide)
            storeRGBA16Row(image, y, reinterpret_cast<const std::uint16_t*>(rowBuffer.data()));
        else
            storeRGBA8Row(image, y, rowBuffer.data());
    }
    return image;
}

namespace {

struct WriteState {
    const Image* image = nullptr;
    const EncodeSettings* settings = nullptr;
    std::vector<std::uint8_t> out;
    std::vector<std::uint8_t> row;
    std::vector<std::uint8_t> rgba8;
    std::vector<std::uint16_t> rgba16;
    png_text xmp{};
};

bool runWrite(png_structp png, png_infop info, WriteState* state) {
    if (setjmp(png_jmpbuf(png))) return false; // NOLINT: libpng reports errors by longjmp
    const Image& image = *state->image;
    const EncodeSettings& settings = *state->settings;
    const bool grey = isGreyTagged(image);
    const bool opaque = isOpaque(image);
    const bool wide = image.format() == PixelFormat::rgba64Premultiplied;
    const int channels = (grey ? 1 : 3) + (opaque ? 0 : 1);
    const int colourType = grey ? (opaque ? PNG_COLOR_TYPE_GRAY : PNG_COLOR_TYPE_GRAY_ALPHA)
                                : (opaque ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_RGBA);
    const auto icc = iccToWrite(image);
    const std::size_t width = static_cast<std::size_t>(image.width());
    state->row.resize(width * channels * (wide ? 2 : 1));
    state->rgba8.resize(width * 4);
    state->rgba16.resize(width * 4);

    png_set_write_fn(png, &state->out, writeToVector, flushNothing);
    png_set_IHDR(png, info, static_cast<png_uint_32>(image.width()),
                 static_cast<png_uint_32>(image.height()), wide ? 16 : 8, colourType,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    const auto perMetre = static_cast<png_uint_32>(std::lround(settings.dpi / 0.0254));
    png_set_pHYs(png, info, perMetre, perMetre, PNG_RESOLUTION_METER);
    if (!icc.empty() && icc.size() < 0x7fffffff)
        png_set_iCCP(png, info, grey ? "Grey" : "ICC Profile", PNG_COMPRESSION_TYPE_BASE,
                     icc.data(), static_cast<png_uint_32>(icc.size()));
    if (settings.metadata.exif && settings.metadata.exif->size() < 0xfffffff0U)
        png_set_eXIf_1(png, info, static_cast<png_uint_32>(settings.metadata.exif->size()),
                       const_cast<png_bytep>(settings.metadata.exif->data()));
    if (settings.metadata.xmp) {
        state->xmp.compression = PNG_ITXT_COMPRESSION_NONE;
        state->xmp.key = const_cast<png_charp>("XML:com.adobe.xmp");
        state->xmp.text = const_cast<png_charp>(settings.metadata.xmp->c_str());
        state->xmp.itxt_length = settings.metadata.xmp->size();
        png_set_text(png, info, &state->xmp, 1);
    }
    png_set_compression_level(png, 6);
    png_write_info(png, info);
    if (wide && std::endian::native == std::endian::little) png_set_swap(png);
    for (int y = 0; y < image.height(); ++y) {
        if (wide) {
            straightRGBA16Row(image, y, state->rgba16.data());
            auto* target = reinterpret_cast<std::uint16_t*>(state->row.data());
            std::size_t o = 0;
            for (std::size_t x = 0; x < width; ++x) {
                const std::uint16_t* p = state->rgba16.data() + x * 4;
                for (int c = 0; c < (grey ? 1 : 3); ++c) target[o++] = p[c];
                if (!opaque) target[o++] = p[3];
            }
        } else {
            straightRGBA8Row(image, y, state->rgba8.data());
            std::size_t o = 0;
            for (std::size_t x = 0; x < width; ++x) {
                const std::uint8_t* p = state->rgba8.data() + x * 4;
                for (int c = 0; c < (grey ? 1 : 3); ++c) state->row[o++] = p[c];
                if (!opaque) state->row[o++] = p[3];
            }
        }
        png_write_row(png, state->row.data());
    }
    png_write_end(png, info);
    return true;
}

} // namespace

std::vector<std::uint8_t> encodePNG(const Image& image, const EncodeSettings& settings) {
    WriteState state;
    state.image = &image;
    state.settings = &settings;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, onError, onWarning);
    if (png == nullptr) fail(ImageIOError::Kind::cannotEncode, "libpng could not start");
    png_infop info = png_create_info_struct(png);
    const bool ok = info != nullptr && runWrite(png, info, &state);
    png_destroy_write_struct(&png, &info);
    if (!ok) fail(ImageIOError::Kind::cannotEncode, "libpng failed to write the image");
    return std::move(state.out);
}

} // namespace codecs
} // namespace vorn::platform
