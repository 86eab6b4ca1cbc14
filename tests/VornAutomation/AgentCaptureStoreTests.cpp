#include "VornAutomation/AgentCaptureStore.hpp"
#include "VornAutomation/ImageResult.hpp"

#include "Support/VornErrorExpectations.hpp"

#include "Platform/TemporaryFolder.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

namespace vorn {
namespace {

namespace fs = std::filesystem;
using platform::TemporaryFolder;
using namespace std::chrono_literals;

const std::string badName = "Agent capture names may only use letters, digits, '-' and '_'";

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

void setModificationTime(const fs::path& path, Date date) {
    const auto seconds = std::chrono::floor<std::chrono::seconds>(date);
    const timespec times[2] = {{seconds.time_since_epoch().count(), 0},
                               {seconds.time_since_epoch().count(), 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << path;
}

CaptureMetadata sampleMetadata(Date capturedAt) {
    return CaptureMetadata(CaptureTarget::display(1), ScreenPoint{}, 2, PixelSize{4, 3},
                           capturedAt);
}

std::string localStamp(Date date) {
    const std::time_t seconds =
        std::chrono::system_clock::to_time_t(std::chrono::floor<std::chrono::seconds>(date));
    std::tm local{};
    ::localtime_r(&seconds, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

std::span<const std::uint8_t> bytesOf(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

TEST(AgentCaptureStoreTest, RefusesBadPrefixesAndExtensionsWithOneSentence) {
    TemporaryFolder temporary;
    const AgentCaptureStore store(temporary.path() / "agent-captures");
    struct Case {
        std::string prefix;
        std::string extension;
        bool accepted;
    };
    const Case cases[] = {
        {std::string(64, 'a'), "png", true},
        {std::string(65, 'a'), "png", false},
        {"", "png", false},
        {"two words", "png", false},
        {"a.b", "png", false},
        {"caf\xc3\xa9", "png", false},
        {"capture", std::string(16, 'x'), true},
        {"capture", std::string(17, 'x'), false},
        {"capture", "tar.gz", false},
        {"capture", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.prefix + " / " + c.extension);
        if (c.accepted) {
            EXPECT_EQ(store.makeFileURL(c.prefix, c.extension, Date{}).parent_path(),
                      store.directory());
        } else {
            test::expectVornError([&] { store.makeFileURL(c.prefix, c.extension, Date{}); },
                                  VornError::Code::invalidArgument, badName);
        }
    }
}

TEST(AgentCaptureStoreTest, RefusedNamesCreateNoFolder) {
    TemporaryFolder temporary;
    const AgentCaptureStore store(temporary.path() / "agent-captures");
    EXPECT_THROW(store.makeFileURL("bad name", "png", Date{}), VornError);
    EXPECT_FALSE(fs::exists(store.directory()));
}

TEST(AgentCaptureStoreTest, StoresPrivatelyUnderTheCaptureTime) {
    TemporaryFolder temporary;
    const AgentCaptureStore store(temporary.path() / "agent-captures");
    const Date capturedAt = std::chrono::system_clock::now() - 10min;
    const auto metadata = sampleMetadata(capturedAt);

    const auto result = store.store(bytesOf("PNGDATA"), ImageFormat::png, PixelSize{4, 3}, metadata,
                                    true, "capture");

    const fs::path path(result.path);
    EXPECT_EQ(path.parent_path(), store.directory());
    EXPECT_TRUE(
        std::regex_match(path.filename().string(),
                         std::regex("capture-" + localStamp(capturedAt) + "-[0-9a-f]{8}\\.png")))
        << path;
    EXPECT_EQ(result.mimeType, "image/png");
    EXPECT_EQ(result.id, path.stem().string());
    EXPECT_EQ(result.base64, "UE5HREFUQQ==");
    EXPECT_EQ(result.metadata, metadata);
    EXPECT_EQ(contentsOf(path), "PNGDATA");
    EXPECT_EQ(modeOf(path), 0600u);
    EXPECT_EQ(modeOf(store.directory()), 0700u);

    const auto jpeg =
        store.store(bytesOf("J"), ImageFormat::jpeg, PixelSize{4, 3}, metadata, false, "redact");
    EXPECT_EQ(fs::path(jpeg.path).extension(), ".jpg");
    EXPECT_EQ(jpeg.mimeType, "image/jpeg");
    EXPECT_FALSE(jpeg.base64);
}

TEST(AgentCaptureStoreTest, TwoResultsInOneSecondGetDifferentNames) {
    TemporaryFolder temporary;
    const AgentCaptureStore store(temporary.path() / "agent-captures");
    const Date now = std::chrono::system_clock::now();
    EXPECT_NE(store.makeFileURL("capture", "png", now), store.makeFileURL("capture", "png", now));
}

TEST(AgentCaptureStoreTest, WritesOnlyDirectlyInsideTheFolder) {
    TemporaryFolder temporary;
    const fs::path folder = temporary.path() / "agent-captures";
    const AgentCaptureStore store(folder);
    fs::create_directories(folder / "sub");
    fs::create_directory_symlink(folder, temporary.path() / "link");
    struct Case {
        fs::path url;
        bool inside;
    };
    const Case cases[] = {
        {folder / "a.png", true},
        {temporary.path() / "link" / "a.png", true},
        {folder / "." / "a.png", true},
        {folder / "sub" / "a.png", false},
        {folder / ".." / "a.png", false},
        {folder / "..", false},
        {folder / ".", false},
        {folder.string() + "/", false},
        {temporary.path() / "a.png", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url.string());
        EXPECT_EQ(store.contains(c.url), c.inside);
    }
    test::expectVornError([&] { store.write(std::string_view("x"), folder / "sub" / "a.png"); },
                          VornError::Code::permissionDenied,
                          "Agent output must be written inside " + folder.string());
    EXPECT_FALSE(fs::exists(folder / "sub" / "a.png"));
}

TEST(AgentCaptureStoreTest, ResolvesIDsToTheirResult) {
    TemporaryFolder temporary;
    const fs::path folder = temporary.path() / "agent-captures";
    const AgentCaptureStore store(folder);
    fs::create_directories(folder / "annotate-20250314-093015-0a1b2c3d.kivvo");
    for (const char* name :
         {"annotate-20250314-093015-0a1b2c3d.png", "capture-20250314-093015-00000000.png",
          "capture-20250314-093015-00000000.jpg", ".capture-20250314-093015-11111111.ocr.json",
          "capture-20250314-093015-11111111-2.png"})
        temporary.write(fs::path("agent-captures") / name, "x");

    const auto package = store.url("annotate-20250314-093015-0a1b2c3d");
    EXPECT_EQ(package.filename(), "annotate-20250314-093015-0a1b2c3d.kivvo");
    EXPECT_EQ(store.url("capture-20250314-093015-00000000").filename(),
              "capture-20250314-093015-00000000.jpg");

    const std::string unknown = "No agent capture with id capture-20250314-093015-11111111; ids "
                                "come from earlier results and expire after a day";
    test::expectVornError([&] { store.url("capture-20250314-093015-11111111"); },
                          VornError::Code::invalidArgument, unknown);
    test::expectVornError(
        [&] { store.url(std::string(129, 'a')); }, VornError::Code::invalidArgument,
        "captureID must be an id from an earlier result (letters, digits, '-' and '_')");
    EXPECT_NO_THROW(AgentCaptureStore::validateID(std::string(128, 'a')));
    EXPECT_THROW(AgentCaptureStore::validateID(""), VornError);
}

TEST(AgentCaptureStoreTest, KeepsSidecarsBesideAnID) {
    TemporaryFolder temporary;
    const fs::path folder = temporary.path() / "agent-captures";
    const AgentCaptureStore store(folder);
    // 2001-01-02T00:00:00Z: one day after the reference date.
    const Date capturedAt = std::chrono::sys_days{std::chrono::year{2001} / 1 / 2};
    const auto metadata = sampleMetadata(capturedAt);
    const std::string id = "capture-20010102-000000-0a1b2c3d";

    store.writeMetadata(metadata, id);
    store.writeOCR(bytesOf("[]"), id);

    const fs::path sidecar = folder / ("." + id + ".metadata.json");
    EXPECT_EQ(modeOf(sidecar), 0600u);
    EXPECT_NE(contentsOf(sidecar).find("\"capturedAt\":86400"), std::string::npos)
        << contentsOf(sidecar);
    EXPECT_EQ(store.metadata(id), metadata);
    EXPECT_EQ(store.ocrData(id), "[]");

    store.removeOCR(id);
    EXPECT_FALSE(store.ocrData(id));
    EXPECT_NO_THROW(store.removeOCR(id));

    temporary.write(fs::path("agent-captures") / ".broken.metadata.json", "{");
    EXPECT_FALSE(store.metadata("broken"));
    EXPECT_FALSE(store.metadata("../escape"));
    store.writeMetadata(metadata, "../escape");
    EXPECT_FALSE(fs::exists(temporary.path() / ".escape.metadata.json"));
}

TEST(AgentCaptureStoreTest, PythonReadsTheSidecarDates) {
    TemporaryFolder temporary;
    const AgentCaptureStore store(temporary.path() / "agent-captures");
    const Date capturedAt = std::chrono::sys_days{std::chrono::year{2025} / 3 / 14} + 9h + 30min;
    store.writeMetadata(sampleMetadata(capturedAt), "capture-x");
    const fs::path sidecar = store.directory() / ".capture-x.metadata.json";
    const std::string command =
        "python3 -c 'import json,sys,datetime;"
        "d=json.load(open(sys.argv[1]));"
        "t=datetime.datetime(2001,1,1,tzinfo=datetime.timezone.utc)+"
        "datetime.timedelta(seconds=d[\"capturedAt\"]);"
        "sys.exit(0 if t.isoformat()==\"2025-03-14T09:30:00+00:00\" else 1)' " +
        sidecar.string();
    EXPECT_EQ(std::system(command.c_str()), 0);
}

TEST(AgentCaptureStoreTest, PrunesOnlyEntriesOlderThanTheLimit) {
    TemporaryFolder temporary;
    const fs::path folder = temporary.path() / "agent-captures";
    const AgentCaptureStore store(folder);
    const Date now = std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now());
    const Date old = now - 86'401s;
    const Date edge = now - 86'400s;

    const auto oldFile = temporary.write("agent-captures/capture-old.png", "x");
    const auto edgeFile = temporary.write("agent-captures/capture-edge.png", "x");
    const auto oldSidecar = temporary.write("agent-captures/.capture-old.ocr.json", "[]");
    const auto package = folder / "annotate-old.kivvo";
    const auto exportFolder = folder / "collection-old.export";
    const auto plainFolder = folder / "plain";
    for (const auto& f : {package, exportFolder, plainFolder}) {
        fs::create_directories(f);
        temporary.write(f.lexically_relative(temporary.path()) / "inner.txt", "x");
    }
    const auto outside = temporary.write("target.png", "x");
    const auto link = folder / "link.png";
    fs::create_symlink(outside, link);
    for (const auto& f : {oldFile, oldSidecar, package, exportFolder, plainFolder, outside})
        setModificationTime(f, old);
    setModificationTime(edgeFile, edge);

    EXPECT_EQ(store.prune(AgentCaptureStore::defaultRetentionSeconds, now), 4);

    EXPECT_FALSE(fs::exists(oldFile));
    EXPECT_FALSE(fs::exists(oldSidecar));
    EXPECT_FALSE(fs::exists(package));
    EXPECT_FALSE(fs::exists(exportFolder));
    EXPECT_TRUE(fs::exists(edgeFile));
    EXPECT_TRUE(fs::exists(plainFolder));
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_TRUE(fs::exists(outside));
    EXPECT_EQ(AgentCaptureStore(temporary.path() / "missing").prune(0, now), 0);
}

// Both programs write into the folder at once with no lock between them.
TEST(AgentCaptureStoreTest, TwoProcessesWriteWholePrivateFilesUnderUniqueNames) {
    TemporaryFolder temporary;
    const AgentCaptureStore store(temporary.path() / "agent-captures");
    constexpr int perProcess = 40;
    const std::string payload(200'000, 'p');
    const Date now = std::chrono::system_clock::now();

    std::vector<pid_t> children;
    for (int child = 0; child < 2; ++child) {
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            int failures = 0;
            for (int i = 0; i < perProcess; ++i) {
                try {
                    const auto result =
                        store.store(bytesOf(payload), ImageFormat::png, PixelSize{4, 3},
                                    sampleMetadata(now), false, "capture");
                    store.writeMetadata(sampleMetadata(now), *result.id);
                } catch (...) {
                    ++failures;
                }
            }
            ::_exit(failures == 0 ? 0 : 1);
        }
        children.push_back(pid);
    }
    for (const pid_t pid : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }

    std::set<std::string> results;
    int sidecars = 0;
    for (const auto& entry : fs::directory_iterator(store.directory())) {
        const std::string name = entry.path().filename().string();
        EXPECT_EQ(modeOf(entry.path()), 0600u) << name;
        EXPECT_EQ(name.find(".tmp"), std::string::npos) << name;
        if (name.starts_with(".")) {
            ++sidecars;
            continue;
        }
        results.insert(name);
        EXPECT_EQ(contentsOf(entry.path()), payload) << name;
    }
    EXPECT_EQ(results.size(), 2u * perProcess);
    EXPECT_EQ(sidecars, 2 * perProcess);
    EXPECT_EQ(modeOf(store.directory()), 0700u);
}

} // namespace
} // namespace vorn
