#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vorn {

// Puts a capture's note into image bytes, or takes it out, without decoding the pixels, and
// reads it back. PNG keeps it in an iTXt "Description" chunk right after IHDR; JPEG keeps it
// in XMP (dc:description and tiff:ImageDescription). Stateless; any thread.
struct ImageNoteMetadata {
    using Bytes = std::span<const std::uint8_t>;

    // New bytes carrying the trimmed note, or no note when it is absent or blank. Throws
    // VornError: unsupported for formats that cannot carry a note, invalid_argument for a
    // damaged PNG, io_error when the metadata cannot be rewritten.
    static std::vector<std::uint8_t> embedding(const std::optional<std::string>& note, Bytes data);

    // The note, looked for in the PNG description, the XMP description, the TIFF image
    // description and the IPTC caption, in that order. Never fails: problems give absent.
    static std::optional<std::string> note(Bytes data);

    static std::vector<std::uint8_t> pngEmbedding(const std::optional<std::string>& trimmedNote,
                                                  Bytes data);
    static std::vector<std::uint8_t> chunk(std::string_view type, Bytes body);
    static std::uint32_t crc32(Bytes bytes);
};

} // namespace vorn
