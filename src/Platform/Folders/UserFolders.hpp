#pragma once

#include <filesystem>
#include <string_view>

namespace vorn::platform {

class Environment;

// Where the user's files go, by the XDG base-directory and user-directory rules. All paths are
// worked out once at construction (the environment is not kept), so a UserFolders is a plain
// value: copy it and read it from any thread. Nothing here creates a folder.
class UserFolders {
public:
    explicit UserFolders(const Environment& environment);

    // $HOME when it is absolute, else the home folder of the user's account.
    const std::filesystem::path& home() const { return m_home; }

    // Application data: $XDG_DATA_HOME, else ~/.local/share.
    const std::filesystem::path& dataHome() const { return m_dataHome; }
    // Caches: $XDG_CACHE_HOME, else ~/.cache.
    const std::filesystem::path& cacheHome() const { return m_cacheHome; }
    // Configuration: $XDG_CONFIG_HOME, else ~/.config.
    const std::filesystem::path& configHome() const { return m_configHome; }

    // The one JSON file that holds the stored preferences of a domain (a bundle identifier):
    // <config home>/<domain>/settings.json. Throws std::invalid_argument for a domain that is
    // empty, ".", ".." or holds a "/", since that would name a file elsewhere.
    std::filesystem::path settingsFile(std::string_view domain) const;

    // The user folders of $XDG_CONFIG_HOME/user-dirs.dirs, each falling back to its usual
    // place in the home folder when the file or its line is missing or unusable.
    const std::filesystem::path& desktop() const { return m_desktop; }
    const std::filesystem::path& pictures() const { return m_pictures; }
    const std::filesystem::path& videos() const { return m_videos; }
    // The folder for films: the Videos folder.
    const std::filesystem::path& movies() const { return m_videos; }
    const std::filesystem::path& downloads() const { return m_downloads; }

private:
    std::filesystem::path m_home;
    std::filesystem::path m_dataHome;
    std::filesystem::path m_cacheHome;
    std::filesystem::path m_configHome;
    std::filesystem::path m_desktop;
    std::filesystem::path m_pictures;
    std::filesystem::path m_videos;
    std::filesystem::path m_downloads;
};

} // namespace vorn::platform
