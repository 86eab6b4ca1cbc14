#pragma once

#include <cstdint>
#include <span>

namespace vorn {

// Recognises the two formats of a package's original image from their first bytes alone; the
// image is never decoded. Pure functions; any thread.
struct ImageSignature {
    ImageSignature() = delete;

    // At least 8 bytes, starting with the PNG signature.
    static bool isPNG(std::span<const std::uint8_t> data);
    // At least 12 bytes, "ftyp" at byte 4 and one of the HEIF major brands at byte 8 (AVIF's
    // "avif" among them). The box size and everything after the brand are not examined.
    static bool isHEIC(std::span<const std::uint8_t> data);
};

} // namespace vorn
