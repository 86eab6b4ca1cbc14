#include "VornCore/FilmMode.hpp"

#include "Platform/Environment/FakeEnvironment.hpp"
#include "Platform/Folders/UserFolders.hpp"
#include "Platform/TemporaryFolder.hpp"
#include "Support/VornErrorExpectations.hpp"
#include "VornCore/VornError.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sys/stat.h>

#include <fstream>
#include <sstream>

namespace vorn {
namespace {

using platform::FakeEnvironment;
using platform::TemporaryFolder;
using platform::UserFolders;

std::string fileText(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class FilmModeTest : public ::testing::Test {
protected:
    TemporaryFolder home;
    UserFolders folders{FakeEnvironment{{"HOME", home.path().string()}}};
    std::filesystem::path settingsFile = folders.settingsFile(FilmMode::devDomain);
};

TEST_F(FilmModeTest, IsNeverAvailableNorOnAndNeverReadsTheFlag) {
    const FakeEnvironment environment{{"KIVVO_FILM_MODE", "1"}};
    int flagReads = 0;
    const auto flag = [&] {
        ++flagReads;
        return true;
    };
    for (const auto variant : allBuildVariants) {
        EXPECT_FALSE(FilmMode::isAvailable(variant));
        EXPECT_FALSE(FilmMode::isOn(variant, environment, flag));
    }
    EXPECT_EQ(flagReads, 0);
}

TEST_F(FilmModeTest, StoresTheFlagPrivatelyAndKeepsOtherSettings) {
    home.write(settingsFile.lexically_relative(home.path()), R"({"theme":"dark"})");
    EXPECT_FALSE(FilmMode::stored(FilmMode::devDomain, folders));

    FilmMode::store(true, FilmMode::devDomain, folders);
    EXPECT_TRUE(FilmMode::stored(FilmMode::devDomain, folders));
    const auto settings = nlohmann::ordered_json::parse(fileText(settingsFile));
    EXPECT_EQ(settings, (nlohmann::ordered_json{{"theme", "dark"}, {"KivvoFilmMode", true}}));
    struct stat info {};
    ASSERT_EQ(::stat(settingsFile.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600U);

    FilmMode::store(false, FilmMode::devDomain, folders);
    EXPECT_FALSE(FilmMode::stored(FilmMode::devDomain, folders));
    EXPECT_EQ(nlohmann::ordered_json::parse(fileText(settingsFile)),
              (nlohmann::ordered_json{{"theme", "dark"}}));
}

TEST_F(FilmModeTest, CreatesMissingFoldersOwnerOnly) {
    FilmMode::store(true, FilmMode::devDomain, folders);
    EXPECT_TRUE(FilmMode::stored(FilmMode::devDomain, folders));
    struct stat info {};
    ASSERT_EQ(::stat(settingsFile.parent_path().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700U);
    // Only the flag's own domain holds it.
    EXPECT_FALSE(FilmMode::stored("com.orvaneworks.kivvostudio", folders));
}

TEST_F(FilmModeTest, ReadsAnythingButATrueBooleanAsOff) {
    for (const char* text : {R"({"KivvoFilmMode":"yes"})", R"({"KivvoFilmMode":1})",
                             R"({"KivvoFilmMode":false})", "[true]", "{not json", ""}) {
        SCOPED_TRACE(text);
        home.write(settingsFile.lexically_relative(home.path()), text);
        EXPECT_FALSE(FilmMode::stored(FilmMode::devDomain, folders));
    }
}

TEST_F(FilmModeTest, LeavesASettingsFileItCannotReadAlone) {
    home.write(settingsFile.lexically_relative(home.path()), "{not json");
    test::expectVornError([&] { FilmMode::store(true, FilmMode::devDomain, folders); },
                          VornError::Code::ioError);
    EXPECT_EQ(fileText(settingsFile), "{not json");
    // Turning off needs no write when there is nothing to remove.
    FilmMode::store(false, "com.example.untouched", folders);
    EXPECT_FALSE(std::filesystem::exists(folders.settingsFile("com.example.untouched")));
}

} // namespace
} // namespace vorn
