#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace vorn::platform {

// Reading and narrow in-place edits of TIFF-structured EXIF data (the bytes from the "II" or
// "MM" byte-order mark on). Every read checks offsets against the buffer, so hostile data
// gives absent values, never out-of-bounds reads. Edits never move data, so every offset
// elsewhere in the block stays valid.
namespace exif {

std::optional<int> orientation(std::span<const std::uint8_t> tiff);
// Horizontal resolution in dots per inch (centimetre units converted).
std::optional<double> dpi(std::span<const std::uint8_t> tiff);
std::optional<std::string> imageDescription(std::span<const std::uint8_t> tiff);

// A copy ready to travel into a newly written file: orientation 1, the given resolution in
// inches where those tags exist, the GPS directory and the maker note zeroed and unlinked.
// Absent when the bytes are not readable EXIF.
std::optional<std::vector<std::uint8_t>> preparedForWriting(std::span<const std::uint8_t> tiff,
                                                            std::optional<double> dpi);

// A copy without the image description (its text zeroed). Absent when not readable EXIF.
std::optional<std::vector<std::uint8_t>>
withoutImageDescription(std::span<const std::uint8_t> tiff);

// A minimal block: orientation 1, X and Y resolution `dpi`, unit inches.
std::vector<std::uint8_t> minimal(double dpi);

} // namespace exif
} // namespace vorn::platform
