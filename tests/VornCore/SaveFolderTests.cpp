#include "VornCore/SaveFolder.hpp"

#include "Support/VornErrorExpectations.hpp"
#include "VornCore/Identity/ProductIdentity.hpp"
#include "VornCore/JSON/JSONReader.hpp"
#include "VornCore/VornError.hpp"

#include <gtest/gtest.h>

namespace vorn {
namespace {

const std::filesystem::path home = "/home/user";
const std::filesystem::path desktop = "/home/user/Desktop";

TEST(SaveFolderTest, PutsTheDefaultFolderOnTheDesktopUnderTheProductName) {
    EXPECT_EQ(SaveFolder::folderName(), ProductIdentity::name());
    EXPECT_EQ(SaveFolder::defaultFolder(desktop), desktop / ProductIdentity::name());
}

TEST(SaveFolderTest, TellsTheKindOfAStoredPath) {
    using Kind = SaveFolder::Kind;
    const std::string product = ProductIdentity::name();
    struct Case {
        std::string path;
        Kind expected;
    };
    const Case cases[] = {
        {"", Kind::default_},
        {" \n\t \r\n", Kind::default_},
        {"\xC2\xA0\xE2\x80\xA8", Kind::default_}, // no-break space, line separator
        {"~/Desktop/" + product + "/", Kind::default_},
        {"/home/user/Desktop/./" + product, Kind::default_},
        {"  /home/user/Desktop/" + product + "\n", Kind::default_},
        {"/home/user/Desktop", Kind::desktop},
        {"/home/user//Desktop///", Kind::desktop},
        {"/home/user/Documents/../Desktop", Kind::desktop},
        {"~/Desktop", Kind::desktop},
        {"/home/user/Desktop/Shots", Kind::custom},
        {"/home/user/desktop", Kind::custom},
        {"Desktop", Kind::custom},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(SaveFolder::kind(c.path, desktop, home), c.expected);
    }
}

TEST(SaveFolderTest, ComparesFoldersAfterNormalising) {
    struct Case {
        const char* a;
        const char* b;
        bool same;
    };
    const Case cases[] = {
        {"~/Pictures/", "/home/user/Pictures", true},
        {"/home/user/pictures", "/home/user/Pictures", false},
        {"/", "///", true},
        {"/..", "/", true},
        {"/a/b/../c", "/a/c", true},
        {"a/../b", "b", false}, // ".." stays in a relative path
        {"~user/x", "/home/user/x", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " vs " + c.b);
        EXPECT_EQ(SaveFolder::isSameFolder(c.a, c.b, home), c.same);
    }
}

TEST(SaveFolderTest, ShowsAFolderAsAShortBreadcrumb) {
    using Components = std::vector<std::string>;
    struct Case {
        const char* path;
        Components expected;
    };
    const Case cases[] = {
        {"~/Desktop/Kivvo Studio", {"Desktop", "Kivvo Studio"}},
        {"/home/user", {"Home"}},
        {"~", {"Home"}},
        {"/", {"/"}},
        {"/Volumes/Backup/Shots", {"Backup", "Shots"}},
        {"/Volumes", {"Volumes"}},
        {"/home/username/Shots", {"home", "username", "Shots"}},
        {"/srv/shots/", {"srv", "shots"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(SaveFolder::readableComponents(c.path, home), c.expected);
    }
    EXPECT_EQ(SaveFolder::readableName("~/Desktop/Kivvo Studio", home),
              "Desktop \u203A Kivvo Studio");
    EXPECT_EQ(SaveFolder::readableName("/", home), "/");
}

TEST(SaveFolderTest, ReadsAndWritesTheKindAsItsRawString) {
    EXPECT_EQ(SaveFolder::rawValue(SaveFolder::Kind::default_), "default");
    EXPECT_EQ(SaveFolder::rawValue(SaveFolder::Kind::desktop), "desktop");
    EXPECT_EQ(SaveFolder::rawValue(SaveFolder::Kind::custom), "custom");

    const auto json = parseJSONText(R"({"kind":"desktop","bad":"Desktop"})");
    const JSONReader in(json);
    EXPECT_EQ(in.requiredEnum("kind", SaveFolder::kindRawValues), SaveFolder::Kind::desktop);
    test::expectVornError([&] { (void)in.requiredEnum("bad", SaveFolder::kindRawValues); },
                          VornError::Code::invalidArgument,
                          R"($.bad has an unknown value "Desktop")");
}

} // namespace
} // namespace vorn
