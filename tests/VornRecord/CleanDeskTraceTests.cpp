#include "VornRecord/CleanDeskTrace.hpp"

#include "VornCore/JSON/JSONReader.hpp"
#include "VornCore/VornError.hpp"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <limits>
#include <sstream>

#include <unistd.h>

namespace vorn {
namespace {

using namespace std::chrono_literals;
using Kind = CleanDeskTrace::Kind;
using HostTime = CleanDeskTrace::HostTime;

struct TraceFixture : ::testing::Test {
    HostTime host = 100s;
    Date wall = Date{} + 5000s;
    std::shared_ptr<CleanDeskTrace> trace =
        std::make_shared<CleanDeskTrace>([this] { return host; }, [this] { return wall; });
    std::filesystem::path folder =
        std::filesystem::temp_directory_path() /
        ("kivvo-trace-" + std::to_string(::getpid()) + "-" +
         ::testing::UnitTest::GetInstance()->current_test_info()->name());

    void TearDown() override { std::filesystem::remove_all(folder); }

    static std::string read(const std::filesystem::path& path) {
        std::ifstream in(path);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
};

TEST_F(TraceFixture, RecordsEventsNowOrAtAnEarlierHostTimeWithSortedLists) {
    trace->record(Kind::watcherChange, {.generation = 3,
                                        .windowIDs = std::set<std::uint32_t>{9, 2, 5},
                                        .added = std::set<std::uint32_t>{5},
                                        .processes = std::set<std::int32_t>{8, 1}});
    trace->record(Kind::frameAfterApply, {.at = host - 1s, .generation = 3});
    // With a gap, its processes win over the processes argument.
    trace->record(Kind::applyStart, {.processes = std::set<std::int32_t>{99},
                                     .missing = FinderFilterRefresh::Gap({7, 4}, {6, 2})});

    const auto events = trace->recorded();
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].host, 100);
    EXPECT_EQ(events[0].wall, 5000);
    EXPECT_EQ(events[0].windowIDs, (std::vector<std::uint32_t>{2, 5, 9}));
    EXPECT_EQ(events[0].processes, (std::vector<std::int32_t>{1, 8}));
    EXPECT_FALSE(events[0].missing);
    EXPECT_EQ(events[1].host, 99);
    EXPECT_EQ(events[1].wall, 4999);
    EXPECT_EQ(events[2].missing, (std::vector<std::uint32_t>{4, 7}));
    EXPECT_EQ(events[2].processes, (std::vector<std::int32_t>{2, 6}));
    EXPECT_FALSE(events[2].generation);
}

TEST_F(TraceFixture, NamesTheFileAfterTheVideo) {
    EXPECT_EQ(CleanDeskTrace::url("a/b/Clip.mov"), "a/b/Clip.clean-desk-trace.json");
    EXPECT_EQ(CleanDeskTrace::url("/v/Recording.mp4"), "/v/Recording.clean-desk-trace.json");
    EXPECT_EQ(CleanDeskTrace::url("/v/NoExtension"), "/v/NoExtension.clean-desk-trace.json");
}

TEST_F(TraceFixture, WritesEveryEventWithItsVideoTimeAndSortedKeysAndReadsItBack) {
    trace->record(Kind::fetchStart, {.generation = 1, .fetch = 1});
    host += 2s;
    trace->record(Kind::error, {.generation = 1, .error = "No content."});
    const auto video = folder / "Clip.mov";
    // Only the first event lies on the video's time line.
    trace->write(video, [](HostTime time) -> std::optional<double> {
        if (time > 101s) return std::nullopt;
        return std::chrono::duration<double>(time - 90s).count();
    });

    const auto text = read(folder / "Clip.clean-desk-trace.json");
    EXPECT_LT(text.find("\"events\""), text.find("\"version\""));
    EXPECT_LT(text.find("\"version\""), text.find("\"video\": \"Clip.mov\""));
    const auto json = nlohmann::ordered_json::parse(text);
    EXPECT_EQ(json["version"], 1);
    ASSERT_EQ(json["events"].size(), 2u);
    EXPECT_EQ(json["events"][0]["kind"], "fetch_start");
    EXPECT_EQ(json["events"][0]["video"], 10.0);
    EXPECT_EQ(json["events"][0]["fetch"], 1);
    EXPECT_FALSE(json["events"][1].contains("video"));
    EXPECT_FALSE(json["events"][1].contains("missing")); // absent, never null
    EXPECT_EQ(json["events"][1]["error"], "No content.");

    const auto file = CleanDeskTrace::File::fromJSON(JSONReader(json));
    EXPECT_EQ(file, trace->file(video, [](HostTime time) -> std::optional<double> {
        if (time > 101s) return std::nullopt;
        return std::chrono::duration<double>(time - 90s).count();
    }));
}

TEST_F(TraceFixture, AnEmptyTraceWritesAnEmptyEventList) {
    trace->write(folder / "Empty.mov", {});
    const auto json = nlohmann::ordered_json::parse(read(folder / "Empty.clean-desk-trace.json"));
    EXPECT_EQ(json, (nlohmann::ordered_json{{"events", nlohmann::ordered_json::array()},
                                            {"version", 1},
                                            {"video", "Empty.mov"}}));
}

TEST_F(TraceFixture, ATimeThatIsNoNumberWritesNothing) {
    trace->record(Kind::filterShape, {.note = "exclusion"});
    const auto video = folder / "Bad.mov";
    EXPECT_THROW(trace->write(video,
                              [](HostTime) -> std::optional<double> {
                                  return std::numeric_limits<double>::quiet_NaN();
                              }),
                 VornError);
    EXPECT_FALSE(std::filesystem::exists(CleanDeskTrace::url(video)));
}

TEST(CleanDeskTraceFileTest, EntriesNeedKindWallAndHostAndAKnownKind) {
    struct Case {
        const char* json;
        bool readable;
    };
    const Case cases[] = {
        {R"({"kind":"gave_up","wall":1,"host":2})", true},
        {R"({"kind":"first_frame_after_apply","wall":1,"host":2,"window_ids":[3]})", true},
        {R"({"wall":1,"host":2})", false},
        {R"({"kind":"gave_up","host":2})", false},
        {R"({"kind":"gave_up","wall":1})", false},
        {R"({"kind":"frame_after_apply","wall":1,"host":2})", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        const auto json = nlohmann::ordered_json::parse(c.json);
        if (c.readable) {
            EXPECT_NO_THROW(CleanDeskTrace::File::Entry::fromJSON(JSONReader(json)));
        } else {
            EXPECT_THROW(CleanDeskTrace::File::Entry::fromJSON(JSONReader(json)), VornError);
        }
    }
}

TEST(VideoTimelineTest, CutsFinishedPausesAndHasNoTimeBeforeTheStartOrInsideAPause) {
    VideoTimeline timeline;
    EXPECT_FALSE(timeline.seconds(10s)); // no start yet
    timeline.start = 10s;
    timeline.pauses = {{5s, 12s} /* began before the start */, {20s, 25s}};
    timeline.pausedSince = 40s;
    struct Case {
        HostTime time;
        std::optional<double> seconds;
    };
    const Case cases[] = {
        {9s, std::nullopt},  // before the start
        {11s, std::nullopt}, // inside the pause that began before the start
        {15s, 3.0},          // after it: 2 s of pause cut
        {22s, std::nullopt}, // inside the second pause
        {30s, 13.0},         // 20 - 2 - 5
        {40s, std::nullopt}, // the pause going on
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.time.count());
        EXPECT_EQ(timeline.seconds(c.time), c.seconds);
    }
}

} // namespace
} // namespace vorn
