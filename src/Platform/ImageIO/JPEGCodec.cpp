#include "Platform/Color/ColorProfiles.hpp"
#include "Platform/ImageIO/Codecs.hpp"
#include "Platform/ImageIO/Exif.hpp"
#include "Platform/ImageIO/JPEGSegments.hpp"

#include <cstdio> // jpeglib.h needs FILE
#include <jpeglib.h>
// After jpeglib.h, which it extends.
#include <jerror.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <csetjmp>
#include <cstring>
#include <optional>

namespace vorn::platform::codecs {

namespace {

bool isStartOfFrame(std::uint8_t marker) {
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

std::vector<std::uint8_t> iccFrom(const std::vector<JPEGSegment>& segments) {
    // The profile may be split over several APP2 segments, numbered from 1.
    std::vector<std::pair<int, std::span<const std::uint8_t>>> pieces;
    constexpr std::size_t prefix = sizeof jpegICCPrefix; // with its zero byte
    for (const auto& segment : segments)
        if (jpegSegmentStartsWith(segment, 0xE2, jpegICCPrefix, prefix) &&
            segment.payload.size() >= prefix + 2)
            pieces.emplace_back(segment.payload[prefix], segment.payload.subspan(prefix + 2));
    std::stable_sort(pieces.begin(), pieces.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::uint8_t> icc;
    for (const auto& piece : pieces)
        icc.insert(icc.end(), piece.second.begin(), piece.second.end());
    return icc;
}

const std::vector<JPEGSegment>&
requireSegments(const std::optional<std::vector<JPEGSegment>>& segments) {
    if (!segments) fail(ImageIOError::Kind::noReadableFrame, "the JPEG header is damaged");
    return *segments;
}

} // namespace

ImageProperties jpegProperties(Bytes data) {
    const auto parsed = jpegHeaderSegments(data);
    const auto& segments = requireSegments(parsed);
    ImageProperties properties;
    properties.typeIdentifier = "public.jpeg";
    bool sawFrame = false;
    std::optional<double> jfifDPI;
    for (const auto& segment : segments) {
        if (isStartOfFrame(segment.marker) && !sawFrame && segment.payload.size() >= 6) {
            sawFrame = true;
            properties.bitsPerComponent = segment.payload[0];
            properties.pixelHeight = (segment.payload[1] << 8) | segment.payload[2];
            properties.pixelWidth = (segment.payload[3] << 8) | segment.payload[4];
            const int components = segment.payload[5];
            properties.colorModel = components == 1   ? ImageColorModel::grey
                                    : components == 4 ? ImageColorModel::cmyk
                                                      : ImageColorModel::rgb;
        } else if (jpegSegmentStartsWith(segment, 0xE0, "JFIF", 5) &&
                   segment.payload.size() >= 12) {
            const int units = segment.payload[7];
            const double x = (segment.payload[8] << 8) | segment.payload[9];
            const double y = (segment.payload[10] << 8) | segment.payload[11];
            const double perInch = units == 1 ? 1 : units == 2 ? 2.54 : 0;
            if (perInch > 0 && x > 0 && y > 0) {
                jfifDPI = x * perInch;
                properties.dpiHeight = y * perInch;
            }
        } else if (jpegSegmentStartsWith(segment, 0xE1, jpegExifPrefix, 6)) {
            const auto tiff = segment.payload.subspan(6);
            properties.orientation = exif::orientation(tiff);
            if (!jfifDPI) {
                properties.dpiWidth = exif::dpi(tiff);
                properties.dpiHeight = properties.dpiWidth;
            }
        }
    }
    if (jfifDPI) properties.dpiWidth = jfifDPI;
    if (!sawFrame || properties.pixelWidth == 0 || properties.pixelHeight == 0)
        fail(ImageIOError::Kind::noReadableFrame, "the JPEG has no frame header");
    return properties;
}

ImageMetadataBlocks jpegMetadata(Bytes data) {
    ImageMetadataBlocks blocks;
    const auto segments = jpegHeaderSegments(data);
    if (!segments) return blocks;
    for (const auto& segment : *segments) {
        if (!blocks.exif && jpegSegmentStartsWith(segment, 0xE1, jpegExifPrefix, 6)) {
            blocks.exif.emplace(segment.payload.begin() + 6, segment.payload.end());
        } else if (!blocks.xmp &&
                   jpegSegmentStartsWith(segment, 0xE1, jpegXMPPrefix, sizeof jpegXMPPrefix)) {
            const auto packet = segment.payload.subspan(sizeof jpegXMPPrefix);
            blocks.xmp.emplace(packet.begin(), packet.end());
        } else if (!blocks.iptc && segment.marker == 0xED) {
            blocks.iptc = iptcFromPhotoshop(segment.payload);
        }
    }
    return blocks;
}

namespace {

struct ErrorManager {
    jpeg_error_mgr base{};
    std::jmp_buf jump{};
};

void onError(j_common_ptr info) {
    std::longjmp(reinterpret_cast<ErrorManager*>(info->err)->jump, 1); // NOLINT: libjpeg's way out
}
// libjpeg reports lost data as warnings and goes on, filling the gap with grey; such an image
// is corrupt, not a success. Other warnings leave the pixels intact and stay quiet: stray bytes
// between segments, unusual markers, and the end of the data itself, which libjpeg also meets
// reading ahead in a file that lacks only its end marker (a short scan still shows as the
// scan running into that end).
void onMessage(j_common_ptr info, int level) {
    if (level >= 0) return;
    switch (info->err->msg_code) {
    case JWRN_HIT_MARKER:
    case JWRN_MUST_RESYNC:
    case JWRN_HUFF_BAD_CODE:
    case JWRN_ARITH_BAD_CODE:
    case JWRN_BOGUS_PROGRESSION:
    case JWRN_NOT_SEQUENTIAL:
        if (info->is_decompressor) onError(info);
        return;
    default:
        return;
    }
}

// Progressive files may hold any number of scans, each of which costs a pass over every
// coefficient; a few hundred is already far beyond what encoders write.
constexpr int maxScans = 500;

void onProgress(j_common_ptr info) {
    if (info->is_decompressor) {
        auto* decompress = reinterpret_cast<j_decompress_ptr>(info);
        if (decompress->input_scan_number > maxScans) onError(info);
    }
}

struct DecodeState {
    Bytes data;
    std::vector<std::uint8_t> icc;
    Image image;
    std::vector<std::uint8_t> row;
    std::optional<CMYKConverter> cmyk;
    std::vector<std::uint8_t> rgb;
};

bool runDecode(jpeg_decompress_struct* info, ErrorManager* errors, DecodeState* state) {
    if (setjmp(errors->jump)) return false; // NOLINT: libjpeg reports errors by longjmp
    jpeg_create_decompress(info);
    jpeg_progress_mgr progress{};
    progress.progress_monitor = onProgress;
    info->progress = &progress;
    jpeg_mem_src(info, state->data.data(), static_cast<unsigned long>(state->data.size()));
    jpeg_read_header(info, TRUE);
    if (!ImageSizeLimits::allows(info->image_width, info->image_height)) return false;
    const bool grey = info->num_components == 1;
    const bool cmyk = info->jpeg_color_space == JCS_CMYK || info->jpeg_color_space == JCS_YCCK;
    if (grey)
        info->out_color_space = JCS_GRAYSCALE;
    else if (cmyk)
        info->out_color_space = JCS_CMYK;
    else
        info->out_color_space =
            std::endian::native == std::endian::little ? JCS_EXT_BGRA : JCS_EXT_ARGB;
    jpeg_start_decompress(info);
    if (cmyk) state->cmyk.emplace(info->saw_Adobe_marker != 0, state->icc);

    const int width = static_cast<int>(info->output_width);
    state->image =
        Image(width, static_cast<int>(info->output_height), PixelFormat::argb32Premultiplied,
              cmyk ? sRGBColorSpace() : colorSpaceFor(state->icc, grey));
    state->row.resize(static_cast<std::size_t>(width) *
                      static_cast<std::size_t>(info->output_components));
    if (cmyk) state->rgb.resize(static_cast<std::size_t>(width) * 3);
    std::uint8_t* pixels = state->image.mutablePixels();
    const std::size_t stride = state->image.stride();
    while (info->output_scanline < info->output_height) {
        const std::size_t y = info->output_scanline;
        std::uint8_t* target = pixels + stride * y;
        JSAMPROW rows[1] = {grey || cmyk ? state->row.data() : target};
        jpeg_read_scanlines(info, rows, 1);
        if (grey) {
            for (int x = 0; x < width; ++x) {
                const std::uint32_t v = state->row[static_cast<std::size_t>(x)];
                const std::uint32_t word = 0xff000000U | (v << 16) | (v << 8) | v;
                std::memcpy(target + static_cast<std::size_t>(x) * 4, &word, 4);
            }
        } else if (cmyk) {
            state->cmyk->convert(state->row, state->rgb.data());
            for (int x = 0; x < width; ++x) {
                const std::uint8_t* p = state->rgb.data() + static_cast<std::size_t>(x) * 3;
                const std::uint32_t word =
                    0xff000000U | (std::uint32_t{p[0]} << 16) | (p[1] << 8) | p[2];
                std::memcpy(target + static_cast<std::size_t>(x) * 4, &word, 4);
            }
        }
    }
    jpeg_finish_decompress(info);
    return true;
}

bool isArithmeticCoded(std::uint8_t startOfFrame) {
    return startOfFrame >= 0xC9 && startOfFrame != 0xCC;
}

// With Huffman coding every 8x8 block costs at least one bit, and with sampling factors of at
// most 4 a block of any component covers at most 32x32 pixels. Arithmetic coding has no such
// floor, so those files are left to stop where their data runs out.
void requireEnoughScanData(const std::vector<JPEGSegment>& segments, std::size_t fileSize,
                           const ImageProperties& properties) {
    const auto frame = std::find_if(segments.begin(), segments.end(), [](const auto& segment) {
        return isStartOfFrame(segment.marker);
    });
    if (frame == segments.end() || isArithmeticCoded(frame->marker) ||
        segments.back().marker != 0xDA)
        return;
    const std::size_t scanData = fileSize - (segments.back().offset + segments.back().size);
    requireDataFor(std::uint64_t(properties.pixelWidth) * std::uint64_t(properties.pixelHeight),
                   scanData, 8192, "JPEG");
}

} // namespace

Image decodeJPEG(Bytes data) {
    const ImageProperties properties = jpegProperties(data);
    requireAllowedSize(properties.pixelWidth, properties.pixelHeight);
    const auto segments = jpegHeaderSegments(data);
    requireEnoughScanData(*segments, data.size(), properties);
    DecodeState state{data, iccFrom(*segments), {}, {}, {}, {}};
    jpeg_decompress_struct info{};
    ErrorManager errors;
    info.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = onError;
    errors.base.emit_message = onMessage;
    bool ok = false;
    try {
        ok = runDecode(&info, &errors, &state);
    } catch (...) { // the image allocation may throw; libjpeg's memory goes first
        jpeg_destroy_decompress(&info);
        throw;
    }
    jpeg_destroy_decompress(&info);
    if (!ok) fail(ImageIOError::Kind::corrupt, "the JPEG data is corrupt");
    return std::move(state.image);
}

namespace {

struct EncodeState {
    const Image* image = nullptr;
    const EncodeSettings* settings = nullptr;
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    std::vector<std::uint8_t> row;
    std::vector<std::uint8_t> rgba;
};

void writeMarker(jpeg_compress_struct* info, int marker, const char* prefix, std::size_t prefixSize,
                 std::span<const std::uint8_t> body) {
    std::vector<std::uint8_t> payload(prefix, prefix + prefixSize);
    payload.insert(payload.end(), body.begin(), body.end());
    // A marker segment holds at most 65533 payload bytes; larger blocks cannot be stored.
    if (payload.size() > 65533) return;
    jpeg_write_marker(info, marker, payload.data(), static_cast<unsigned>(payload.size()));
}

bool runEncode(jpeg_compress_struct* info, ErrorManager* errors, EncodeState* state) {
    if (setjmp(errors->jump)) return false; // NOLINT: libjpeg reports errors by longjmp
    const Image& image = *state->image;
    const EncodeSettings& settings = *state->settings;
    const bool grey = isGreyTagged(image);
    jpeg_create_compress(info);
    jpeg_mem_dest(info, &state->buffer, &state->size);
    info->image_width = static_cast<JDIMENSION>(image.width());
    info->image_height = static_cast<JDIMENSION>(image.height());
    info->input_components = grey ? 1 : 3;
    info->in_color_space = grey ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_set_defaults(info);
    const double quality = std::clamp(settings.quality.value_or(0.9), 0.0, 1.0);
    jpeg_set_quality(info, std::max(1, static_cast<int>(std::lround(quality * 100))), TRUE);
    info->write_JFIF_header = TRUE;
    info->density_unit = 1;
    const auto density = static_cast<UINT16>(std::clamp(std::lround(settings.dpi), 1L, 65535L));
    info->X_density = density;
    info->Y_density = density;
    jpeg_start_compress(info, TRUE);
    if (settings.metadata.exif)
        writeMarker(info, JPEG_APP0 + 1, jpegExifPrefix, 6, *settings.metadata.exif);
    if (settings.metadata.xmp)
        writeMarker(info, JPEG_APP0 + 1, jpegXMPPrefix, sizeof jpegXMPPrefix,
                    {reinterpret_cast<const std::uint8_t*>(settings.metadata.xmp->data()),
                     settings.metadata.xmp->size()});
    if (const auto icc = iccToWrite(image); !icc.empty() && icc.size() < 0x7fffffff)
        jpeg_write_icc_profile(info, icc.data(), static_cast<unsigned>(icc.size()));
    if (settings.metadata.iptc) {
        const auto photoshop = photoshopWithIPTC(*settings.metadata.iptc);
        writeMarker(info, JPEG_APP0 + 13, "", 0, photoshop);
    }
    const std::size_t width = static_cast<std::size_t>(image.width());
    state->rgba.resize(width * 4);
    state->row.resize(width * (grey ? 1 : 3));
    while (info->next_scanline < info->image_height) {
        straightRGBA8Row(image, static_cast<int>(info->next_scanline), state->rgba.data());
        // JPEG has no alpha: transparent pixels are written over black, as their
        // premultiplied components already are.
        for (std::size_t x = 0; x < width; ++x) {
            const std::uint8_t* p = state->rgba.data() + x * 4;
            const auto over = [&](int c) {
                return static_cast<std::uint8_t>((p[c] * p[3] + 127) / 255);
            };
            if (grey)
                state->row[x] = over(0);
            else
                for (int c = 0; c < 3; ++c) state->row[x * 3 + c] = over(c);
        }
        JSAMPROW rows[1] = {state->row.data()};
        jpeg_write_scanlines(info, rows, 1);
    }
    jpeg_finish_compress(info);
    return true;
}

} // namespace

std::vector<std::uint8_t> encodeJPEG(const Image& image, const EncodeSettings& settings) {
    if (image.width() > 65500 || image.height() > 65500)
        fail(ImageIOError::Kind::cannotEncode,
             "JPEG cannot hold images wider or taller than 65500 pixels");
    EncodeState state;
    state.image = &image;
    state.settings = &settings;
    jpeg_compress_struct info{};
    ErrorManager errors;
    info.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = onError;
    errors.base.emit_message = onMessage;
    const bool ok = runEncode(&info, &errors, &state);
    jpeg_destroy_compress(&info);
    std::vector<std::uint8_t> out;
    if (ok && state.buffer != nullptr) out.assign(state.buffer, state.buffer + state.size);
    std::free(state.buffer);
    if (!ok) fail(ImageIOError::Kind::cannotEncode, "libjpeg failed to write the image");
    return out;
}

} // namespace vorn::platform::codecs
