#include "Platform/Process/DesktopEntry.hpp"

#include "Platform/TemporaryFolder.hpp"

#include <gtest/gtest.h>

namespace vorn::platform {
namespace {

TEST(DesktopEntryTest, FindsTheAppIDOfTheInnermostAppScope) {
    const std::pair<const char*, std::optional<std::string>> cases[] = {
        {"0::/user.slice/user-1000.slice/user@1000.service/app.slice/"
         "app-gnome-org.gnome.Terminal-4312.scope\n",
         "org.gnome.Terminal"},
        {"0::/user.slice/user@1000.service/app.slice/app-firefox-1234.scope", "firefox"},
        // The id's own dashes are escaped; a random part may hold letters.
        {"0::/app.slice/app-kde-my\\x2deditor-a1b2c3.scope", "my-editor"},
        // A scope inside another app's scope belongs to the inner app.
        {"0::/app.slice/app-gnome-outer-1.scope/app-gnome-inner-2.scope", "inner"},
        // cgroup v1 lines: any hierarchy's path counts.
        {"12:pids:/\n1:name=systemd:/user.slice/app-gnome-org.example.App-9.scope\n0::/",
         "org.example.App"},
        {"0::/user.slice/user@1000.service/app.slice/app-gnome-org.gnome.Terminal@x.service",
         std::nullopt},
        {"0::/user.slice/session-2.scope", std::nullopt},
        {"0::/app-a-b-c-d.scope", std::nullopt},
        {"0::/app-gnome-\\x2e\\x2e-1.scope", std::nullopt},
        {"0::/app-gnome-a\\x2fb-1.scope", std::nullopt},
        {"0::/app-gnome-bad\\x2-1.scope", std::nullopt},
        {"0::/", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [text, id] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(DesktopEntry::appScopeID(text), id);
    }
}

TEST(DesktopEntryTest, DescribesAnEntryByItsUnlocalisedName) {
    TemporaryFolder folder;
    struct Case {
        const char* file;
        const char* text;
        std::optional<DesktopEntry::Description> description;
    };
    const Case cases[] = {
        {"a.desktop", "[Desktop Entry]\r\nName[fr]=Terminal FR\r\nName = Terminal \r\n",
         DesktopEntry::Description{"a", "Terminal"}},
        // Only the main group's name counts; without one the id stands in.
        {"org.example.B.desktop",
         "[Desktop Action new]\nName=New Window\n[Desktop Entry]\nExec=b\n",
         DesktopEntry::Description{"org.example.B", "org.example.B"}},
        {"c.desktop", "", DesktopEntry::Description{"c", "c"}},
        {"d.txt", "[Desktop Entry]\nName=D\n", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        EXPECT_EQ(DesktopEntry::describe(folder.write(c.file, c.text)), c.description);
    }
    EXPECT_EQ(DesktopEntry::describe(folder.path() / "missing.desktop"), std::nullopt);
    std::filesystem::create_directory(folder.path() / "folder.desktop");
    EXPECT_EQ(DesktopEntry::describe(folder.path() / "folder.desktop"), std::nullopt);
}

TEST(DesktopEntryTest, FindsAnIDInTheFirstFolderThatHasIt) {
    TemporaryFolder folder;
    const auto user = folder.write("home/applications/app.desktop", "");
    const auto system = folder.write("share/applications/app.desktop", "");
    const auto other = folder.write("share/applications/other.desktop", "");
    const std::vector<std::filesystem::path> folders{folder.path() / "home" / "applications",
                                                     folder.path() / "share" / "applications"};
    EXPECT_EQ(DesktopEntry::find("app", folders), user);
    EXPECT_EQ(DesktopEntry::find("other", folders), other);
    EXPECT_EQ(DesktopEntry::find("none", folders), std::nullopt);
    EXPECT_EQ(DesktopEntry::find("app", {}), std::nullopt);
    (void)system;
}

TEST(DesktopEntryTest, LooksInTheDataHomeThenTheAbsoluteDataDirs) {
    using Folders = std::vector<std::filesystem::path>;
    EXPECT_EQ(DesktopEntry::applicationFolders("/h/share", "/a:relative::/b/"),
              (Folders{"/h/share/applications", "/a/applications", "/b/applications"}));
    for (const std::optional<std::string>& unset :
         {std::optional<std::string>(), std::optional<std::string>("")})
        EXPECT_EQ(DesktopEntry::applicationFolders("/h", unset),
                  (Folders{"/h/applications", "/usr/local/share/applications",
                           "/usr/share/applications"}));
}

} // namespace
} // namespace vorn::platform
