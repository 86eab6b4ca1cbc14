#include "VornCore/Files/FileReading.hpp"

#include "Platform/TemporaryFolder.hpp"
#include "VornCore/Files/FileProblem.hpp"
#include "VornCore/Files/SettingsFile.hpp"
#include "VornCore/VornError.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sys/stat.h>

#include <string>

namespace vorn {
namespace {

using platform::TemporaryFolder;
using namespace std::string_literals;

TEST(FileReadingTest, ReadsEveryByteOfAFile) {
    TemporaryFolder folder;
    const std::string bytes = "first\0second\r\n"s + std::string(200000, 'x');
    const auto file = folder.write("data.bin", bytes);
    EXPECT_EQ(FileReading::read(file), bytes);
    EXPECT_EQ(FileReading::readIfPresent(file), bytes);
    EXPECT_EQ(FileReading::read(folder.write("empty", "")), "");
}

TEST(FileReadingTest, FailsInTheFormTheFileProblemsAreReadFrom) {
    TemporaryFolder folder;
    const auto missing = folder.path() / "missing.json";
    EXPECT_EQ(FileReading::readIfPresent(missing), std::nullopt);
    try {
        FileReading::read(missing);
        ADD_FAILURE() << "read a missing file";
    } catch (const VornError& error) {
        EXPECT_EQ(error.code(), VornError::Code::ioError);
        EXPECT_EQ(error.message(),
                  "read " + missing.string() + " failed: No such file or directory (errno 2)");
        EXPECT_EQ(classifyFileProblem(error), FileProblem::missing);
    }
    // A folder opens but does not read: present, so even readIfPresent fails.
    EXPECT_THROW(FileReading::readIfPresent(folder.path()), VornError);
}

TEST(FileReadingTest, RefusesPipesAndDevicesWithoutWaitingOnThem) {
    TemporaryFolder folder;
    const auto pipe = folder.path() / "settings.json";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    for (const std::filesystem::path& file : {pipe, std::filesystem::path("/dev/zero")}) {
        SCOPED_TRACE(file.string());
        try {
            FileReading::readIfPresent(file);
            ADD_FAILURE() << "read something that is not a regular file";
        } catch (const VornError& error) {
            EXPECT_EQ(error.code(), VornError::Code::ioError);
            EXPECT_EQ(error.message(), "read " + file.string() + " failed: Not a regular file");
        }
    }
}

TEST(FileReadingTest, RefusesAFileOverTheCap) {
    TemporaryFolder folder;
    const auto file = folder.write("big", std::string(101, 'a'));
    EXPECT_EQ(FileReading::read(file, 101).size(), 101u);
    try {
        FileReading::read(file, 100);
        ADD_FAILURE() << "read past the cap";
    } catch (const VornError& error) {
        EXPECT_EQ(error.message(), "read " + file.string() + " failed: File too large (errno 27)");
    }
}

TEST(SettingsFileTest, ReadsWhatAFileHolds) {
    struct Case {
        const char* name;
        std::optional<std::string> text; // none: no file at all
        std::optional<nlohmann::ordered_json> settings;
        bool isObject;
    };
    const Case cases[] = {
        {"missing", std::nullopt, std::nullopt, false},
        {"empty", "", std::nullopt, false},
        {"blank", " \n\t\r\n", std::nullopt, false},
        {"object", R"({"a": true})", nlohmann::ordered_json{{"a", true}}, true},
        {"list", "[1, 2]", nlohmann::ordered_json{1, 2}, false},
        {"not JSON", "{oops", nlohmann::ordered_json(nlohmann::ordered_json::value_t::discarded),
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TemporaryFolder folder;
        const auto file = folder.path() / "settings.json";
        if (c.text) folder.write("settings.json", *c.text);
        const auto settings = SettingsFile::read(file);
        ASSERT_EQ(settings.has_value(), c.settings.has_value());
        if (settings) {
            if (c.settings->is_discarded()) {
                EXPECT_TRUE(settings->is_discarded());
            } else {
                EXPECT_EQ(*settings, *c.settings);
            }
        }
        const auto object = SettingsFile::readObject(file);
        EXPECT_EQ(object.has_value(), c.isObject);
        if (object) {
            EXPECT_EQ(*object, *c.settings);
        }
    }
}

TEST(SettingsFileTest, AnUnreadableFileFailsTheReadButNotTheObjectRead) {
    TemporaryFolder folder;
    EXPECT_THROW(SettingsFile::read(folder.path()), VornError);
    EXPECT_EQ(SettingsFile::readObject(folder.path()), std::nullopt);
}

} // namespace
} // namespace vorn
