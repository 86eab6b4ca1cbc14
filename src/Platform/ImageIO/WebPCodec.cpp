#include "Platform/ImageIO/Codecs.hpp"

#include <webp/decode.h>
#include <webp/demux.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace vorn::platform::codecs {

namespace {

struct DemuxDeleter {
    void operator()(WebPDemuxer* demuxer) const { WebPDemuxDelete(demuxer); }
};
using Demuxer = std::unique_ptr<WebPDemuxer, DemuxDeleter>;

Demuxer demux(Bytes data) {
    const WebPData bytes{data.data(), data.size()};
    return Demuxer(WebPDemux(&bytes));
}

std::optional<std::vector<std::uint8_t>> chunk(WebPDemuxer* demuxer, const char* fourcc) {
    WebPChunkIterator iterator{};
    if (!WebPDemuxGetChunk(demuxer, fourcc, 1, &iterator)) return std::nullopt;
    std::vector<std::uint8_t> bytes(iterator.chunk.bytes,
                                    iterator.chunk.bytes + iterator.chunk.size);
    WebPDemuxReleaseChunkIterator(&iterator);
    return bytes;
}

} // namespace

ImageProperties webpProperties(Bytes data) {
    const Demuxer demuxer = demux(data);
    if (!demuxer) fail(ImageIOError::Kind::noReadableFrame, "the WebP container is damaged");
    ImageProperties properties;
    properties.typeIdentifier = "org.webmproject.webp";
    properties.pixelWidth = static_cast<int>(WebPDemuxGetI(demuxer.get(), WEBP_FF_CANVAS_WIDTH));
    properties.pixelHeight = static_cast<int>(WebPDemuxGetI(demuxer.get(), WEBP_FF_CANVAS_HEIGHT));
    properties.frameCount = static_cast<int>(WebPDemuxGetI(demuxer.get(), WEBP_FF_FRAME_COUNT));
    properties.hasAlpha = (WebPDemuxGetI(demuxer.get(), WEBP_FF_FORMAT_FLAGS) & ALPHA_FLAG) != 0;
    if (properties.pixelWidth <= 0 || properties.pixelHeight <= 0 || properties.frameCount <= 0)
        fail(ImageIOError::Kind::noReadableFrame, "the WebP holds no readable image");
    return properties;
}

ImageMetadataBlocks webpMetadata(Bytes data) {
    ImageMetadataBlocks blocks;
    const Demuxer demuxer = demux(data);
    if (!demuxer) return blocks;
    blocks.exif = chunk(demuxer.get(), "EXIF");
    if (auto xmp = chunk(demuxer.get(), "XMP ")) blocks.xmp.emplace(xmp->begin(), xmp->end());
    return blocks;
}

Image decodeWebP(Bytes data) {
    const ImageProperties properties = webpProperties(data);
    requireAllowedSize(properties.pixelWidth, properties.pixelHeight);
    const Demuxer demuxer = demux(data);
    WebPIterator frame{};
    if (!demuxer || !WebPDemuxGetFrame(demuxer.get(), 1, &frame))
        fail(ImageIOError::Kind::corrupt, "the WebP has no first frame");
    const std::unique_ptr<WebPIterator, void (*)(WebPIterator*)> release(&frame,
                                                                         WebPDemuxReleaseIterator);
    WebPDecoderConfig config;
    if (!WebPInitDecoderConfig(&config) ||
        WebPGetFeatures(frame.fragment.bytes, frame.fragment.size, &config.input) !=
            VP8_STATUS_OK ||
        !ImageSizeLimits::allows(config.input.width, config.input.height))
        fail(ImageIOError::Kind::corrupt, "the WebP frame header is damaged");
    const int width = config.input.width, height = config.input.height;
    // A lossy key frame codes the modes of each 16x16 macroblock in at least one bit. Lossless
    // data has no such floor (a one-colour image codes its pixels in no bits at all), but
    // libwebp reads all its headers and tables before it allocates the pixels.
    if (config.input.format == 1)
        requireDataFor(std::uint64_t(width) * std::uint64_t(height), frame.fragment.size, 2048,
                       "WebP");

    // libwebp allocates the output only once the headers have read cleanly, and the canvas
    // waits for the decoded frame, so damaged data is refused before the big allocations.
    config.output.colorspace = MODE_RGBA;
    if (WebPDecode(frame.fragment.bytes, frame.fragment.size, &config) != VP8_STATUS_OK)
        fail(ImageIOError::Kind::corrupt, "the WebP data is corrupt");
    const std::unique_ptr<WebPDecBuffer, void (*)(WebPDecBuffer*)> output(&config.output,
                                                                          WebPFreeDecBuffer);
    const std::uint8_t* rgba = config.output.u.RGBA.rgba;
    const auto rgbaStride = static_cast<std::size_t>(config.output.u.RGBA.stride);
    const auto icc = chunk(demuxer.get(), "ICCP");

    // The first frame on a transparent canvas; a still image is a frame the canvas's size.
    Image image(properties.pixelWidth, properties.pixelHeight, PixelFormat::argb32Premultiplied,
                colorSpaceFor(icc ? *icc : std::vector<std::uint8_t>{}, false));
    std::vector<std::uint8_t> row(static_cast<std::size_t>(image.width()) * 4);
    for (int y = 0; y < height; ++y) {
        const int canvasY = frame.y_offset + y;
        if (canvasY < 0 || canvasY >= image.height()) continue;
        std::fill(row.begin(), row.end(), 0);
        for (int x = 0; x < width; ++x) {
            const int canvasX = frame.x_offset + x;
            if (canvasX < 0 || canvasX >= image.width()) continue;
            std::memcpy(row.data() + static_cast<std::size_t>(canvasX) * 4,
                        rgba + rgbaStride * static_cast<std::size_t>(y) +
                            static_cast<std::size_t>(x) * 4,
                        4);
        }
        storeRGBA8Row(image, canvasY, row.data());
    }
    return image;
}

} // namespace vorn::platform::codecs
