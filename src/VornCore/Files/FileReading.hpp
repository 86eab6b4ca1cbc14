#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

// Reading a whole file into memory. Any thread; each call blocks on the disk.
namespace vorn::FileReading {

// Far above any file we read whole (settings, themes, records, images, the executable), low
// enough that a wrong path cannot fill the memory.
inline constexpr std::uintmax_t defaultMaximumSize = std::uintmax_t{1} << 30;

// The file's bytes. Throws VornError io_error in the form of VornError::posix ("read <path>
// failed: … (errno N)"), so that the file-problem classification sees a missing file or a
// refused read; a file over `maximumSize` fails with EFBIG.
std::string read(const std::filesystem::path& file,
                 std::uintmax_t maximumSize = defaultMaximumSize);
// The same, with none for a file that does not exist.
std::optional<std::string> readIfPresent(const std::filesystem::path& file,
                                         std::uintmax_t maximumSize = defaultMaximumSize);

} // namespace vorn::FileReading
