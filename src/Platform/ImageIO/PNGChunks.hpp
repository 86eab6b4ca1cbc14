#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string_view>

namespace vorn::platform {

// Walks the chunks of PNG bytes after the signature, calling `visit` with each chunk's type
// and data until it returns false, IEND passes, or a chunk would run past the end. Returns
// false when the bytes do not start with the PNG signature. CRCs are not checked.
bool walkPNGChunks(
    std::span<const std::uint8_t> png,
    const std::function<bool(std::string_view type, std::span<const std::uint8_t> data)>& visit);

constexpr std::uint8_t pngSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};

} // namespace vorn::platform
