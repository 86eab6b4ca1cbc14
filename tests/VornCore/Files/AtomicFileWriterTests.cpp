#include "VornCore/Files/AtomicFileWriter.hpp"

#include "VornCore/VornError.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <random>
#include <sstream>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace vorn {
namespace {

namespace fs = std::filesystem;
using ::testing::EndsWith;
using ::testing::MatchesRegex;
using ::testing::StartsWith;

constexpr AtomicFileWriter::Options plainOptions{
    .permissions = 0644,
    .overwrite = true,
    .createParentDirectories = false,
    .directoryPermissions = 0755,
    .sync = false,
};

std::string contentsOf(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

mode_t modeOf(const fs::path& path) {
    struct stat info {};
    EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
    return info.st_mode & 07777;
}

std::vector<std::string> namesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Sets the umask for one scope and puts the old one back.
class ScopedUmask {
public:
    explicit ScopedUmask(mode_t mask) : m_old(::umask(mask)) {}
    ~ScopedUmask() { ::umask(m_old); }
    ScopedUmask(const ScopedUmask&) = delete;
    ScopedUmask& operator=(const ScopedUmask&) = delete;

private:
    mode_t m_old;
};

class AtomicFileWriterTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = fs::temp_directory_path() / "atomic-writer-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        m_folder = pattern;
    }
    void TearDown() override { fs::remove_all(m_folder); }

    fs::path m_folder;
};

VornError errorOf(const std::function<void()>& body) {
    try {
        body();
    } catch (const VornError& error) {
        return error;
    }
    ADD_FAILURE() << "no error was thrown";
    return VornError::internalError("none");
}

TEST_F(AtomicFileWriterTest, SetsExactPermissionsWhateverTheUmask) {
    const ScopedUmask mask(077);
    const struct Case {
        const char* name;
        std::uint16_t permissions;
        std::string data;
    } cases[] = {
        {"shared.txt", 0644, "shared"},
        {"empty.bin", 0600, ""},
        {"tool.sh", 0755, "#!/bin/sh\n"},
        {"nul.bin", 0640, std::string("a\0b", 3)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto options = plainOptions;
        options.permissions = c.permissions;
        AtomicFileWriter::write(c.data, m_folder / c.name, options);
        EXPECT_EQ(contentsOf(m_folder / c.name), c.data);
        EXPECT_EQ(modeOf(m_folder / c.name), c.permissions);
    }
}

TEST_F(AtomicFileWriterTest, ReplacesAnExistingFileOrLinkWhenOverwriting) {
    const auto target = m_folder / "notes.json";
    AtomicFileWriter::write("old and longer", target, AtomicFileWriter::Options::privateFile);
    AtomicFileWriter::write("new", target, AtomicFileWriter::Options::privateFile);
    EXPECT_EQ(contentsOf(target), "new");
    EXPECT_EQ(modeOf(target), 0600U);

    // The link itself is replaced; the file it pointed at keeps its bytes.
    const auto pointedAt = m_folder / "elsewhere";
    AtomicFileWriter::write("untouched", pointedAt, plainOptions);
    const auto link = m_folder / "link";
    fs::create_symlink(pointedAt, link);
    AtomicFileWriter::write("replaced", link, plainOptions);
    EXPECT_FALSE(fs::is_symlink(link));
    EXPECT_EQ(contentsOf(link), "replaced");
    EXPECT_EQ(contentsOf(pointedAt), "untouched");
    EXPECT_THAT(namesIn(m_folder), ::testing::ElementsAre("elsewhere", "link", "notes.json"));
}

TEST_F(AtomicFileWriterTest, RefusesAnExistingTargetWithoutOverwrite) {
    auto options = plainOptions;
    options.overwrite = false;
    const auto target = m_folder / "shot.png";
    AtomicFileWriter::write("first", target, options); // a free name is fine

    const auto error = errorOf([&] { AtomicFileWriter::write("second", target, options); });
    EXPECT_EQ(error.code(), VornError::Code::ioError);
    EXPECT_EQ(error.message(), "rename " + target.string() + " failed: File exists (errno 17)");
    EXPECT_EQ(contentsOf(target), "first");
    EXPECT_THAT(namesIn(m_folder), ::testing::ElementsAre("shot.png"));
}

TEST_F(AtomicFileWriterTest, CreatesMissingFoldersWithExactPermissions) {
    const ScopedUmask mask(077);
    auto options = plainOptions;
    options.createParentDirectories = true;
    options.directoryPermissions = 0750;
    AtomicFileWriter::write("deep", m_folder / "a" / "b" / "c" / "file.txt", options);
    EXPECT_EQ(contentsOf(m_folder / "a" / "b" / "c" / "file.txt"), "deep");
    for (const auto& folder : {m_folder / "a", m_folder / "a" / "b", m_folder / "a" / "b" / "c"})
        EXPECT_EQ(modeOf(folder), 0750U) << folder;
    EXPECT_EQ(modeOf(m_folder), 0700U); // existing folders keep their mode
}

TEST_F(AtomicFileWriterTest, ReportsFolderProblems) {
    AtomicFileWriter::write("in the way", m_folder / "plain", plainOptions);
    auto creating = plainOptions;
    creating.createParentDirectories = true;
    const auto blocked =
        errorOf([&] { AtomicFileWriter::write("x", m_folder / "plain" / "sub" / "f", creating); });
    EXPECT_EQ(blocked.code(), VornError::Code::ioError);
    EXPECT_EQ(blocked.message(), "Could not create directory " +
                                     (m_folder / "plain" / "sub").string() + ": Not a directory");

    // Without folder creation the temporary file cannot be opened.
    const auto missing =
        errorOf([&] { AtomicFileWriter::write("x", m_folder / "none" / "f.txt", plainOptions); });
    EXPECT_EQ(missing.code(), VornError::Code::ioError);
    EXPECT_THAT(missing.message(), StartsWith("open " + (m_folder / "none" / ".f.txt.").string()));
    EXPECT_THAT(missing.message(), EndsWith(".tmp failed: No such file or directory (errno 2)"));
    EXPECT_THAT(namesIn(m_folder), ::testing::ElementsAre("plain"));
}

TEST_F(AtomicFileWriterTest, RejectsPathsThatNameNoFile) {
    const std::string paths[] = {"", "/", (m_folder / "").string(),
                                 (m_folder / "sub" / "..").string(), (m_folder / ".").string()};
    for (const auto& path : paths) {
        SCOPED_TRACE(path);
        const auto error = errorOf([&] { AtomicFileWriter::write("x", path, plainOptions); });
        EXPECT_EQ(error.code(), VornError::Code::invalidArgument);
        EXPECT_EQ(error.message(), "No file name in " + path);
    }
    EXPECT_TRUE(namesIn(m_folder).empty());
}

TEST_F(AtomicFileWriterTest, ResolvesDotComponentsLexically) {
    fs::create_directory(m_folder / "sub");
    AtomicFileWriter::write("here", m_folder / "sub" / "." / ".." / "file", plainOptions);
    EXPECT_EQ(contentsOf(m_folder / "file"), "here");
}

TEST_F(AtomicFileWriterTest, FailedWriteLeavesNoTemporaryFile) {
    // A file-size limit makes write() fail part-way with EFBIG instead of a signal.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit oldLimit{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &oldLimit), 0);
    rlimit limit = oldLimit;
    limit.rlim_cur = 4096;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
    const auto error = errorOf([&] {
        AtomicFileWriter::write(std::string(10000, 'x'), m_folder / "big.bin", plainOptions);
    });
    ::setrlimit(RLIMIT_FSIZE, &oldLimit);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_EQ(error.code(), VornError::Code::ioError);
    EXPECT_THAT(error.message(), StartsWith("write " + (m_folder / ".big.bin.").string()));
    EXPECT_THAT(error.message(), EndsWith(".tmp failed: File too large (errno 27)"));
    EXPECT_TRUE(namesIn(m_folder).empty());
}

TEST(AtomicFileWriterNameTest, KeepsTheTemporaryNameWithinTheNameLimit) {
    const std::string uuid = "[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}";
    std::string accented;
    for (int i = 0; i < 100; ++i) accented += "\u00E9"; // 2 bytes, 3 when decomposed
    std::string combining;
    for (int i = 0; i < 120; ++i) combining += "e\u0301"; // one character of 3 bytes
    const struct Case {
        std::string name;
        std::string stem;
    } cases[] = {
        {"shot.png", "shot.png"},
        {std::string(250, 'a'), std::string(213, 'a')},
        {std::string(213, 'b'), std::string(213, 'b')},
        {accented, accented.substr(0, 71 * 2)},
        {combining, combining.substr(0, 71 * 3)},
        {std::string(212, 'c') + "\u00E9", std::string(212, 'c')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto name = AtomicFileWriter::temporaryName(c.name);
        ASSERT_GT(name.size(), c.stem.size() + 1);
        EXPECT_EQ(name.substr(1, c.stem.size()), c.stem);
        // ".", the stem, ".", the UUID, ".tmp"; the regex sees only the tail to keep it small.
        EXPECT_THAT(name.substr(c.stem.size() + 1), MatchesRegex("\\." + uuid + "\\.tmp"));
        EXPECT_LE(name.size(), 255U);
    }
    EXPECT_NE(AtomicFileWriter::temporaryName("a"), AtomicFileWriter::temporaryName("a"));
}

// A writer killed at any moment leaves the target holding exactly one complete version.
TEST_F(AtomicFileWriterTest, TargetIsNeverTornWhenTheWriterIsKilled) {
    const auto target = m_folder / "state.bin";
    std::string first(512 * 1024, '\0');
    std::string second(768 * 1024, '\0');
    for (std::size_t i = 0; i < first.size(); ++i) first[i] = static_cast<char>('a' + i % 26);
    for (std::size_t i = 0; i < second.size(); ++i) second[i] = static_cast<char>('Z' - i % 26);
    AtomicFileWriter::write(first, target, plainOptions);

    const auto seed = std::random_device{}();
    SCOPED_TRACE(seed);
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> delayMicroseconds(0, 20000);
    int seenFirst = 0;
    int seenSecond = 0;
    for (int round = 0; round < 40; ++round) {
        auto options = plainOptions;
        options.sync = round % 2 == 1;
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(ready[0]);
            for (long i = 0;; ++i) {
                AtomicFileWriter::write(i % 2 == 0 ? second : first, target, options);
                if (i == 0) {
                    const char done = 1;
                    (void)!::write(ready[1], &done, 1);
                }
            }
        }
        ::close(ready[1]);
        char done = 0;
        // The first write completed; the kill lands somewhere in the ones after it.
        ASSERT_EQ(::read(ready[0], &done, 1), 1);
        ::close(ready[0]);
        ::usleep(static_cast<useconds_t>(delayMicroseconds(random)));
        ASSERT_EQ(::kill(child, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status));

        const auto contents = contentsOf(target);
        ASSERT_TRUE(contents == first || contents == second)
            << "round " << round << ": torn file of " << contents.size() << " bytes";
        (contents == first ? seenFirst : seenSecond) += 1;
    }
    EXPECT_EQ(seenFirst + seenSecond, 40);
}

} // namespace
} // namespace vorn
