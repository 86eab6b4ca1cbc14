#include "VornDocument/Document/VornPackage.hpp"

#include "PackageSamples.hpp"
#include "Platform/Process/ProcessSignals.hpp"
#include "VornCore/Files/AtomicFileWriter.hpp"
#include "VornDocument/Document/DocumentCodec.hpp"
#include "VornDocument/Document/DocumentMigrator.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <random>
#include <set>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace vorn {
namespace {

namespace fs = std::filesystem;
using Format = VornPackage::OriginalImage::Format;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

std::set<std::string> namesIn(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

VornPackage fullPackage() {
    auto package = samplePackage();
    package.original = {.data = heicBytes("mif1"), .format = Format::heic};
    package.thumbnailPNG = pngBytes("thumb");
    package.ocrJSON = bytes(R"([{"text": "Hello"}])");
    package.assets = {{"logo.png", bytes("logo")}, {"b-2_x.PNG", bytes("")}};
    package.document.canvas.background = CanvasBackground::wallpaper("cloud");
    return package;
}

class VornPackageWritingTest : public ::testing::Test {
protected:
    VornPackage readBack(const fs::path& folder) const {
        return VornPackage::read(folder, DocumentMigrator::standard());
    }

    platform::TemporaryFolder m_folder;
};

TEST_F(VornPackageWritingTest, WritesExactlyTheMembersOfANewPackage) {
    const auto target = m_folder.path() / "Trip.kivvo";
    const auto package = samplePackage();
    package.write(target);
    EXPECT_EQ(namesIn(m_folder.path()), std::set<std::string>{"Trip.kivvo"});
    EXPECT_EQ(namesIn(target), (std::set<std::string>{"document.json", "original.png"}));
    EXPECT_EQ(contentsOf(target / "document.json"), DocumentCodec::encode(package.document));
    EXPECT_EQ(readBack(target), package);
}

TEST_F(VornPackageWritingTest, ReadsBackEveryMemberItWrote) {
    const auto target = m_folder.path() / "Full.kivvo";
    const auto package = fullPackage();
    package.write(target);
    EXPECT_EQ(namesIn(target), (std::set<std::string>{"assets", "document.json", "original.heic",
                                                      "ocr.json", "thumbnail.png"}));
    EXPECT_EQ(namesIn(target / "assets"), (std::set<std::string>{"b-2_x.PNG", "logo.png"}));
    EXPECT_EQ(readBack(target), package);
}

TEST_F(VornPackageWritingTest, ReplacesAnExistingPackageWholeLeavingNothingOfTheOld) {
    const auto target = m_folder.path() / "Trip.kivvo";
    auto old = fullPackage();
    old.assets = {{"a.png", bytes("a")}};
    old.write(target);
    writeFile(target / "notes.txt", "unknown");

    auto replacement = samplePackage();
    replacement.assets = {{"b.png", bytes("b")}};
    replacement.write(target);
    EXPECT_EQ(namesIn(m_folder.path()), std::set<std::string>{"Trip.kivvo"});
    EXPECT_EQ(namesIn(target), (std::set<std::string>{"assets", "document.json", "original.png"}));
    EXPECT_THAT(namesIn(target / "assets"), ElementsAre("b.png"));
    EXPECT_EQ(readBack(target), replacement);
}

TEST_F(VornPackageWritingTest, ReplacesLegacyAndUpperCasePackagesInPlace) {
    for (const std::string name : {"Old.vorn", "X.KIVVO"}) {
        SCOPED_TRACE(name);
        const auto target = m_folder.path() / name;
        fs::create_directory(target);
        writeFile(target / "document.json", "whatever: only its presence is checked");
        fullPackage().write(target);
        EXPECT_EQ(readBack(target), fullPackage());
    }
    EXPECT_EQ(namesIn(m_folder.path()), (std::set<std::string>{"Old.vorn", "X.KIVVO"}));
}

TEST_F(VornPackageWritingTest, RefusesAValueThatReadingWouldNotGiveBackTouchingNothing) {
    struct Case {
        std::string name;
        std::function<void(VornPackage&)> spoil;
        std::string failure;
    };
    const Case cases[] = {
        {"HEIC bytes as PNG", [](VornPackage& p) { p.original.data = heicBytes(); },
         "invalid_argument: original image data is not a valid PNG file"},
        {"PNG bytes as HEIC", [](VornPackage& p) { p.original.format = Format::heic; },
         "invalid_argument: original image data is not a valid HEIC file"},
        {"empty thumbnail", [](VornPackage& p) { p.thumbnailPNG = VornPackage::Bytes{}; },
         "invalid_argument: thumbnail data is not a PNG file"},
        {"bare number as text", [](VornPackage& p) { p.ocrJSON = bytes("42"); },
         "invalid_argument: ocr data is not valid JSON"},
        {"hidden asset",
         [](VornPackage& p) {
             p.assets = {{".a", {}}, {"b.png", {}}};
         },
         "invalid_argument: asset file name '.a' is not allowed (letters, digits, '.', '-', '_' "
         "only; not starting with '.')"},
        {"two bad assets",
         [](VornPackage& p) {
             p.assets = {{"z z", {}}, {"../up", {}}};
         },
         "invalid_argument: asset file name '../up' is not allowed (letters, digits, '.', '-', "
         "'_' only; not starting with '.')"},
        {"asset path",
         [](VornPackage& p) {
             p.assets = {{"sub/x.png", {}}};
         },
         "invalid_argument: asset file name 'sub/x.png' is not allowed (letters, digits, '.', "
         "'-', '_' only; not starting with '.')"},
        {"unencodable document", [](VornPackage& p) { p.document.canvas.scale = std::nan(""); },
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto package = samplePackage();
        c.spoil(package);
        const auto failure = failureOf([&] { package.write(m_folder.path() / "X.kivvo"); });
        if (c.failure.empty())
            EXPECT_NE(failure, "succeeded");
        else
            EXPECT_EQ(failure, c.failure);
        EXPECT_THAT(namesIn(m_folder.path()), IsEmpty());
    }
}

TEST_F(VornPackageWritingTest, KeepsTheLastGoodPackageWhenTheDocumentHoldsBytesThatAreNotText) {
    const auto target = m_folder.path() / "Trip.kivvo";
    const auto good = fullPackage();
    good.write(target);
    for (const std::string title : {"Caf\xe9", "cut \xe2\x82", "\xed\xa0\x80"}) {
        SCOPED_TRACE(title);
        auto spoiled = good;
        spoiled.document.metadata.title = title;
        EXPECT_EQ(failureOf([&] { spoiled.write(target); }),
                  "internal_error: could not encode: cannot write JSON text: a text is not valid "
                  "UTF-8");
        EXPECT_EQ(namesIn(m_folder.path()), std::set<std::string>{"Trip.kivvo"});
        EXPECT_EQ(readBack(target), good);
    }
}

TEST_F(VornPackageWritingTest, RefusesToReplaceWhatIsNotAPackage) {
    const auto real = m_folder.path() / "Real.kivvo";
    samplePackage().write(real);
    struct Case {
        std::string name;
        std::function<void(const fs::path&)> place;
        bool isFolder;
    };
    const Case cases[] = {
        {"File.kivvo", [](const fs::path& p) { writeFile(p, "a file"); }, false},
        {"Link.kivvo", [&](const fs::path& p) { fs::create_directory_symlink(real, p); }, false},
        {"Photos",
         [](const fs::path& p) {
             fs::create_directory(p);
             writeFile(p / "document.json", "{}");
         },
         true},
        {"Empty.kivvo", [](const fs::path& p) { fs::create_directory(p); }, true},
        {"Folder.kivvo", [](const fs::path& p) { fs::create_directories(p / "document.json"); },
         true},
        {"Linked.kivvo",
         [&](const fs::path& p) {
             fs::create_directory(p);
             fs::create_symlink(real / "document.json", p / "document.json");
         },
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto target = m_folder.path() / c.name;
        c.place(target);
        const auto before = namesIn(m_folder.path());
        EXPECT_EQ(failureOf([&] { samplePackage().write(target); }),
                  "io_error: cannot save: " + target.string() +
                      " exists and is not a .kivvo package" +
                      (c.isFolder ? "; refusing to replace it" : ""));
        EXPECT_EQ(namesIn(m_folder.path()), before);
    }
    EXPECT_EQ(readBack(real), samplePackage());
}

TEST_F(VornPackageWritingTest, StandardisesThePathAndResolvesLinksAboveTheTarget) {
    const auto missingParent = m_folder.path() / "nowhere";
    EXPECT_EQ(failureOf([&] { samplePackage().write(missingParent / "X.kivvo"); }),
              "io_error: cannot save X.kivvo: folder " + missingParent.string() +
                  " does not exist");
    EXPECT_THAT(namesIn(m_folder.path()), IsEmpty());

    fs::create_directory(m_folder.path() / "real");
    fs::create_directory(m_folder.path() / "other");
    fs::create_directory_symlink(m_folder.path() / "real", m_folder.path() / "via");
    samplePackage().write(m_folder.path() / "via" / "A.kivvo");
    EXPECT_THAT(namesIn(m_folder.path() / "real"), ElementsAre("A.kivvo"));

    samplePackage().write(m_folder.path() / "other" / ".." / "real" / "." / "B.kivvo");
    EXPECT_EQ(namesIn(m_folder.path() / "real"), (std::set<std::string>{"A.kivvo", "B.kivvo"}));

    writeFile(m_folder.path() / "real" / "C.kivvo", "");
    const auto resolved = fs::canonical(m_folder.path() / "real") / "C.kivvo";
    EXPECT_EQ(failureOf([&] { samplePackage().write(m_folder.path() / "via" / "C.kivvo"); }),
              "io_error: cannot save: " + resolved.string() +
                  " exists and is not a .kivvo package");
}

TEST_F(VornPackageWritingTest, AFailedStagingLeavesTheOldPackageAndNoStagingFolder) {
    const auto target = m_folder.path() / "Trip.kivvo";
    samplePackage().write(target);
    auto large = fullPackage();
    large.assets["big.bin"] = VornPackage::Bytes(100000, 7);

    // A file-size limit makes a write fail part-way with EFBIG instead of a signal.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit oldLimit{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &oldLimit), 0);
    rlimit limit = oldLimit;
    limit.rlim_cur = 4096;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
    const auto failure = failureOf([&] { large.write(target); });
    ::setrlimit(RLIMIT_FSIZE, &oldLimit);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_EQ(failure, "io_error: cannot save Trip.kivvo: File too large");
    EXPECT_EQ(namesIn(m_folder.path()), std::set<std::string>{"Trip.kivvo"});
    EXPECT_EQ(readBack(target), samplePackage());
}

// The failure `save` reports in a child process set up as a program's main sets itself up, under
// a 4 KiB file-size limit; the child must end normally rather than by the limit's signal.
std::string failureInAProgramOverTheFileSizeLimit(const std::function<void()>& save) {
    int report[2];
    if (::pipe(report) != 0) return "no pipe";
    const pid_t child = ::fork();
    if (child < 0) return "no fork";
    if (child == 0) {
        ::close(report[0]);
        platform::ProcessSignals::ignoreFileSizeLimitSignal();
        const rlimit limit{.rlim_cur = 4096, .rlim_max = 4096};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(2);
        const std::string failure = failureOf(save);
        (void)!::write(report[1], failure.data(), failure.size());
        ::_exit(0);
    }
    ::close(report[1]);
    std::string failure;
    char buffer[512];
    for (ssize_t got; (got = ::read(report[0], buffer, sizeof buffer)) > 0;)
        failure.append(buffer, static_cast<std::size_t>(got));
    ::close(report[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << (WIFSIGNALED(status) ? "killed by signal " + std::to_string(WTERMSIG(status)) : "");
    return failure;
}

TEST_F(VornPackageWritingTest, AProgramOverTheFileSizeLimitFailsTheSaveAndLeavesNothing) {
    const auto target = m_folder.path() / "Trip.kivvo";
    samplePackage().write(target);
    auto large = fullPackage();
    large.assets["big.bin"] = VornPackage::Bytes(100000, 7);
    EXPECT_EQ(failureInAProgramOverTheFileSizeLimit([&] { large.write(target); }),
              "io_error: cannot save Trip.kivvo: File too large");
    EXPECT_THAT(failureInAProgramOverTheFileSizeLimit([&] {
                    AtomicFileWriter::write(std::string(10000, 'x'), m_folder.path() / "big.json",
                                            AtomicFileWriter::Options::privateFile);
                }),
                HasSubstr("failed: File too large (errno 27)"));
    EXPECT_EQ(namesIn(m_folder.path()), std::set<std::string>{"Trip.kivvo"});
    EXPECT_EQ(readBack(target), samplePackage());
}

TEST_F(VornPackageWritingTest, SavesAndReplacesPackagesWithNamesUpToTheLongestTheSystemTakes) {
    std::string accented;
    for (int i = 0; i < 81; ++i) accented += "\u00E9"; // 162 bytes, 243 decomposed
    const std::string names[] = {
        std::string(207, 'a') + ".kivvo", // the longest whose staging name keeps it whole
        std::string(208, 'b') + ".kivvo",
        std::string(249, 'c') + ".kivvo", // 255 bytes
        accented + std::string(87, 'd') + ".kivvo",
    };
    for (const auto& name : names) {
        SCOPED_TRACE(name.size());
        const auto target = m_folder.path() / name;
        samplePackage().write(target);
        fullPackage().write(target);
        EXPECT_EQ(readBack(target), fullPackage());
        EXPECT_EQ(namesIn(m_folder.path()), std::set<std::string>{name});
        fs::remove_all(target);
    }
}

TEST_F(VornPackageWritingTest, IgnoresAStagingFolderLeftByACrash) {
    const auto target = m_folder.path() / "Trip.kivvo";
    const auto stale = m_folder.path() / ".Trip.kivvo.tmp-00000000-0000-4000-8000-000000000000";
    fs::create_directory(stale);
    writeFile(stale / "document.json", "half");
    samplePackage().write(target);
    fullPackage().write(target);
    EXPECT_EQ(readBack(target), fullPackage());
    EXPECT_EQ(contentsOf(stale / "document.json"), "half");
}

// A save killed at any moment leaves the target a whole package: the old one or the new one,
// never a mix, and every save after it works.
TEST_F(VornPackageWritingTest, APackageIsNeverTornWhenTheWriterIsKilled) {
    const auto target = m_folder.path() / "Big.kivvo";
    auto first = fullPackage();
    first.original.data.resize(3 * 1024 * 1024, 1);
    for (int i = 0; i < 12; ++i)
        first.assets["asset" + std::to_string(i) + ".bin"] =
            VornPackage::Bytes(200 * 1024, 'a' + i);
    auto second = samplePackage();
    second.original.data.resize(2 * 1024 * 1024, 2);
    second.assets["other.bin"] = VornPackage::Bytes(300 * 1024, 'z');
    first.write(target);

    const auto seed = std::random_device{}();
    SCOPED_TRACE(seed);
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> delayMicroseconds(0, 30000);
    int seenFirst = 0;
    int stagingFoldersLeft = 0;
    for (int round = 0; round < 25; ++round) {
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(ready[0]);
            for (long i = 0;; ++i) {
                (i % 2 == 0 ? second : first).write(target);
                if (i == 0) {
                    const char done = 1;
                    (void)!::write(ready[1], &done, 1);
                }
            }
        }
        ::close(ready[1]);
        char done = 0;
        // The first save completed; the kill lands somewhere in the ones after it.
        ASSERT_EQ(::read(ready[0], &done, 1), 1);
        ::close(ready[0]);
        ::usleep(static_cast<useconds_t>(delayMicroseconds(random)));
        ASSERT_EQ(::kill(child, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status));

        const auto package = readBack(target);
        ASSERT_TRUE(package == first || package == second) << "round " << round;
        seenFirst += package == first;
        for (const auto& name : namesIn(m_folder.path())) {
            EXPECT_TRUE(name == "Big.kivvo" || name.starts_with(".Big.kivvo.tmp-")) << name;
            stagingFoldersLeft += name != "Big.kivvo";
        }
    }
    second.write(target);
    EXPECT_EQ(readBack(target), second);
    RecordProperty("roundsEndingWithTheFirst", seenFirst);
    RecordProperty("stagingFoldersLeft", stagingFoldersLeft);
}

} // namespace
} // namespace vorn
