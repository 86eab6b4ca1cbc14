#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vorn::Base64 {

// The standard alphabet with padding (RFC 4648, section 4).
std::string encode(std::span<const std::uint8_t> bytes);

// Strict reading of what encode writes: nothing for a wrong length, a character outside the
// alphabet, misplaced padding or non-zero bits after the last byte, so one value has one text.
std::optional<std::vector<std::uint8_t>> decode(std::string_view text);

} // namespace vorn::Base64
