#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace vorn::platform {

// One marker segment of a JPEG header: the bytes from its FF to the end of its payload.
struct JPEGSegment {
    std::uint8_t marker = 0;
    std::size_t offset = 0;                // of the FF byte
    std::size_t size = 0;                  // FF, marker, length bytes and payload
    std::span<const std::uint8_t> payload; // after the two length bytes
};

// The segments from after SOI up to and including the first SOS (the scan data follows it).
// Absent when the bytes do not start with SOI or a segment runs past the end.
std::optional<std::vector<JPEGSegment>> jpegHeaderSegments(std::span<const std::uint8_t> jpeg);

// The payload prefixes that name what an APP segment holds.
inline constexpr char jpegExifPrefix[] = "Exif\0\0";                    // 6 bytes
inline constexpr char jpegXMPPrefix[] = "http://ns.adobe.com/xap/1.0/"; // then a zero byte
inline constexpr char jpegICCPrefix[] = "ICC_PROFILE";                  // then a zero byte
inline constexpr char jpegPhotoshopPrefix[] = "Photoshop 3.0";          // then a zero byte

bool jpegSegmentStartsWith(const JPEGSegment& segment, std::uint8_t marker, const char* prefix,
                           std::size_t prefixSize);

// The IPTC-IIM datasets inside a Photoshop APP13 payload (resource 0x0404), if any.
std::optional<std::vector<std::uint8_t>> iptcFromPhotoshop(std::span<const std::uint8_t> payload);

// A Photoshop APP13 payload holding just these IPTC datasets.
std::vector<std::uint8_t> photoshopWithIPTC(std::span<const std::uint8_t> iptc);

} // namespace vorn::platform
