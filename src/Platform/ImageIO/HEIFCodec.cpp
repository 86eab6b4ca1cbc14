#include "Platform/ImageIO/Codecs.hpp"
#include "Platform/ImageIO/Exif.hpp"

#include <libheif/heif.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

namespace vorn::platform::codecs {

namespace {

struct ContextDeleter {
    void operator()(heif_context* context) const { heif_context_free(context); }
};
struct HandleDeleter {
    void operator()(heif_image_handle* handle) const { heif_image_handle_release(handle); }
};
struct ImageDeleter {
    void operator()(heif_image* image) const { heif_image_release(image); }
};
struct EncoderDeleter {
    void operator()(heif_encoder* encoder) const { heif_encoder_release(encoder); }
};
using Context = std::unique_ptr<heif_context, ContextDeleter>;
using Handle = std::unique_ptr<heif_image_handle, HandleDeleter>;
using HeifImage = std::unique_ptr<heif_image, ImageDeleter>;
using Encoder = std::unique_ptr<heif_encoder, EncoderDeleter>;

struct Opened {
    Context context;
    Handle primary;
};

// Opens the container without copying the bytes (they outlive the context) and with the
// size limit in force before any image is decoded.
std::optional<Opened> open(Bytes data) {
    if (data.size() > 0x7fffffff) return std::nullopt;
    Context context(heif_context_alloc());
    if (!context) return std::nullopt;
    heif_context_set_maximum_image_size_limit(context.get(), ImageSizeLimits::maxSide);
    if (heif_context_read_from_memory_without_copy(context.get(), data.data(), data.size(), nullptr)
            .code != heif_error_Ok)
        return std::nullopt;
    heif_image_handle* handle = nullptr;
    if (heif_context_get_primary_image_handle(context.get(), &handle).code != heif_error_Ok ||
        handle == nullptr)
        return std::nullopt;
    return Opened{std::move(context), Handle(handle)};
}

std::optional<std::vector<std::uint8_t>> metadataBlock(heif_image_handle* handle, const char* type,
                                                       const char* contentType) {
    heif_item_id ids[16];
    const int count = heif_image_handle_get_list_of_metadata_block_IDs(handle, type, ids, 16);
    for (int i = 0; i < count; ++i) {
        if (contentType != nullptr) {
            const char* actual = heif_image_handle_get_metadata_content_type(handle, ids[i]);
            if (actual == nullptr || std::strcmp(actual, contentType) != 0) continue;
        }
        const std::size_t size = heif_image_handle_get_metadata_size(handle, ids[i]);
        if (size == 0 || size > 64 * 1024 * 1024) continue;
        std::vector<std::uint8_t> bytes(size);
        if (heif_image_handle_get_metadata(handle, ids[i], bytes.data()).code == heif_error_Ok)
            return bytes;
    }
    return std::nullopt;
}

// The Exif item starts with the offset of the TIFF header behind a 4-byte field.
std::optional<std::vector<std::uint8_t>> exifOf(heif_image_handle* handle) {
    auto block = metadataBlock(handle, "Exif", nullptr);
    if (!block || block->size() < 4) return std::nullopt;
    const std::size_t offset =
        (std::size_t{(*block)[0]} << 24) | ((*block)[1] << 16) | ((*block)[2] << 8) | (*block)[3];
    if (offset > block->size() - 4) return std::nullopt;
    return std::vector<std::uint8_t>(block->begin() + 4 + static_cast<std::ptrdiff_t>(offset),
                                     block->end());
}

} // namespace

ImageProperties heifProperties(Bytes data, const std::string& typeIdentifier) {
    const auto opened = open(data);
    if (!opened)
        fail(ImageIOError::Kind::noReadableFrame, "the HEIF container has no readable image");
    ImageProperties properties;
    properties.typeIdentifier = typeIdentifier;
    heif_image_handle* handle = opened->primary.get();
    // The sizes are those of the image as shown: libheif applies the container's rotation and
    // mirroring itself, so the image it gives is already upright.
    properties.pixelWidth = heif_image_handle_get_width(handle);
    properties.pixelHeight = heif_image_handle_get_height(handle);
    properties.frameCount =
        std::max(1, heif_context_get_number_of_top_level_images(opened->context.get()));
    properties.hasAlpha = heif_image_handle_has_alpha_channel(handle) != 0;
    properties.bitsPerComponent = std::max(1, heif_image_handle_get_luma_bits_per_pixel(handle));
    properties.colorModel = heif_image_handle_get_chroma_bits_per_pixel(handle) <= 0
                                ? ImageColorModel::grey
                                : ImageColorModel::rgb;
    if (const auto block = exifOf(handle)) {
        properties.dpiWidth = exif::dpi(*block);
        properties.dpiHeight = properties.dpiWidth;
    }
    if (properties.pixelWidth <= 0 || properties.pixelHeight <= 0)
        fail(ImageIOError::Kind::noReadableFrame, "the HEIF image has no size");
    return properties;
}

ImageMetadataBlocks heifMetadata(Bytes data) {
    ImageMetadataBlocks blocks;
    const auto opened = open(data);
    if (!opened) return blocks;
    blocks.exif = exifOf(opened->primary.get());
    if (auto xmp = metadataBlock(opened->primary.get(), "mime", "application/rdf+xml"))
        blocks.xmp.emplace(xmp->begin(), xmp->end());
    return blocks;
}

Image decodeHEIF(Bytes data) {
    const auto opened = open(data);
    if (!opened) fail(ImageIOError::Kind::corrupt, "the HEIF container is damaged");
    heif_image_handle* handle = opened->primary.get();
    requireAllowedSize(heif_image_handle_get_width(handle), heif_image_handle_get_height(handle));
    const bool grey = heif_image_handle_get_chroma_bits_per_pixel(handle) <= 0;

    std::vector<std::uint8_t> icc(heif_image_handle_get_raw_color_profile_size(handle));
    if (!icc.empty() &&
        heif_image_handle_get_raw_color_profile(handle, icc.data()).code != heif_error_Ok)
        icc.clear();

    heif_image* decoded = nullptr;
    const heif_error error = heif_decode_image(handle, &decoded, heif_colorspace_RGB,
                                               heif_chroma_interleaved_RGBA, nullptr);
    const HeifImage owned(decoded);
    if (error.code != heif_error_Ok || decoded == nullptr)
        fail(ImageIOError::Kind::corrupt,
             std::string("libheif could not decode the image: ") + error.message);
    int stride = 0;
    const std::uint8_t* plane =
        heif_image_get_plane_readonly(decoded, heif_channel_interleaved, &stride);
    const int width = heif_image_get_width(decoded, heif_channel_interleaved);
    const int height = heif_image_get_height(decoded, heif_channel_interleaved);
    if (plane == nullptr || width <= 0 || height <= 0 || stride < width * 4)
        fail(ImageIOError::Kind::corrupt, "libheif gave no pixels");
    requireAllowedSize(width, height);

    Image image(width, height, PixelFormat::argb32Premultiplied, colorSpaceFor(icc, grey));
    for (int y = 0; y < height; ++y)
        storeRGBA8Row(image, y, plane + static_cast<std::size_t>(stride) * y);
    return image;
}

bool heifCanEncode(bool avif) {
    return heif_have_encoder_for_format(avif ? heif_compression_AV1 : heif_compression_HEVC) != 0;
}

namespace {

heif_error appendBytes(heif_context*, const void* data, size_t size, void* userData) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(userData);
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size);
    return {heif_error_Ok, heif_suberror_Unspecified, "Success"};
}

void check(heif_error error, const char* what) {
    if (error.code != heif_error_Ok)
        fail(ImageIOError::Kind::cannotEncode,
             std::string("libheif could not ") + what + ": " + error.message);
}

} // namespace

std::vector<std::uint8_t> encodeHEIF(const Image& image, const EncodeSettings& settings) {
    const bool avif = settings.typeIdentifier == "public.avif";
    if (!heifCanEncode(avif))
        fail(ImageIOError::Kind::cannotEncode, "libheif has no encoder for this type");
    const bool opaque = isOpaque(image);
    const int width = image.width(), height = image.height();

    heif_image* raw = nullptr;
    check(heif_image_create(width, height, heif_colorspace_RGB,
                            opaque ? heif_chroma_interleaved_RGB : heif_chroma_interleaved_RGBA,
                            &raw),
          "create an image");
    const HeifImage picture(raw);
    check(heif_image_add_plane(raw, heif_channel_interleaved, width, height, 8), "add a plane");
    int stride = 0;
    std::uint8_t* plane = heif_image_get_plane(raw, heif_channel_interleaved, &stride);
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width) * 4);
    for (int y = 0; y < height; ++y) {
        straightRGBA8Row(image, y, rgba.data());
        std::uint8_t* target = plane + static_cast<std::size_t>(stride) * y;
        if (!opaque) {
            std::memcpy(target, rgba.data(), rgba.size());
            continue;
        }
        for (int x = 0; x < width; ++x) std::memcpy(target + x * 3, rgba.data() + x * 4, 3);
    }
    // A grey profile cannot describe RGB samples, so grey images travel untagged (sRGB).
    if (const auto icc = iccToWrite(image); !icc.empty() && !isGreyTagged(image))
        check(heif_image_set_raw_color_profile(raw, "prof", icc.data(), icc.size()),
              "attach the profile");

    Context context(heif_context_alloc());
    heif_encoder* encoderRaw = nullptr;
    check(heif_context_get_encoder_for_format(
              context.get(), avif ? heif_compression_AV1 : heif_compression_HEVC, &encoderRaw),
          "find an encoder");
    const Encoder encoder(encoderRaw);
    const double quality = std::clamp(settings.quality.value_or(0.9), 0.0, 1.0);
    check(heif_encoder_set_lossy_quality(encoderRaw, static_cast<int>(std::lround(quality * 100))),
          "set the quality");
    heif_image_handle* handleRaw = nullptr;
    check(heif_context_encode_image(context.get(), raw, encoderRaw, nullptr, &handleRaw),
          "encode the image");
    const Handle handle(handleRaw);

    // HEIF has no resolution field of its own; readers take it from the Exif item.
    const auto prepared = settings.metadata.exif
                              ? exif::preparedForWriting(*settings.metadata.exif, settings.dpi)
                              : std::nullopt;
    const auto exifBytes = prepared ? *prepared : exif::minimal(settings.dpi);
    check(heif_context_add_exif_metadata(context.get(), handleRaw, exifBytes.data(),
                                         static_cast<int>(exifBytes.size())),
          "add the Exif item");
    if (settings.metadata.xmp)
        check(heif_context_add_XMP_metadata(context.get(), handleRaw, settings.metadata.xmp->data(),
                                            static_cast<int>(settings.metadata.xmp->size())),
              "add the XMP item");
    std::vector<std::uint8_t> out;
    heif_writer writer{1, appendBytes};
    check(heif_context_write(context.get(), &writer, &out), "write the container");
    return out;
}

} // namespace vorn::platform::codecs

// x265 keeps process-lifetime allocations after its encoder is released (thread pools and
// tables it never frees), which LeakSanitizer would report from every program that writes a
// HEIC. libaom's encoder, and libdav1d's decoder on a malformed AVIF, leave allocations of
// the same kind.
// Only consulted in sanitizer builds.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libx265.so\nleak:libaom.so\nleak:libdav1d.so\n";
}
