#include "VornApp/Agent/AgentOutput.hpp"
#include "VornApp/Agent/AgentOutputRegistry.hpp"

#include "VornCore/JSON/JSONReader.hpp"

#include "Platform/Concurrency/ManualExecutor.hpp"
#include "Platform/TemporaryFolder.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace vorn {
namespace {

namespace fs = std::filesystem;
using platform::TemporaryFolder;
using namespace std::chrono_literals;

const Date now = std::chrono::sys_days{std::chrono::year{2026} / 12 / 18} + 6h;
constexpr std::string_view itemA = "0A1B2C3D-0000-4000-8000-00000000000A";

AgentOutput sampleRecord(std::string id, Date createdAt = now) {
    return {.id = std::move(id), .clientKey = "client", .createdAt = createdAt};
}

std::string contentsOf(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(AgentOutputTest, CodesEveryFieldAndLeavesAbsentOnesOut) {
    const AgentOutput full{
        .id = "redact-20261218-060000-0a1b2c3d",
        .clientKey = "client",
        .kind = AgentOutput::Kind::libraryRendition,
        .lineage = AgentOutput::LibraryItem{std::string(itemA)},
        .metadata =
            CaptureMetadata(CaptureTarget::display(1), ScreenPoint{}, 2, PixelSize{4, 3}, now),
        .redacted = true,
        .createdAt = now,
        .promotedItemID = std::string(itemA),
        .digest = std::string(64, 'a'),
        .sourceID = "capture-1",
        .redaction =
            AgentOutput::RedactionRecipe{.pixelSize = {40, 30},
                                         .rects = {{1, 2, 3, 4}},
                                         .style = RedactionStyle::pixelate,
                                         .detectorKinds = std::vector{SensitiveKind::email},
                                         .neverRedact = std::vector<std::string>{"ok"}},
        .sourceRevision = 7};
    const auto json = full.toJSON();
    EXPECT_EQ(json["lineage"].dump(), R"({"libraryItem":{"_0":")" + std::string(itemA) + "\"}}");
    EXPECT_EQ(json["redaction"]["pixelSize"].dump(), "[40,30]");
    EXPECT_EQ(json["redaction"]["rects"].dump(), "[[1.0,2.0,3.0,4.0]]");
    EXPECT_EQ(json["createdAt"].get<double>(), 819'266'400.0);
    EXPECT_EQ(decodeJSON<AgentOutput>(json, {.dates = DateCoding::secondsSinceReferenceDate}),
              full);

    const auto minimal = sampleRecord("capture-1").toJSON();
    EXPECT_EQ(minimal.dump(),
              R"({"id":"capture-1","clientKey":"client","kind":"capture",)"
              R"("lineage":{"screen":{}},"redacted":false,"createdAt":819266400.0})");

    EXPECT_EQ(canonicalUUID("0a1b2c3d-0000-4000-8000-00000000000a"), std::string(itemA));
    EXPECT_FALSE(canonicalUUID("0a1b2c3d00000-4000-8000-00000000000a"));
}

class AgentOutputFileTest : public ::testing::Test {
protected:
    fs::path file() const { return temporary.path() / "agent-outputs.json"; }

    AgentOutputRegistry makeRegistry() {
        return AgentOutputRegistry(
            {}, file(), [this] { return clock; }, executor.executor());
    }

    // One record object per line of `records`, as the file holds them.
    void writeFile(const std::string& records, mode_t mode = 0600, int version = 1) {
        std::ofstream(file()) << R"({"version":)" << version << R"(,"records":[)" << records
                              << "]}";
        ::chmod(file().c_str(), mode);
    }

    static std::string recordText(const std::string& id, double secondsBeforeNow,
                                  const std::string& extra = "") {
        const double created = 819'266'400.0 - secondsBeforeNow;
        return R"({"id":")" + id + R"(","clientKey":"client","kind":"capture",)" +
               R"("lineage":{"screen":{}},"redacted":false,"createdAt":)" +
               std::to_string(created) + extra + "}";
    }

    TemporaryFolder temporary;
    platform::ManualExecutor executor;
    Date clock = now;
};

TEST_F(AgentOutputFileTest, ReadsAPrivateFileAndFiltersItsRecords) {
    writeFile(recordText("a", 0) + "," + recordText("a", 10, R"(,"digest":"second")") + "," +
                  recordText("future-ok", -299) + "," + recordText("future-bad", -301) + "," +
                  recordText("old", 86'401) + "," + recordText("has.dot", 0) + "," +
                  R"({"id":"empty-client","clientKey":"","kind":"capture","lineage":{"file":{}},)"
                  R"("redacted":true,"createdAt":819266400})",
              0644);
    auto registry = makeRegistry();
    EXPECT_TRUE(registry.output("a"));
    EXPECT_FALSE(registry.output("a")->digest);
    EXPECT_TRUE(registry.output("future-ok"));
    for (const char* id : {"future-bad", "old", "has.dot", "empty-client"}) {
        SCOPED_TRACE(id);
        EXPECT_FALSE(registry.output(id));
    }
    EXPECT_TRUE(fs::exists(file()));
}

TEST_F(AgentOutputFileTest, DeletesFilesThatAreNotPrivateOrDoNotDecode) {
    struct Case {
        std::string name;
        std::function<void()> prepare;
    };
    const Case cases[] = {
        {"group writable", [&] { writeFile(recordText("a", 0), 0664); }},
        {"other writable", [&] { writeFile(recordText("a", 0), 0646); }},
        {"version 2", [&] { writeFile(recordText("a", 0), 0600, 2); }},
        {"version 0", [&] { writeFile(recordText("a", 0), 0600, 0); }},
        {"unknown kind",
         [&] { writeFile(recordText("a", 0) + "," + R"({"id":"b","kind":"movie"})"); }},
        {"no redacted",
         [&] {
             writeFile(R"({"id":"a","clientKey":"c","kind":"capture","lineage":{"screen":{}},)"
                       R"("createdAt":819266400})");
         }},
        {"two lineages",
         [&] {
             writeFile(R"({"id":"a","clientKey":"c","kind":"capture",)"
                       R"("lineage":{"screen":{},"file":{}},"redacted":false,"createdAt":1})");
         }},
        {"not JSON", [&] { std::ofstream(file()) << "{"; }},
        {"over 8 MiB",
         [&] {
             writeFile(recordText("a", 0));
             fs::resize_file(file(), AgentOutputRecordsFile::maximumBytes + 1);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.prepare();
        auto registry = makeRegistry();
        EXPECT_FALSE(registry.output("a"));
        EXPECT_FALSE(fs::exists(file()));
    }
}

TEST_F(AgentOutputFileTest, AcceptsAFileOfExactlyEightMiB) {
    std::string text = R"({"version":1,"records":[)" + recordText("a", 0) + "]}";
    text.append(AgentOutputRecordsFile::maximumBytes - text.size(), ' ');
    std::ofstream(file()) << text;
    auto registry = makeRegistry();
    EXPECT_TRUE(registry.output("a"));
}

TEST_F(AgentOutputFileTest, RemovesALinkButNotItsTarget) {
    const fs::path target = temporary.path() / "target.json";
    writeFile(recordText("a", 0));
    fs::rename(file(), target);
    fs::create_symlink(target, file());
    auto registry = makeRegistry();
    EXPECT_FALSE(registry.output("a"));
    EXPECT_FALSE(fs::is_symlink(file()));
    EXPECT_TRUE(fs::exists(target));
}

TEST_F(AgentOutputFileTest, WritesRecordsOldestFirstForAnyReader) {
    auto registry = makeRegistry();
    registry.record(sampleRecord("newer", now - 10s), std::nullopt);
    auto older = sampleRecord("older", now - 20s);
    older.lineage = AgentOutput::LibraryItem{std::string(itemA)};
    registry.record(older, std::nullopt);

    struct stat status {};
    ASSERT_EQ(::stat(file().c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600u);
    const std::string script = "import json,sys\n"
                               "d=json.load(open(sys.argv[1]))\n"
                               "assert d['version']==1, d\n"
                               "assert [r['id'] for r in d['records']]==['older','newer'], d\n"
                               "assert d['records'][0]['lineage']=={'libraryItem':{'_0':'" +
                               std::string(itemA) +
                               "'}}, d\n"
                               "assert 'digest' not in d['records'][1], d\n";
    std::ofstream(temporary.path() / "check.py") << script;
    EXPECT_EQ(
        std::system(("python3 " + (temporary.path() / "check.py").string() + " " + file().string())
                        .c_str()),
        0);

    // A fresh registry reads back what the first one wrote.
    auto again = makeRegistry();
    EXPECT_EQ(again.output("older"), older);
}

TEST_F(AgentOutputFileTest, MarkingAnUnknownIDWritesNothing) {
    auto registry = makeRegistry();
    registry.markPromoted("nothing", std::string(itemA));
    EXPECT_FALSE(fs::exists(file()));
    registry.record(sampleRecord("a"), std::nullopt);
    const std::string before = contentsOf(file());
    registry.markPromoted("nothing", std::string(itemA));
    EXPECT_EQ(contentsOf(file()), before);
    registry.markPromoted("a", std::string(itemA));
    EXPECT_EQ(makeRegistry().output("a")->promotedItemID, std::string(itemA));
}

} // namespace
} // namespace vorn
