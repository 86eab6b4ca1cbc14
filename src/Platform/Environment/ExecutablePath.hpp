#pragma once

#include <filesystem>
#include <optional>

namespace vorn::platform {

// The path of this process's executable with every symbolic link resolved, or none when the
// system cannot tell (no /proc, or the file was deleted since the start).
std::optional<std::filesystem::path> currentExecutablePath();

} // namespace vorn::platform
