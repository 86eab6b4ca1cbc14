#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace vorn {

// Recognises PNG and JPEG bytes cut off before their end by walking their structure, so a
// half-written file is reported as damaged instead of decoding with grey or missing rows.
struct ImageDataCompleteness {
    // For public.png and public.jpeg the negation of the walk below; false for other types.
    static bool isTruncated(std::span<const std::uint8_t> data, std::string_view typeIdentifier);
    // Every chunk frame lies inside the data and IEND follows at least one IDAT.
    static bool pngIsComplete(std::span<const std::uint8_t> data);
    // Every segment lies inside the data and EOI follows at least one scan.
    static bool jpegIsComplete(std::span<const std::uint8_t> data);
};

} // namespace vorn
