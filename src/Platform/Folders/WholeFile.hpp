#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>

namespace vorn::platform {

// The bytes of a whole file, read through one descriptor so that a file replaced meanwhile is
// read whole or not at all. Throws std::system_error in the generic category with the C error
// number: ENOENT for a missing file, EFBIG for one over `maximumSize` bytes (checked while
// reading too, so a file that grows cannot run past the cap), EISDIR for a folder. Anything
// else that is not a regular file (a pipe, a device, a socket) may never end or never answer,
// so it is refused before any read with `notRegularFileError()`.
std::string readWholeFile(const std::filesystem::path& file, std::uintmax_t maximumSize);

// The error code readWholeFile gives a pipe, device or socket; its message is
// "Not a regular file".
std::error_code notRegularFileError();

} // namespace vorn::platform
