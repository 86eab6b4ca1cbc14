#include "Platform/Process/DesktopEntry.hpp"

#include "Platform/Process/ProcessInfo.hpp"

#include <charconv>
#include <fstream>
#include <sstream>

namespace vorn::platform::DesktopEntry {
namespace {

// systemd writes a "-" (and other bytes a unit name cannot hold) as \xNN.
std::optional<std::string> unescape(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            out += text[i];
            continue;
        }
        if (i + 3 >= text.size() || text[i + 1] != 'x') return std::nullopt;
        unsigned value = 0;
        const auto* first = text.data() + i + 2;
        const auto [end, error] = std::from_chars(first, first + 2, value, 16);
        if (error != std::errc() || end != first + 2) return std::nullopt;
        out += static_cast<char>(value);
        i += 3;
    }
    return out;
}

std::optional<std::string> idFromScope(std::string_view unit) {
    constexpr std::string_view prefix = "app-";
    constexpr std::string_view suffix = ".scope";
    if (!unit.starts_with(prefix) || !unit.ends_with(suffix)) return std::nullopt;
    unit.remove_prefix(prefix.size());
    unit.remove_suffix(suffix.size());
    // "[<launcher>-]<id>-<random>": the id's own dashes are escaped, so the dashes left split.
    std::vector<std::string_view> parts;
    for (std::size_t start = 0;;) {
        const auto dash = unit.find('-', start);
        parts.push_back(unit.substr(start, dash - start));
        if (dash == std::string_view::npos) break;
        start = dash + 1;
    }
    if (parts.size() != 2 && parts.size() != 3) return std::nullopt;
    auto id = unescape(parts[parts.size() - 2]);
    if (!id || id->empty() || id->front() == '.' || id->find('/') != std::string::npos ||
        id->find('\0') != std::string::npos)
        return std::nullopt;
    return id;
}

} // namespace

std::optional<std::filesystem::path> launchedEntry(std::int32_t pid) {
    const auto launcher = ProcessInfo::environmentVariable(pid, "GIO_LAUNCHED_DESKTOP_FILE_PID");
    if (!launcher || *launcher != std::to_string(pid)) return std::nullopt;
    const auto entry = ProcessInfo::environmentVariable(pid, "GIO_LAUNCHED_DESKTOP_FILE");
    if (!entry || entry->empty() || entry->front() != '/') return std::nullopt;
    return std::filesystem::path(*entry);
}

std::optional<std::string> appScopeID(std::string_view controlGroups) {
    std::istringstream lines{std::string(controlGroups)};
    for (std::string line; std::getline(lines, line);) {
        // "<hierarchy>:<controllers>:<path>"; the path itself may hold colons.
        const auto first = line.find(':');
        const auto second = first == std::string::npos ? first : line.find(':', first + 1);
        if (second == std::string::npos) continue;
        std::string_view path = std::string_view(line).substr(second + 1);
        // Innermost first: a scope nested in an app's scope belongs to that nested app.
        while (!path.empty()) {
            const auto slash = path.rfind('/');
            const auto unit = path.substr(slash == std::string_view::npos ? 0 : slash + 1);
            if (auto id = idFromScope(unit)) return id;
            if (slash == std::string_view::npos) break;
            path = path.substr(0, slash);
        }
    }
    return std::nullopt;
}

std::optional<std::filesystem::path> find(std::string_view id,
                                          const std::vector<std::filesystem::path>& folders) {
    for (const auto& folder : folders) {
        auto entry = folder / (std::string(id) + ".desktop");
        std::error_code error;
        if (std::filesystem::is_regular_file(entry, error)) return entry;
    }
    return std::nullopt;
}

std::optional<Description> describe(const std::filesystem::path& entry) {
    if (entry.extension() != ".desktop") return std::nullopt;
    std::error_code error;
    if (!std::filesystem::is_regular_file(entry, error)) return std::nullopt;
    std::ifstream file(entry, std::ios::binary);
    if (!file) return std::nullopt;
    Description description{.id = entry.stem().string(), .name = {}};
    bool inMainGroup = false;
    for (std::string line; std::getline(file, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.starts_with('[')) {
            inMainGroup = line == "[Desktop Entry]";
            continue;
        }
        // The unlocalised Name= only: Name[xx]= lines are other keys.
        if (inMainGroup && line.starts_with("Name")) {
            std::string_view rest = std::string_view(line).substr(4);
            while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
            if (!rest.starts_with('=')) continue;
            rest.remove_prefix(1);
            while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
            while (!rest.empty() && rest.back() == ' ') rest.remove_suffix(1);
            if (!rest.empty()) {
                description.name = std::string(rest);
                break;
            }
        }
    }
    if (description.name.empty()) description.name = description.id;
    return description;
}

std::vector<std::filesystem::path> applicationFolders(const std::filesystem::path& dataHome,
                                                      std::optional<std::string> dataDirs) {
    std::vector<std::filesystem::path> folders{dataHome / "applications"};
    if (!dataDirs || dataDirs->empty()) dataDirs = "/usr/local/share:/usr/share";
    std::istringstream dirs(*dataDirs);
    for (std::string dir; std::getline(dirs, dir, ':');)
        // A relative entry would depend on whatever folder we happen to run in.
        if (!dir.empty() && dir.front() == '/')
            folders.push_back(std::filesystem::path(dir) / "applications");
    return folders;
}

} // namespace vorn::platform::DesktopEntry
