#include "VornApp/Agent/AgentOutputDigest.hpp"

#include "Platform/TemporaryFolder.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <memory>

namespace vorn {
namespace {

namespace fs = std::filesystem;
using platform::TemporaryFolder;

constexpr std::string_view emptyDigest =
    "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855";

// What the system's own checksum tool says of a file.
std::string sha256sum(const fs::path& file) {
    const std::string command = "sha256sum '" + file.string() + "'";
    std::unique_ptr<FILE, decltype(&::pclose)> pipe(::popen(command.c_str(), "r"), &::pclose);
    std::array<char, 65> digest{};
    if (!pipe || std::fread(digest.data(), 1, 64, pipe.get()) != 64) return "";
    return std::string(digest.data(), 64);
}

std::string digestOf(const fs::path& path) {
    const auto snapshot = AgentOutputDigest::snapshot(path);
    return snapshot ? snapshot->digest : "none";
}

TEST(AgentOutputDigestTest, AFileDigestIsItsPlainSHA256) {
    TemporaryFolder temporary;
    for (const auto& [name, text] : {std::pair{"empty.png", std::string()},
                                     std::pair{"shot.png", std::string("\x89PNG\r\n", 6)},
                                     std::pair{"big.png", std::string(3'000'000, 'b')}}) {
        SCOPED_TRACE(name);
        const auto file = temporary.write(name, text);
        const auto snapshot = AgentOutputDigest::snapshot(file);
        ASSERT_TRUE(snapshot);
        EXPECT_EQ(snapshot->digest, sha256sum(file));
        EXPECT_EQ(std::get<AgentOutputDigest::Bytes>(snapshot->content).size(), text.size());
        EXPECT_FALSE(snapshot->packageFiles());
    }
}

TEST(AgentOutputDigestTest, APackageDigestCoversEveryFileAndNothingElse) {
    TemporaryFolder temporary;
    const fs::path package = temporary.path() / "a.kivvo";
    fs::create_directories(package);
    EXPECT_EQ(digestOf(package), emptyDigest);

    temporary.write("a.kivvo/document.json", "{}");
    temporary.write("a.kivvo/assets/logo.png", "L");
    const std::string base = digestOf(package);

    fs::create_directories(package / "empty");
    EXPECT_EQ(digestOf(package), base);

    temporary.write("a.kivvo/assets/.hidden", "h");
    EXPECT_NE(digestOf(package), base);
    fs::remove(package / "assets/.hidden");
    EXPECT_EQ(digestOf(package), base);

    fs::rename(package / "assets/logo.png", package / "assets/logo2.png");
    EXPECT_NE(digestOf(package), base);
    fs::rename(package / "assets/logo2.png", package / "assets/logo.png");

    temporary.write("a.kivvo/document.json", "{ }");
    EXPECT_NE(digestOf(package), base);
}

TEST(AgentOutputDigestTest, FeedsKeysAndBytesWithoutSeparators) {
    TemporaryFolder temporary;
    temporary.write("one/x", "yz");
    temporary.write("two/xy", "z");
    // Both feed "/xyz", which is also what sha256sum of such a file gives.
    const auto reference = temporary.write("reference", "/xyz");
    EXPECT_EQ(digestOf(temporary.path() / "one"), digestOf(temporary.path() / "two"));
    EXPECT_EQ(digestOf(temporary.path() / "one"), sha256sum(reference));
}

TEST(AgentOutputDigestTest, RefusesLinksAndMissingItems) {
    TemporaryFolder temporary;
    const auto file = temporary.write("shot.png", "x");
    temporary.write("a.kivvo/document.json", "{}");
    fs::create_symlink(file, temporary.path() / "link.png");
    fs::create_symlink(file, temporary.path() / "a.kivvo/assets-link");
    EXPECT_FALSE(AgentOutputDigest::snapshot(temporary.path() / "link.png"));
    EXPECT_FALSE(AgentOutputDigest::snapshot(temporary.path() / "a.kivvo"));
    EXPECT_FALSE(AgentOutputDigest::snapshot(temporary.path() / "missing.png"));
}

TEST(AgentOutputDigestTest, PackageFilesKeepOnlyMembersAndDirectAssets) {
    TemporaryFolder temporary;
    temporary.write("a.kivvo/document.json", "{}");
    temporary.write("a.kivvo/notes.txt", "n");
    temporary.write("a.kivvo/assets/logo.png", "L");
    temporary.write("a.kivvo/assets/deep/x.png", "D");
    temporary.write("a.kivvo/other/x.png", "O");
    const auto files = AgentOutputDigest::snapshot(temporary.path() / "a.kivvo")->packageFiles();
    ASSERT_TRUE(files);
    EXPECT_EQ(files->members,
              (std::map<std::string, VornPackage::Bytes>{{"document.json", {'{', '}'}}}));
    EXPECT_EQ(files->assets, (std::map<std::string, VornPackage::Bytes>{{"logo.png", {'L'}}}));

    fs::create_directories(temporary.path() / "b.kivvo");
    const auto empty = AgentOutputDigest::snapshot(temporary.path() / "b.kivvo")->packageFiles();
    EXPECT_TRUE(empty->members.empty());
    EXPECT_FALSE(empty->assets);
}

} // namespace
} // namespace vorn
