#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <string_view>

namespace vorn::platform {

// Reads the text of a user-dirs.dirs file: lines of NAME="value" where the value is an
// absolute path or starts with $HOME. Comments, blank lines, malformed lines and relative
// values are skipped; "$HOME" is replaced by the given home folder. The last line for a name
// wins, as when a shell sources the file.
std::map<std::string, std::filesystem::path> parseUserDirs(std::string_view text,
                                                           const std::filesystem::path& home);

} // namespace vorn::platform
