#include "Platform/ImageIO/ImageMetadata.hpp"

#include "Platform/ImageIO/Exif.hpp"
#include "Platform/ImageIO/JPEGSegments.hpp"

#include <algorithm>
#include <functional>

namespace vorn::platform {

namespace {

// Walks IPTC-IIM datasets: tag marker 0x1C, record, dataset, 2-byte size (extended sizes,
// with the top bit set, are not used by captions or locations and end the walk).
void walkDatasets(std::span<const std::uint8_t> iptc,
                  const std::function<void(int record, int dataset, std::size_t at,
                                           std::size_t size, std::size_t dataAt)>& visit) {
    std::size_t at = 0;
    while (iptc.size() - at >= 5 && iptc[at] == 0x1C) {
        const std::size_t size = (std::size_t{iptc[at + 3]} << 8) | iptc[at + 4];
        if ((size & 0x8000) || size > iptc.size() - at - 5) return;
        visit(iptc[at + 1], iptc[at + 2], at, size + 5, at + 5);
        at += size + 5;
    }
}

constexpr int locationDatasets[] = {90, 92, 95, 100, 101};

} // namespace

ImageMetadataBlocks metadataWithoutLocation(const ImageMetadataBlocks& blocks) {
    ImageMetadataBlocks out;
    if (blocks.exif) out.exif = exif::preparedForWriting(*blocks.exif, std::nullopt);
    if (blocks.iptc) {
        std::vector<std::uint8_t> kept;
        walkDatasets(*blocks.iptc, [&](int record, int dataset, std::size_t at, std::size_t size,
                                       std::size_t) {
            const bool location =
                record == 2 && std::find(std::begin(locationDatasets), std::end(locationDatasets),
                                         dataset) != std::end(locationDatasets);
            if (!location)
                kept.insert(kept.end(), blocks.iptc->begin() + static_cast<std::ptrdiff_t>(at),
                            blocks.iptc->begin() + static_cast<std::ptrdiff_t>(at + size));
        });
        if (!kept.empty()) out.iptc = std::move(kept);
    }
    return out;
}

std::optional<std::string> iptcCaption(std::span<const std::uint8_t> iptc) {
    std::optional<std::string> caption;
    walkDatasets(
        iptc, [&](int record, int dataset, std::size_t, std::size_t size, std::size_t dataAt) {
            if (!caption && record == 2 && dataset == 120)
                caption.emplace(reinterpret_cast<const char*>(iptc.data() + dataAt), size - 5);
        });
    return caption;
}

std::vector<std::uint8_t>
jpegReplacingMetadata(std::span<const std::uint8_t> jpeg, const std::optional<std::string>& xmp,
                      const std::optional<std::vector<std::uint8_t>>& exif) {
    const auto segments = jpegHeaderSegments(jpeg);
    if (!segments || segments->empty())
        throw ImageIOError(ImageIOError::Kind::corrupt, "the JPEG header is damaged");
    const auto segmentBytes = [](std::uint8_t marker, std::span<const std::uint8_t> prefix,
                                 std::span<const std::uint8_t> body) {
        const std::size_t length = prefix.size() + body.size() + 2;
        if (length > 0xFFFF)
            throw ImageIOError(ImageIOError::Kind::cannotEncode,
                               "a metadata block is too large for JPEG");
        // Sized once, then filled: g++ 12 at -O3 takes a braced list grown by insert for an
        // overflow.
        std::vector<std::uint8_t> bytes(length + 2);
        bytes[0] = 0xFF;
        bytes[1] = marker;
        bytes[2] = static_cast<std::uint8_t>(length >> 8);
        bytes[3] = static_cast<std::uint8_t>(length);
        const auto bodyAt = std::copy(prefix.begin(), prefix.end(), bytes.begin() + 4);
        std::copy(body.begin(), body.end(), bodyAt);
        return bytes;
    };

    std::vector<std::uint8_t> out = {0xFF, 0xD8};
    // New blocks go after JFIF (APP0), which readers expect first, or straight after SOI.
    std::size_t index = 0;
    const auto& list = *segments;
    while (index < list.size() && list[index].marker == 0xE0) {
        out.insert(out.end(), jpeg.begin() + static_cast<std::ptrdiff_t>(list[index].offset),
                   jpeg.begin() +
                       static_cast<std::ptrdiff_t>(list[index].offset + list[index].size));
        ++index;
    }
    if (exif) {
        const auto block =
            segmentBytes(0xE1, {reinterpret_cast<const std::uint8_t*>(jpegExifPrefix), 6}, *exif);
        out.insert(out.end(), block.begin(), block.end());
    }
    if (xmp) {
        const auto block = segmentBytes(
            0xE1, {reinterpret_cast<const std::uint8_t*>(jpegXMPPrefix), sizeof jpegXMPPrefix},
            {reinterpret_cast<const std::uint8_t*>(xmp->data()), xmp->size()});
        out.insert(out.end(), block.begin(), block.end());
    }
    for (; index < list.size(); ++index) {
        const auto& segment = list[index];
        if (jpegSegmentStartsWith(segment, 0xE1, jpegExifPrefix, 6) ||
            jpegSegmentStartsWith(segment, 0xE1, jpegXMPPrefix, sizeof jpegXMPPrefix))
            continue;
        // Everything from the first scan on is copied unchanged, compressed data included.
        const std::size_t end =
            segment.marker == 0xDA ? jpeg.size() : segment.offset + segment.size;
        out.insert(out.end(), jpeg.begin() + static_cast<std::ptrdiff_t>(segment.offset),
                   jpeg.begin() + static_cast<std::ptrdiff_t>(end));
    }
    return out;
}

} // namespace vorn::platform
