#include "VornCore/Image/ImageDataCompleteness.hpp"

#include <cstring>

namespace vorn {

bool ImageDataCompleteness::isTruncated(std::span<const std::uint8_t> data,
                                        std::string_view typeIdentifier) {
    if (typeIdentifier == "public.png") return !pngIsComplete(data);
    if (typeIdentifier == "public.jpeg") return !jpegIsComplete(data);
    return false;
}

bool ImageDataCompleteness::pngIsComplete(std::span<const std::uint8_t> data) {
    static constexpr std::uint8_t signature[8] = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A};
    if (data.size() < 8 || std::memcmp(data.data(), signature, 8) != 0) return false;
    bool sawImageData = false;
    std::size_t at = 8;
    while (true) {
        if (data.size() - at < 12) return false;
        const std::uint32_t length = (std::uint32_t{data[at]} << 24) |
                                     (std::uint32_t{data[at + 1]} << 16) |
                                     (std::uint32_t{data[at + 2]} << 8) | data[at + 3];
        if ((length & 0x80000000U) || length > data.size() - at - 12) return false;
        const auto* type = data.data() + at + 4;
        if (std::memcmp(type, "IDAT", 4) == 0) sawImageData = true;
        if (std::memcmp(type, "IEND", 4) == 0) return sawImageData;
        at += std::size_t{length} + 12;
    }
}

bool ImageDataCompleteness::jpegIsComplete(std::span<const std::uint8_t> data) {
    if (data.size() < 4 || data[0] != 0xFF || data[1] != 0xD8) return false;
    bool sawScan = false;
    std::size_t at = 2;
    const std::size_t size = data.size();
    while (at < size) {
        if (data[at] != 0xFF) return false;
        while (at < size && data[at] == 0xFF) ++at; // fill bytes
        if (at >= size) return false;
        const std::uint8_t marker = data[at++];
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) continue;
        if (marker == 0xD9) return sawScan;
        if (size - at < 2) return false;
        const std::size_t length = (std::size_t{data[at]} << 8) | data[at + 1];
        if (length < 2 || length > size - at) return false;
        at += length;
        if (marker != 0xDA) continue;
        // Entropy-coded data runs to the next marker that is not a stuffed zero, a restart
        // marker or fill.
        while (true) {
            if (size - at < 2) return false;
            const auto* found = static_cast<const std::uint8_t*>(
                std::memchr(data.data() + at, 0xFF, size - at - 1));
            if (found == nullptr) return false;
            const std::size_t ff = static_cast<std::size_t>(found - data.data());
            const std::uint8_t next = data[ff + 1];
            if (next == 0x00 || (next >= 0xD0 && next <= 0xD7)) {
                at = ff + 2;
            } else if (next == 0xFF) {
                at = ff + 1;
            } else {
                at = ff;
                break;
            }
        }
        sawScan = true;
    }
    return false;
}

} // namespace vorn
