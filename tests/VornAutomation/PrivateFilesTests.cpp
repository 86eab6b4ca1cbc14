#include "VornAutomation/PrivateFiles.hpp"

#include "Support/VornErrorExpectations.hpp"

#include "Platform/TemporaryFolder.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <sys/stat.h>
#include <unistd.h>

namespace vorn {
namespace {

namespace fs = std::filesystem;
using platform::TemporaryFolder;

unsigned modeOf(const fs::path& path) {
    struct stat info {};
    EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
    return info.st_mode & 07777;
}

std::string contentsOf(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Sets the process umask for one test and puts the old one back.
class UmaskScope {
public:
    explicit UmaskScope(mode_t mask) : m_old(::umask(mask)) {}
    ~UmaskScope() { ::umask(m_old); }

private:
    mode_t m_old;
};

TEST(PrivateFilesTest, CreatesMissingFoldersOwnerOnly) {
    TemporaryFolder temporary;
    const UmaskScope umask(0);
    const auto folder = temporary.path() / "a" / "b" / "c";
    PrivateFiles::prepareDirectory(folder);
    EXPECT_EQ(modeOf(temporary.path() / "a"), 0700U);
    EXPECT_EQ(modeOf(folder), 0700U);
}

TEST(PrivateFilesTest, ClosesAnOpenFolderAndLeavesAClosedOneAsItIs) {
    const std::pair<unsigned, unsigned> cases[] = {
        {0755, 0700}, {0777, 0700}, {0710, 0700}, {0700, 0700}, {0500, 0500}};
    for (const auto& [before, after] : cases) {
        SCOPED_TRACE(before);
        TemporaryFolder temporary;
        const auto folder = temporary.path() / "state";
        fs::create_directory(folder);
        ASSERT_EQ(::chmod(folder.c_str(), before), 0);
        PrivateFiles::prepareDirectory(folder);
        EXPECT_EQ(modeOf(folder), after);
        ::chmod(folder.c_str(), 0700); // so that the folder can be removed
    }
}

TEST(PrivateFilesTest, RefusesWhatIsNotAnOwnFolder) {
    TemporaryFolder temporary;
    const auto real = temporary.path() / "real";
    fs::create_directory(real);
    const auto link = temporary.path() / "link";
    fs::create_directory_symlink(real, link);
    test::expectVornError([&] { PrivateFiles::prepareDirectory(link); }, VornError::Code::ioError,
                          link.string() + " is not a directory");

    const auto file = temporary.write("file", "keep");
    test::expectVornError([&] { PrivateFiles::prepareDirectory(file); }, VornError::Code::ioError,
                          ::testing::StartsWith("Could not create " + file.string() + ": "));
    EXPECT_EQ(contentsOf(file), "keep");
}

TEST(PrivateFilesTest, RefusesAFolderOfAnotherUser) {
    if (::getuid() != 0) GTEST_SKIP() << "only root can give a folder to another user";
    TemporaryFolder temporary;
    const auto folder = temporary.path() / "theirs";
    fs::create_directory(folder);
    ASSERT_EQ(::chown(folder.c_str(), 4242, 4242), 0);
    test::expectVornError([&] { PrivateFiles::prepareDirectory(folder); },
                          VornError::Code::permissionDenied,
                          folder.string() + " is owned by another user");
}

TEST(PrivateFilesTest, ReplacesATargetWithAnOwnerOnlyFileAndLeavesNoTemporary) {
    TemporaryFolder temporary;
    const UmaskScope umask(0);
    const auto target = temporary.write("agent-consent.json", "old");
    ASSERT_EQ(::chmod(target.c_str(), 0644), 0);
    PrivateFiles::writeAtomically("new", target);
    EXPECT_EQ(contentsOf(target), "new");
    EXPECT_EQ(modeOf(target), 0600U);

    PrivateFiles::writeAtomically("", temporary.path() / "empty");
    EXPECT_TRUE(fs::exists(temporary.path() / "empty"));
    EXPECT_EQ(fs::file_size(temporary.path() / "empty"), 0U);

    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(temporary.path()))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"agent-consent.json", "empty"}));
}

TEST(PrivateFilesTest, WritingIntoAMissingFolderNamesTheTemporaryAndTheError) {
    TemporaryFolder temporary;
    const auto target = temporary.path() / "missing" / "file.json";
    test::expectVornError([&] { PrivateFiles::writeAtomically("x", target); },
                          VornError::Code::ioError,
                          ::testing::AllOf(::testing::HasSubstr("/missing/.file.json."),
                                           ::testing::EndsWith("(errno 2)")));
    EXPECT_FALSE(fs::exists(temporary.path() / "missing"));
}

} // namespace
} // namespace vorn
