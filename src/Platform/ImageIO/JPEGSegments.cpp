#include "Platform/ImageIO/JPEGSegments.hpp"

#include <cstring>

namespace vorn::platform {

std::optional<std::vector<JPEGSegment>> jpegHeaderSegments(std::span<const std::uint8_t> jpeg) {
    if (jpeg.size() < 4 || jpeg[0] != 0xFF || jpeg[1] != 0xD8) return std::nullopt;
    std::vector<JPEGSegment> segments;
    std::size_t at = 2;
    while (at < jpeg.size()) {
        if (jpeg[at] != 0xFF) return std::nullopt;
        std::size_t markerAt = at;
        while (markerAt < jpeg.size() && jpeg[markerAt] == 0xFF) ++markerAt; // fill bytes
        if (markerAt >= jpeg.size()) return std::nullopt;
        const std::uint8_t marker = jpeg[markerAt];
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
            at = markerAt + 1;
            continue;
        }
        if (marker == 0xD9 || markerAt + 2 >= jpeg.size()) return std::nullopt;
        const std::size_t length = (std::size_t{jpeg[markerAt + 1]} << 8) | jpeg[markerAt + 2];
        if (length < 2 || length > jpeg.size() - markerAt - 1) return std::nullopt;
        const std::size_t end = markerAt + 1 + length;
        segments.push_back({marker, at, end - at, jpeg.subspan(markerAt + 3, length - 2)});
        if (marker == 0xDA) return segments;
        at = end;
    }
    return std::nullopt;
}

bool jpegSegmentStartsWith(const JPEGSegment& segment, std::uint8_t marker, const char* prefix,
                           std::size_t prefixSize) {
    return segment.marker == marker && segment.payload.size() >= prefixSize &&
           std::memcmp(segment.payload.data(), prefix, prefixSize) == 0;
}

std::optional<std::vector<std::uint8_t>> iptcFromPhotoshop(std::span<const std::uint8_t> payload) {
    constexpr std::size_t prefix = sizeof jpegPhotoshopPrefix; // includes the zero byte
    if (payload.size() < prefix || std::memcmp(payload.data(), jpegPhotoshopPrefix, prefix) != 0)
        return std::nullopt;
    std::size_t at = prefix;
    // Image resource blocks: "8BIM", id, padded Pascal name, size, padded data.
    while (payload.size() - at >= 12) {
        if (std::memcmp(payload.data() + at, "8BIM", 4) != 0) return std::nullopt;
        const unsigned id = (payload[at + 4] << 8) | payload[at + 5];
        std::size_t nameLength = payload[at + 6];
        std::size_t cursor = at + 6 + ((nameLength + 2) & ~std::size_t{1});
        if (cursor + 4 > payload.size()) return std::nullopt;
        const std::size_t size = (std::size_t{payload[cursor]} << 24) |
                                 (payload[cursor + 1] << 16) | (payload[cursor + 2] << 8) |
                                 payload[cursor + 3];
        cursor += 4;
        if (size > payload.size() - cursor) return std::nullopt;
        if (id == 0x0404)
            return std::vector<std::uint8_t>(payload.begin() + static_cast<std::ptrdiff_t>(cursor),
                                             payload.begin() +
                                                 static_cast<std::ptrdiff_t>(cursor + size));
        at = cursor + size + (size & 1);
    }
    return std::nullopt;
}

std::vector<std::uint8_t> photoshopWithIPTC(std::span<const std::uint8_t> iptc) {
    // Prefix with its zero byte, "8BIM", resource 0x0404, an empty padded name, the size.
    constexpr std::size_t prefix = sizeof jpegPhotoshopPrefix;
    std::vector<std::uint8_t> out(prefix + 12 + iptc.size() + (iptc.size() & 1), 0);
    std::memcpy(out.data(), jpegPhotoshopPrefix, prefix);
    std::memcpy(out.data() + prefix, "8BIM", 4);
    out[prefix + 4] = 0x04;
    out[prefix + 5] = 0x04;
    const auto size = static_cast<std::uint32_t>(iptc.size());
    for (int i = 0; i < 4; ++i)
        out[prefix + 8 + i] = static_cast<std::uint8_t>(size >> (24 - 8 * i));
    if (!iptc.empty()) std::memcpy(out.data() + prefix + 12, iptc.data(), iptc.size());
    return out;
}

} // namespace vorn::platform
