#include "Platform/ImageIO/Codecs.hpp"

#include <tiffio.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>

namespace vorn::platform::codecs {

namespace {

// The bytes libtiff reads or writes, as a file it can seek in.
struct MemoryFile {
    std::vector<std::uint8_t> written;
    Bytes data;
    std::size_t at = 0;
    bool writing = false;

    std::size_t size() const { return writing ? written.size() : data.size(); }
    const std::uint8_t* bytes() const { return writing ? written.data() : data.data(); }
};

tmsize_t readProc(thandle_t handle, void* out, tmsize_t length) {
    auto* file = static_cast<MemoryFile*>(handle);
    if (length < 0 || file->at >= file->size()) return 0;
    const std::size_t count =
        std::min<std::size_t>(static_cast<std::size_t>(length), file->size() - file->at);
    std::memcpy(out, file->bytes() + file->at, count);
    file->at += count;
    return static_cast<tmsize_t>(count);
}

tmsize_t writeProc(thandle_t handle, void* data, tmsize_t length) {
    auto* file = static_cast<MemoryFile*>(handle);
    if (!file->writing || length < 0) return -1;
    const auto count = static_cast<std::size_t>(length);
    if (file->written.size() < file->at + count) file->written.resize(file->at + count);
    std::memcpy(file->written.data() + file->at, data, count);
    file->at += count;
    return length;
}

toff_t seekProc(thandle_t handle, toff_t offset, int whence) {
    auto* file = static_cast<MemoryFile*>(handle);
    std::uint64_t base = 0;
    if (whence == SEEK_CUR)
        base = file->at;
    else if (whence == SEEK_END)
        base = file->size();
    const std::uint64_t target = base + offset;
    // Reading may not move past the end; a hostile offset would otherwise let later reads
    // run from far outside the data. Writing may, and the gap is zero-filled.
    if (target > (file->writing ? std::uint64_t{1} << 32 : file->size()))
        return static_cast<toff_t>(-1);
    file->at = static_cast<std::size_t>(target);
    return target;
}

int closeProc(thandle_t) { return 0; }
toff_t sizeProc(thandle_t handle) { return static_cast<MemoryFile*>(handle)->size(); }
int mapProc(thandle_t, void**, toff_t*) { return 0; }
void unmapProc(thandle_t, void*, toff_t) {}

// Counts libtiff's errors instead of printing them; libtiff may carry on past a damaged strip,
// and the count tells the pixels apart from garbage.
int quietErrorHandler(TIFF*, void* errors, const char*, const char*, va_list) {
    if (errors != nullptr) ++*static_cast<int*>(errors);
    return 1;
}
int quietWarningHandler(TIFF*, void*, const char*, const char*, va_list) { return 1; }

struct TIFFCloser {
    void operator()(TIFF* tiff) const { TIFFClose(tiff); }
};
using TIFFFile = std::unique_ptr<TIFF, TIFFCloser>;

TIFFFile open(MemoryFile& file, const char* mode, int* errors = nullptr) {
    TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
    TIFFOpenOptionsSetMaxSingleMemAlloc(options, 256 * 1024 * 1024);
    TIFFOpenOptionsSetErrorHandlerExtR(options, quietErrorHandler, errors);
    TIFFOpenOptionsSetWarningHandlerExtR(options, quietWarningHandler, nullptr);
    TIFF* tiff = TIFFClientOpenExt("memory", mode, &file, readProc, writeProc, seekProc, closeProc,
                                   sizeProc, mapProc, unmapProc, options);
    TIFFOpenOptionsFree(options);
    return TIFFFile(tiff);
}

std::optional<std::vector<std::uint8_t>> bytesTag(TIFF* tiff, ttag_t tag) {
    std::uint32_t count = 0;
    void* data = nullptr;
    if (TIFFGetField(tiff, tag, &count, &data) != 1 || data == nullptr || count == 0)
        return std::nullopt;
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    return std::vector<std::uint8_t>(bytes, bytes + count);
}

// The most one stored byte of the coding expands to, in bytes of raw samples; absent for
// codings with no useful floor (or none known here).
std::optional<std::uint64_t> maxExpansion(std::uint16_t compression, std::uint64_t samplesPerPixel,
                                          std::uint64_t bitsPerSample) {
    switch (compression) {
    case COMPRESSION_NONE:
        return 1;
    case COMPRESSION_PACKBITS: // a two-byte run stands for at most 128 bytes
        return 64;
    case COMPRESSION_LZW: // a code of n bits names at most 2^n bytes, n at most 12
        return 2731;
    case COMPRESSION_DEFLATE:
    case COMPRESSION_ADOBE_DEFLATE: // deflate shrinks by at most about 1032 to 1
        return 1100;
    case COMPRESSION_JPEG: // at least one bit per 32x32 pixels (8x8 blocks, sampling up to 4)
        return 8192 * std::max<std::uint64_t>(1, samplesPerPixel * bitsPerSample / 8);
    default:
        return std::nullopt;
    }
}

// The strip or tile bytes that are really in the file, each counted only as far as the data
// reaches, so byte counts that point past the end add nothing.
std::uint64_t storedPixelBytes(TIFF* tiff, std::uint64_t fileSize) {
    const bool tiled = TIFFIsTiled(tiff) != 0;
    const std::uint32_t pieces = tiled ? TIFFNumberOfTiles(tiff) : TIFFNumberOfStrips(tiff);
    std::uint64_t* offsets = nullptr;
    std::uint64_t* counts = nullptr;
    if (TIFFGetField(tiff, tiled ? TIFFTAG_TILEOFFSETS : TIFFTAG_STRIPOFFSETS, &offsets) != 1 ||
        TIFFGetField(tiff, tiled ? TIFFTAG_TILEBYTECOUNTS : TIFFTAG_STRIPBYTECOUNTS, &counts) !=
            1 ||
        offsets == nullptr || counts == nullptr)
        return 0;
    std::uint64_t total = 0;
    for (std::uint32_t i = 0; i < pieces; ++i)
        if (offsets[i] < fileSize) total += std::min(counts[i], fileSize - offsets[i]);
    return total;
}

} // namespace

ImageProperties tiffProperties(Bytes data) {
    MemoryFile file{{}, data, 0, false};
    const TIFFFile tiff = open(file, "rm");
    if (!tiff) fail(ImageIOError::Kind::noReadableFrame, "libtiff cannot read the header");
    ImageProperties properties;
    properties.typeIdentifier = "public.tiff";
    std::uint32_t width = 0, height = 0;
    TIFFGetField(tiff.get(), TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(tiff.get(), TIFFTAG_IMAGELENGTH, &height);
    properties.pixelWidth = static_cast<int>(std::min<std::uint32_t>(width, 0x7fffffff));
    properties.pixelHeight = static_cast<int>(std::min<std::uint32_t>(height, 0x7fffffff));
    std::uint16_t bits = 8, samples = 1, photometric = PHOTOMETRIC_RGB, orientation = 0,
                  unit = RESUNIT_INCH;
    TIFFGetFieldDefaulted(tiff.get(), TIFFTAG_BITSPERSAMPLE, &bits);
    TIFFGetFieldDefaulted(tiff.get(), TIFFTAG_SAMPLESPERPIXEL, &samples);
    TIFFGetField(tiff.get(), TIFFTAG_PHOTOMETRIC, &photometric);
    properties.bitsPerComponent = bits;
    switch (photometric) {
    case PHOTOMETRIC_MINISBLACK:
    case PHOTOMETRIC_MINISWHITE:
        properties.colorModel = ImageColorModel::grey;
        properties.hasAlpha = samples > 1;
        break;
    case PHOTOMETRIC_SEPARATED:
        properties.colorModel = ImageColorModel::cmyk;
        properties.hasAlpha = samples > 4;
        break;
    case PHOTOMETRIC_CIELAB:
    case PHOTOMETRIC_ICCLAB:
    case PHOTOMETRIC_ITULAB:
        properties.colorModel = ImageColorModel::lab;
        break;
    default:
        properties.hasAlpha = samples > 3;
    }
    if (TIFFGetField(tiff.get(), TIFFTAG_ORIENTATION, &orientation) == 1 && orientation >= 1 &&
        orientation <= 8)
        properties.orientation = orientation;
    float x = 0, y = 0;
    TIFFGetFieldDefaulted(tiff.get(), TIFFTAG_RESOLUTIONUNIT, &unit);
    const double perInch = unit == RESUNIT_CENTIMETER ? 2.54 : unit == RESUNIT_INCH ? 1 : 0;
    if (perInch > 0 && TIFFGetField(tiff.get(), TIFFTAG_XRESOLUTION, &x) == 1 && x > 0)
        properties.dpiWidth = x * perInch;
    if (perInch > 0 && TIFFGetField(tiff.get(), TIFFTAG_YRESOLUTION, &y) == 1 && y > 0)
        properties.dpiHeight = y * perInch;
    properties.frameCount = std::max<int>(1, TIFFNumberOfDirectories(tiff.get()));
    if (width == 0 || height == 0)
        fail(ImageIOError::Kind::noReadableFrame, "the TIFF has no image size");
    return properties;
}

ImageMetadataBlocks tiffMetadata(Bytes data) {
    ImageMetadataBlocks blocks;
    MemoryFile file{{}, data, 0, false};
    const TIFFFile tiff = open(file, "rm");
    if (!tiff) return blocks;
    if (auto xmp = bytesTag(tiff.get(), TIFFTAG_XMLPACKET))
        blocks.xmp.emplace(xmp->begin(), xmp->end());
    // IPTC is stored as LONG or UNDEFINED; libtiff gives the count in its own units.
    std::uint32_t count = 0;
    void* iptc = nullptr;
    if (TIFFGetField(tiff.get(), TIFFTAG_RICHTIFFIPTC, &count, &iptc) == 1 && iptc != nullptr &&
        count > 0) {
        const TIFFField* field = TIFFFieldWithTag(tiff.get(), TIFFTAG_RICHTIFFIPTC);
        const int unit = field != nullptr ? TIFFFieldSetGetSize(field) : 4;
        const auto* bytes = static_cast<const std::uint8_t*>(iptc);
        blocks.iptc.emplace(bytes, bytes + std::size_t{count} *
                                               static_cast<std::size_t>(std::max(unit, 1)));
    }
    return blocks;
}

Image decodeTIFF(Bytes data) {
    const ImageProperties properties = tiffProperties(data);
    requireAllowedSize(properties.pixelWidth, properties.pixelHeight);
    MemoryFile file{{}, data, 0, false};
    int errors = 0;
    const TIFFFile tiff = open(file, "rm", &errors);
    if (!tiff) fail(ImageIOError::Kind::corrupt, "libtiff cannot read the header");
    std::uint16_t compression = COMPRESSION_NONE, samples = 1, bits = 8;
    TIFFGetFieldDefaulted(tiff.get(), TIFFTAG_COMPRESSION, &compression);
    TIFFGetFieldDefaulted(tiff.get(), TIFFTAG_SAMPLESPERPIXEL, &samples);
    TIFFGetFieldDefaulted(tiff.get(), TIFFTAG_BITSPERSAMPLE, &bits);
    const auto width = static_cast<std::uint32_t>(properties.pixelWidth);
    const auto height = static_cast<std::uint32_t>(properties.pixelHeight);
    if (const auto expansion = maxExpansion(compression, samples, bits))
        requireDataFor((std::uint64_t{width} * samples * bits + 7) / 8 * height,
                       storedPixelBytes(tiff.get(), data.size()), *expansion, "TIFF");
    char message[1024] = {};
    if (!TIFFRGBAImageOK(tiff.get(), message))
        fail(ImageIOError::Kind::corrupt, std::string("unsupported TIFF layout: ") + message);

    const auto icc = bytesTag(tiff.get(), TIFFTAG_ICCPROFILE);
    const bool grey = properties.colorModel == ImageColorModel::grey;
    const bool converted = properties.colorModel == ImageColorModel::cmyk ||
                           properties.colorModel == ImageColorModel::lab;
    Image image(properties.pixelWidth, properties.pixelHeight, PixelFormat::argb32Premultiplied,
                converted ? ColorSpace::sRGB()
                          : colorSpaceFor(icc ? *icc : std::vector<std::uint8_t>{}, grey));
    if (image.stride() != std::size_t{width} * 4)
        fail(ImageIOError::Kind::corrupt, "unexpected row layout");
    // libtiff's raster is one 32-bit word per pixel, row after row: the image's own buffer
    // holds it, and each word is then rearranged in place.
    std::uint8_t* pixels = image.mutablePixels();
    TIFFRGBAImage reader{};
    if (!TIFFRGBAImageBegin(&reader, tiff.get(), 1, message))
        fail(ImageIOError::Kind::corrupt, std::string("libtiff cannot decode: ") + message);
    // Rows as stored: the caller applies the orientation itself, for all eight values.
    reader.req_orientation = ORIENTATION_TOPLEFT;
    reader.orientation = ORIENTATION_TOPLEFT;
    const int errorsBefore = errors;
    const int ok =
        TIFFRGBAImageGet(&reader, reinterpret_cast<std::uint32_t*>(pixels), width, height);
    TIFFRGBAImageEnd(&reader);
    if (!ok || errors != errorsBefore)
        fail(ImageIOError::Kind::corrupt, "the TIFF data is corrupt");

    const std::size_t count = std::size_t{width} * height;
    for (std::size_t i = 0; i < count; ++i) {
        // libtiff gives premultiplied ABGR words, the same premultiplication Cairo uses.
        std::uint32_t p = 0;
        std::memcpy(&p, pixels + i * 4, 4);
        const std::uint32_t word =
            (TIFFGetA(p) << 24) | (TIFFGetR(p) << 16) | (TIFFGetG(p) << 8) | TIFFGetB(p);
        std::memcpy(pixels + i * 4, &word, 4);
    }
    return image;
}

std::vector<std::uint8_t> encodeTIFF(const Image& image, const EncodeSettings& settings) {
    MemoryFile file;
    file.writing = true;
    {
        const TIFFFile tiff = open(file, "w");
        if (!tiff) fail(ImageIOError::Kind::cannotEncode, "libtiff could not start");
        const bool grey = isGreyTagged(image);
        const bool opaque = isOpaque(image);
        const int channels = (grey ? 1 : 3) + (opaque ? 0 : 1);
        TIFF* t = tiff.get();
        TIFFSetField(t, TIFFTAG_IMAGEWIDTH, static_cast<std::uint32_t>(image.width()));
        TIFFSetField(t, TIFFTAG_IMAGELENGTH, static_cast<std::uint32_t>(image.height()));
        TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 8);
        TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, channels);
        TIFFSetField(t, TIFFTAG_PHOTOMETRIC, grey ? PHOTOMETRIC_MINISBLACK : PHOTOMETRIC_RGB);
        TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
        if (!opaque) {
            const std::uint16_t extra[] = {EXTRASAMPLE_UNASSALPHA};
            TIFFSetField(t, TIFFTAG_EXTRASAMPLES, 1, extra);
        }
        TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
        TIFFSetField(t, TIFFTAG_PREDICTOR, PREDICTOR_HORIZONTAL);
        TIFFSetField(t, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
        TIFFSetField(t, TIFFTAG_XRESOLUTION, static_cast<float>(settings.dpi));
        TIFFSetField(t, TIFFTAG_YRESOLUTION, static_cast<float>(settings.dpi));
        TIFFSetField(t, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
        TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(t, 0));
        if (const auto icc = iccToWrite(image); !icc.empty())
            TIFFSetField(t, TIFFTAG_ICCPROFILE, static_cast<std::uint32_t>(icc.size()), icc.data());
        if (settings.metadata.xmp)
            TIFFSetField(t, TIFFTAG_XMLPACKET,
                         static_cast<std::uint32_t>(settings.metadata.xmp->size()),
                         settings.metadata.xmp->data());
        std::vector<std::uint8_t> rgba(static_cast<std::size_t>(image.width()) * 4);
        std::vector<std::uint8_t> row(static_cast<std::size_t>(image.width()) * channels);
        for (int y = 0; y < image.height(); ++y) {
            straightRGBA8Row(image, y, rgba.data());
            std::size_t o = 0;
            for (int x = 0; x < image.width(); ++x) {
                const std::uint8_t* p = rgba.data() + static_cast<std::size_t>(x) * 4;
                for (int c = 0; c < (grey ? 1 : 3); ++c) row[o++] = p[c];
                if (!opaque) row[o++] = p[3];
            }
            if (TIFFWriteScanline(t, row.data(), static_cast<std::uint32_t>(y), 0) < 0)
                fail(ImageIOError::Kind::cannotEncode, "libtiff failed to write a row");
        }
        if (!TIFFWriteDirectory(t))
            fail(ImageIOError::Kind::cannotEncode, "libtiff failed to finish the file");
    }
    return std::move(file.written);
}

} // namespace vorn::platform::codecs
