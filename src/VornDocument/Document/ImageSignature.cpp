#include "VornDocument/Document/ImageSignature.hpp"

#include <algorithm>
#include <array>
#include <string_view>

namespace vorn {
namespace {

constexpr std::array<std::uint8_t, 8> pngSignature{0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A};

constexpr std::array<std::string_view, 9> heifBrands{"heic", "heix", "hevc", "hevx", "heim",
                                                     "heis", "mif1", "msf1", "avif"};

} // namespace

bool ImageSignature::isPNG(std::span<const std::uint8_t> data) {
    return data.size() >= pngSignature.size() &&
           std::equal(pngSignature.begin(), pngSignature.end(), data.begin());
}

bool ImageSignature::isHEIC(std::span<const std::uint8_t> data) {
    if (data.size() < 12) return false;
    const auto text = [&](std::size_t offset) {
        return std::string_view(reinterpret_cast<const char*>(data.data()) + offset, 4);
    };
    // Every brand is plain ASCII, so comparing the raw bytes matches exactly what comparing
    // decoded text would: a byte sequence that is not valid UTF-8 never equals one.
    return text(4) == "ftyp" &&
           std::find(heifBrands.begin(), heifBrands.end(), text(8)) != heifBrands.end();
}

} // namespace vorn
