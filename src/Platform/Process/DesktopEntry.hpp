#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorn::platform {

// The desktop entries (.desktop files) that name the application a process belongs to, as a
// desktop launches it: either the entry it handed the process in GIO_LAUNCHED_DESKTOP_FILE, or
// the application id in the systemd scope it put the process in. Any thread.
namespace DesktopEntry {

// What a desktop entry shows of its application.
struct Description {
    std::string id;   // the file name without ".desktop"
    std::string name; // Name= of the [Desktop Entry] group, else the id

    bool operator==(const Description&) const = default;
};

// The entry a launcher named in the process's environment, only when
// GIO_LAUNCHED_DESKTOP_FILE_PID is the process itself: its children inherit both variables, and
// they were launched by it, not from the entry.
std::optional<std::filesystem::path> launchedEntry(std::int32_t pid);

// The application id of the innermost "app-[<launcher>-]<id>-<random>.scope" on the paths of
// /proc/<pid>/cgroup text, with systemd's \xNN escapes undone; none without one, or when the id
// could name a path rather than a file.
std::optional<std::string> appScopeID(std::string_view controlGroups);

// <folder>/<id>.desktop in the first of the folders that has it.
std::optional<std::filesystem::path> find(std::string_view id,
                                          const std::vector<std::filesystem::path>& folders);

// The entry's id and name; none for a path that is not a readable ".desktop" file.
std::optional<Description> describe(const std::filesystem::path& entry);

// The folders entries are looked up in: <data home>/applications, then <dir>/applications for
// each of the data dirs ($XDG_DATA_DIRS, else /usr/local/share and /usr/share).
std::vector<std::filesystem::path> applicationFolders(const std::filesystem::path& dataHome,
                                                      std::optional<std::string> dataDirs);

} // namespace DesktopEntry

} // namespace vorn::platform
