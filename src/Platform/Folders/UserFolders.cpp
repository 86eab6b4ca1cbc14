#include "Platform/Folders/UserFolders.hpp"

#include "Platform/Environment/Environment.hpp"
#include "Platform/Folders/UserDirsFile.hpp"
#include "Platform/Folders/WholeFile.hpp"

#include <pwd.h>
#include <unistd.h>

#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

namespace vorn::platform {
namespace {

std::filesystem::path accountHome() {
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
    passwd entry{};
    passwd* result = nullptr;
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &result) == 0 &&
        result != nullptr && result->pw_dir != nullptr && result->pw_dir[0] == '/')
        return result->pw_dir;
    // No account entry (a container with a bare uid): the root folder is the only safe guess.
    return "/";
}

// The XDG rules ignore a relative value: it would depend on the working folder.
std::optional<std::filesystem::path> absoluteVariable(const Environment& environment,
                                                      const std::string& name) {
    auto value = environment.variable(name);
    if (!value || value->empty() || value->front() != '/') return std::nullopt;
    return std::filesystem::path(*value);
}

// A missing or unreadable file lists no folders; the defaults stand in for them.
std::string fileText(const std::filesystem::path& path) {
    // A user-dirs file is a dozen lines; a larger one is no file of this kind.
    constexpr std::uintmax_t maximumSize = 1024 * 1024;
    try {
        return readWholeFile(path, maximumSize);
    } catch (const std::system_error&) {
        return {};
    }
}

} // namespace

UserFolders::UserFolders(const Environment& environment) {
    m_home = absoluteVariable(environment, "HOME").value_or(std::filesystem::path());
    if (m_home.empty()) m_home = accountHome();

    m_dataHome = absoluteVariable(environment, "XDG_DATA_HOME").value_or(m_home / ".local/share");
    m_cacheHome = absoluteVariable(environment, "XDG_CACHE_HOME").value_or(m_home / ".cache");
    m_configHome = absoluteVariable(environment, "XDG_CONFIG_HOME").value_or(m_home / ".config");

    // A missing or unreadable file leaves every user folder at its usual place.
    const auto userDirs = parseUserDirs(fileText(m_configHome / "user-dirs.dirs"), m_home);
    const auto userDir = [&](const char* name, const char* fallback) {
        const auto found = userDirs.find(name);
        return found != userDirs.end() ? found->second : m_home / fallback;
    };
    m_desktop = userDir("XDG_DESKTOP_DIR", "Desktop");
    m_pictures = userDir("XDG_PICTURES_DIR", "Pictures");
    m_videos = userDir("XDG_VIDEOS_DIR", "Videos");
    m_downloads = userDir("XDG_DOWNLOAD_DIR", "Downloads");
}

std::filesystem::path UserFolders::settingsFile(std::string_view domain) const {
    if (domain.empty() || domain == "." || domain == ".." ||
        domain.find('/') != std::string_view::npos || domain.find('\0') != std::string_view::npos)
        throw std::invalid_argument("not a preferences domain: \"" + std::string(domain) + "\"");
    return m_configHome / std::filesystem::path(domain) / "settings.json";
}

} // namespace vorn::platform
