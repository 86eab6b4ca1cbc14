#pragma once

#include "VornCore/JSON/JSONCodingOptions.hpp"
#include "VornRecord/FinderFilterRefresh.hpp"

#include <nlohmann/json_fwd.hpp>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace vorn {

class JSONReader;

// A diagnostic record of the file manager's filter refresh during one recording: watcher
// changes, fetches, applies, failures and give-ups, each with the monotonic host time and the
// wall time, written beside the video when the recording ends. Any thread.
class CleanDeskTrace {
public:
    // A reading of the monotonic clock, counted from its epoch.
    using HostTime = std::chrono::nanoseconds;

    enum class Kind {
        watcherChange,
        fetchStart,
        fetchEnd,
        applyStart,
        applyEnd,
        applySkipped,
        frameAfterApply,
        error,
        gaveUp,
        filterShape,
    };

    struct Event {
        Kind kind = Kind::watcherChange;
        double host = 0; // seconds on the monotonic clock
        double wall = 0; // seconds since 1970
        std::optional<std::int64_t> generation{};
        std::optional<std::vector<std::uint32_t>> windowIDs{};
        std::optional<std::vector<std::uint32_t>> added{};
        std::optional<std::vector<std::uint32_t>> missing{};
        std::optional<std::vector<std::int32_t>> processes{};
        std::optional<std::int64_t> fetch{};
        std::optional<std::string> error{};
        std::optional<std::string> note{};

        bool operator==(const Event&) const = default;
    };

    // What an event carries besides its kind; every field may be absent. `at` places the event
    // at an earlier host time (a frame's); without it the event happens now. With `missing`,
    // the gap's processes are the event's processes and `processes` is not used.
    struct Fields {
        std::optional<HostTime> at{};
        std::optional<std::int64_t> generation{};
        std::optional<std::set<std::uint32_t>> windowIDs{};
        std::optional<std::set<std::uint32_t>> added{};
        std::optional<std::set<std::int32_t>> processes{};
        std::optional<FinderFilterRefresh::Gap> missing{};
        std::optional<std::int64_t> fetch{};
        std::optional<std::string> error{};
        std::optional<std::string> note{};
    };

    struct File {
        struct Entry {
            Kind kind = Kind::watcherChange;
            std::optional<double> video{}; // seconds on the video's time line
            double wall = 0;
            double host = 0;
            std::optional<std::int64_t> generation{};
            std::optional<std::vector<std::uint32_t>> windowIDs{};
            std::optional<std::vector<std::uint32_t>> added{};
            std::optional<std::vector<std::uint32_t>> missing{};
            std::optional<std::vector<std::int32_t>> processes{};
            std::optional<std::int64_t> fetch{};
            std::optional<std::string> error{};
            std::optional<std::string> note{};

            bool operator==(const Entry&) const = default;
            nlohmann::ordered_json toJSON() const;
            static Entry fromJSON(const JSONReader& in);
        };

        std::int64_t version = 1;
        std::string video; // the video file's name
        std::vector<Entry> events;

        bool operator==(const File&) const = default;
        nlohmann::ordered_json toJSON() const;
        static File fromJSON(const JSONReader& in);
    };

    // Maps a host time to seconds on the video's time line, or to nothing.
    using VideoSeconds = std::function<std::optional<double>(HostTime)>;

    // Empty clocks: the monotonic clock and the system clock.
    explicit CleanDeskTrace(std::function<HostTime()> clock = {},
                            std::function<Date()> wallNow = {});

    void record(Kind kind, Fields fields);
    void record(Kind kind);
    std::vector<Event> recorded() const;

    // The video's path with its extension replaced by "clean-desk-trace.json".
    static std::filesystem::path url(const std::filesystem::path& video);
    File file(const std::filesystem::path& video, const VideoSeconds& videoSeconds) const;
    // Pretty-printed with sorted keys, written atomically to url(video). Throws VornError when
    // an event time is not a finite number or the file cannot be written; nothing is written
    // then.
    void write(const std::filesystem::path& video, const VideoSeconds& videoSeconds) const;

    // The monotonic clock now.
    static HostTime hostNow();

private:
    std::function<HostTime()> m_clock;
    std::function<Date()> m_wallNow;
    mutable std::mutex m_mutex;
    std::vector<Event> m_events; // guarded by m_mutex
};

// The kinds' texts in the file.
std::string_view rawValue(CleanDeskTrace::Kind kind);

// The recording's video time line: where a host time lands in the video once pauses are cut
// out. A plain value, read under the recording writer's lock.
struct VideoTimeline {
    struct Pause {
        CleanDeskTrace::HostTime start{};
        CleanDeskTrace::HostTime end{};
        bool operator==(const Pause&) const = default;
    };

    std::optional<CleanDeskTrace::HostTime> start{};       // none before the first frame
    std::vector<Pause> pauses{};                           // finished pauses, in order
    std::optional<CleanDeskTrace::HostTime> pausedSince{}; // the pause going on now

    bool operator==(const VideoTimeline&) const = default;

    // Nothing before the start, inside a finished pause, or at or after the start of the pause
    // going on; else the time since the start less the finished pauses before it, in seconds.
    std::optional<double> seconds(CleanDeskTrace::HostTime time) const;
};

} // namespace vorn
