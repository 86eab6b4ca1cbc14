#pragma once

#include <nlohmann/json_fwd.hpp>

#include <filesystem>
#include <optional>

// Reading a JSON settings file, the form the app keeps its user defaults in. Any thread.
namespace vorn::SettingsFile {

// Settings files hold a handful of keys; anything larger is not one of ours.
inline constexpr std::uintmax_t maximumSize = 16 * 1024 * 1024;

// The file's JSON, or a discarded value when it is not JSON; none when the file does not
// exist or holds only white space. Throws VornError (io_error) when it exists but cannot be
// read or is over `maximumSize`.
std::optional<nlohmann::ordered_json> read(const std::filesystem::path& file);
// The file's JSON object; none when the file is missing, unreadable, or holds anything but an
// object. Never throws for the file's sake.
std::optional<nlohmann::ordered_json> readObject(const std::filesystem::path& file);

} // namespace vorn::SettingsFile
