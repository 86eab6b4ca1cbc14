#include "Platform/Folders/UserFolders.hpp"

#include "Platform/Environment/FakeEnvironment.hpp"
#include "Platform/TemporaryFolder.hpp"

#include <gtest/gtest.h>

#include <stdexcept>

namespace vorn::platform {
namespace {

TEST(UserFoldersTest, FallsBackToTheUsualPlacesInTheHomeFolder) {
    // The home folder has no .config/user-dirs.dirs, so every folder takes its fallback.
    TemporaryFolder home;
    const UserFolders folders(FakeEnvironment{{"HOME", home.path().string()}});
    EXPECT_EQ(folders.home(), home.path());
    EXPECT_EQ(folders.dataHome(), home.path() / ".local/share");
    EXPECT_EQ(folders.cacheHome(), home.path() / ".cache");
    EXPECT_EQ(folders.configHome(), home.path() / ".config");
    EXPECT_EQ(folders.desktop(), home.path() / "Desktop");
    EXPECT_EQ(folders.pictures(), home.path() / "Pictures");
    EXPECT_EQ(folders.videos(), home.path() / "Videos");
    EXPECT_EQ(folders.movies(), folders.videos());
    EXPECT_EQ(folders.downloads(), home.path() / "Downloads");
}

TEST(UserFoldersTest, TakesAbsoluteBaseFoldersFromTheEnvironment) {
    const UserFolders folders(FakeEnvironment{{"HOME", "/home/ada"},
                                              {"XDG_DATA_HOME", "/data"},
                                              {"XDG_CACHE_HOME", "/cache"},
                                              {"XDG_CONFIG_HOME", "/nonexistent/config"}});
    EXPECT_EQ(folders.dataHome(), "/data");
    EXPECT_EQ(folders.cacheHome(), "/cache");
    EXPECT_EQ(folders.configHome(), "/nonexistent/config");
    EXPECT_EQ(folders.desktop(), "/home/ada/Desktop");
}

TEST(UserFoldersTest, IgnoresRelativeAndEmptyBaseFolders) {
    const UserFolders folders(FakeEnvironment{{"HOME", "/home/ada"},
                                              {"XDG_DATA_HOME", "data"},
                                              {"XDG_CACHE_HOME", ""},
                                              {"XDG_CONFIG_HOME", "./config"}});
    EXPECT_EQ(folders.dataHome(), "/home/ada/.local/share");
    EXPECT_EQ(folders.cacheHome(), "/home/ada/.cache");
    EXPECT_EQ(folders.configHome(), "/home/ada/.config");
}

TEST(UserFoldersTest, FindsAHomeFolderWhenHomeIsUnsetOrRelative) {
    const FakeEnvironment unset;
    const FakeEnvironment relative{{"HOME", "ada"}};
    for (const Environment* environment : {&unset, &relative}) {
        const UserFolders folders(*environment);
        EXPECT_TRUE(folders.home().is_absolute()) << folders.home();
        EXPECT_EQ(folders.dataHome(), folders.home() / ".local/share");
    }
}

TEST(UserFoldersTest, ReadsTheUserFoldersFromUserDirsInTheConfigHome) {
    TemporaryFolder config;
    config.write("user-dirs.dirs", "# written by xdg-user-dirs-update\n"
                                   "XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n"
                                   "XDG_DOWNLOAD_DIR=\"/srv/downloads\"\n"
                                   "  XDG_PICTURES_DIR=\"$HOME/My \\\"Pictures\\\"\"  \n"
                                   "XDG_VIDEOS_DIR=\"$HOME\"\n");
    const UserFolders folders(
        FakeEnvironment{{"HOME", "/home/ada"}, {"XDG_CONFIG_HOME", config.path().string()}});
    EXPECT_EQ(folders.desktop(), "/home/ada/Schreibtisch");
    EXPECT_EQ(folders.downloads(), "/srv/downloads");
    EXPECT_EQ(folders.pictures(), "/home/ada/My \"Pictures\"");
    EXPECT_EQ(folders.videos(), "/home/ada");
}

TEST(UserFoldersTest, SkipsUnusableUserDirsLinesForTheirFallbacks) {
    TemporaryFolder config;
    config.write("user-dirs.dirs", "XDG_DESKTOP_DIR=\"Desktop2\"\n"      // relative
                                   "XDG_DOWNLOAD_DIR=\"$HOMEWORK/dl\"\n" // not $HOME
                                   "XDG_PICTURES_DIR=\"$HOME/Pics\n"     // unclosed quote
                                   "XDG_VIDEOS_DIR=$HOME/Films\n"        // unquoted
                                   "garbage without equals\n");
    const UserFolders folders(
        FakeEnvironment{{"HOME", "/home/ada"}, {"XDG_CONFIG_HOME", config.path().string()}});
    EXPECT_EQ(folders.desktop(), "/home/ada/Desktop");
    EXPECT_EQ(folders.downloads(), "/home/ada/Downloads");
    EXPECT_EQ(folders.pictures(), "/home/ada/Pictures");
    EXPECT_EQ(folders.videos(), "/home/ada/Videos");
}

TEST(UserFoldersTest, PutsEachDomainsSettingsInItsOwnFolderOfTheConfigHome) {
    const UserFolders folders(FakeEnvironment{{"HOME", "/home/ada"}});
    EXPECT_EQ(folders.settingsFile("com.orvaneworks.kivvostudio"),
              "/home/ada/.config/com.orvaneworks.kivvostudio/settings.json");
}

TEST(UserFoldersTest, RefusesADomainThatWouldNameAnotherFile) {
    const UserFolders folders(FakeEnvironment{{"HOME", "/home/ada"}});
    for (const char* domain : {"", ".", "..", "../elsewhere", "a/b"}) {
        SCOPED_TRACE(domain);
        EXPECT_THROW((void)folders.settingsFile(domain), std::invalid_argument);
    }
}

} // namespace
} // namespace vorn::platform
