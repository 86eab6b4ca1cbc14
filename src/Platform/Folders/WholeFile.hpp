#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace vorn::platform {

// The bytes of a whole file, read through one descriptor so that a file replaced meanwhile is
// read whole or not at all. Throws std::system_error in the generic category with the C error
// number: ENOENT for a missing file, EFBIG for one over `maximumSize` bytes (checked while
// reading too, so a file that grows or a device without a size cannot run past the cap).
std::string readWholeFile(const std::filesystem::path& file, std::uintmax_t maximumSize);

} // namespace vorn::platform
