#include "Platform/ImageIO/Codecs.hpp"

#include <webp/decode.h>
#include <webp/demux.h>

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
    int width = 0, height = 0;
    if (!WebPGetInfo(frame.fragment.bytes, frame.fragment.size, &width, &height) ||
        !ImageSizeLimits::allows(width, height))
        fail(ImageIOError::Kind::corrupt, "the WebP frame header is damaged");
    const auto icc = chunk(demuxer.get(), "ICCP");

    // The first frame on a transparent canvas; a still image is a frame the canvas's size.
    Image image(properties.pixelWidth, properties.pixelHeight, PixelFormat::argb32Premultiplied,
                colorSpaceFor(icc ? *icc : std::vector<std::uint8_t>{}, false));
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width) * height * 4);
    if (WebPDecodeRGBAInto(frame.fragment.bytes, frame.fragment.size, rgba.data(), rgba.size(),
                           width * 4) == nullptr)
        fail(ImageIOError::Kind::corrupt, "the WebP data is corrupt");
    std::vector<std::uint8_t> row(static_cast<std::size_t>(image.width()) * 4);
    for (int y = 0; y < height; ++y) {
        const int canvasY = frame.y_offset + y;
        if (canvasY < 0 || canvasY >= image.height()) continue;
        std::fill(row.begin(), row.end(), 0);
        for (int x = 0; x < width; ++x) {
            const int canvasX = frame.x_offset + x;
            if (canvasX < 0 || canvasX >= image.width()) continue;
            std::memcpy(row.data() + static_cast<std::size_t>(canvasX) * 4,
                        rgba.data() + (static_cast<std::size_t>(y) * width + x) * 4, 4);
        }
        storeRGBA8Row(image, canvasY, row.data());
    }
    return image;
}

} // namespace vorn::platform::codecs
