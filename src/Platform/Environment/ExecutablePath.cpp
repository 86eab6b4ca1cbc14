#include "Platform/Environment/ExecutablePath.hpp"

#include <string>
#include <system_error>

namespace vorn::platform {

std::optional<std::filesystem::path> currentExecutablePath() {
    std::error_code error;
    // The kernel resolves the link chain itself; /proc/self/exe names the real file.
    auto path = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error || path.empty()) return std::nullopt;
    // A replaced or deleted executable reads as "<path> (deleted)": it no longer names a file.
    constexpr std::string_view deletedSuffix = " (deleted)";
    const auto& text = path.native();
    if (text.size() > deletedSuffix.size() &&
        text.compare(text.size() - deletedSuffix.size(), deletedSuffix.size(), deletedSuffix) == 0)
        return std::nullopt;
    return path;
}

} // namespace vorn::platform
