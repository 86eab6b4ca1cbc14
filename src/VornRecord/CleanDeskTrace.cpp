#include "VornRecord/CleanDeskTrace.hpp"

#include "VornCore/Files/AtomicFileWriter.hpp"
#include "VornCore/JSON/JSONReader.hpp"
#include "VornCore/JSON/JSONText.hpp"
#include "VornCore/JSON/RawValues.hpp"
#include "VornCore/VornError.hpp"

#include <nlohmann/json.hpp>

#include <cmath>

namespace vorn {
namespace {

using Kind = CleanDeskTrace::Kind;

constexpr RawValueTable<Kind, 10> kindTable{{
    {Kind::watcherChange, "watcher_change"},
    {Kind::fetchStart, "fetch_start"},
    {Kind::fetchEnd, "fetch_end"},
    {Kind::applyStart, "apply_start"},
    {Kind::applyEnd, "apply_end"},
    {Kind::applySkipped, "apply_skipped"},
    {Kind::frameAfterApply, "first_frame_after_apply"},
    {Kind::error, "error"},
    {Kind::gaveUp, "gave_up"},
    {Kind::filterShape, "filter_shape"},
}};

template <class T>
std::optional<std::vector<T>> ascending(const std::optional<std::set<T>>& values) {
    if (!values) return std::nullopt;
    return std::vector<T>(values->begin(), values->end());
}

double seconds(CleanDeskTrace::HostTime time) {
    return std::chrono::duration<double>(time).count();
}

} // namespace

std::string_view rawValue(CleanDeskTrace::Kind kind) { return rawValueIn(kindTable, kind); }

CleanDeskTrace::CleanDeskTrace(std::function<HostTime()> clock, std::function<Date()> wallNow)
    : m_clock(clock ? std::move(clock) : std::function<HostTime()>(hostNow)),
      m_wallNow(wallNow ? std::move(wallNow)
                        : std::function<Date()>([] { return std::chrono::system_clock::now(); })) {}

CleanDeskTrace::HostTime CleanDeskTrace::hostNow() {
    return std::chrono::duration_cast<HostTime>(
        std::chrono::steady_clock::now().time_since_epoch());
}

void CleanDeskTrace::record(Kind kind, Fields fields) {
    // The clocks are read before the lock: an append holds it for the append only.
    const auto now = m_clock();
    double wall = std::chrono::duration<double>(m_wallNow().time_since_epoch()).count();
    Event event;
    event.kind = kind;
    if (fields.at) {
        wall -= seconds(now - *fields.at);
        event.host = seconds(*fields.at);
    } else {
        event.host = seconds(now);
    }
    event.wall = wall;
    event.generation = fields.generation;
    event.windowIDs = ascending(fields.windowIDs);
    event.added = ascending(fields.added);
    if (fields.missing) {
        event.missing = std::vector<std::uint32_t>(fields.missing->windows.begin(),
                                                   fields.missing->windows.end());
        event.processes = std::vector<std::int32_t>(fields.missing->processes.begin(),
                                                    fields.missing->processes.end());
    } else {
        event.processes = ascending(fields.processes);
    }
    event.fetch = fields.fetch;
    event.error = std::move(fields.error);
    event.note = std::move(fields.note);
    std::lock_guard lock(m_mutex);
    m_events.push_back(std::move(event));
}

void CleanDeskTrace::record(Kind kind) { record(kind, Fields()); }

std::vector<CleanDeskTrace::Event> CleanDeskTrace::recorded() const {
    std::lock_guard lock(m_mutex);
    return m_events;
}

std::filesystem::path CleanDeskTrace::url(const std::filesystem::path& video) {
    auto trace = video;
    trace.replace_extension("clean-desk-trace.json");
    return trace;
}

CleanDeskTrace::File CleanDeskTrace::file(const std::filesystem::path& video,
                                          const VideoSeconds& videoSeconds) const {
    File out;
    out.video = video.filename().string();
    for (const auto& event : recorded()) {
        File::Entry entry;
        entry.kind = event.kind;
        if (videoSeconds && std::isfinite(event.host))
            entry.video = videoSeconds(HostTime(std::llround(event.host * 1e9)));
        entry.wall = event.wall;
        entry.host = event.host;
        entry.generation = event.generation;
        entry.windowIDs = event.windowIDs;
        entry.added = event.added;
        entry.missing = event.missing;
        entry.processes = event.processes;
        entry.fetch = event.fetch;
        entry.error = event.error;
        entry.note = event.note;
        out.events.push_back(std::move(entry));
    }
    return out;
}

void CleanDeskTrace::write(const std::filesystem::path& video,
                           const VideoSeconds& videoSeconds) const {
    const auto contents = file(video, videoSeconds);
    for (const auto& entry : contents.events)
        if (!std::isfinite(entry.host) || !std::isfinite(entry.wall) ||
            (entry.video && !std::isfinite(*entry.video)))
            throw VornError::invalidArgument(
                "The clean-desk trace cannot be written: an event time is not a finite number.");
    AtomicFileWriter::write(writeJSONText(sortedJSON(contents.toJSON()), 2) + "\n", url(video),
                            AtomicFileWriter::Options::privateFile);
}

nlohmann::ordered_json CleanDeskTrace::File::Entry::toJSON() const {
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    out["kind"] = std::string(rawValue(kind));
    putIfPresent(out, "video", video);
    out["wall"] = wall;
    out["host"] = host;
    putIfPresent(out, "generation", generation);
    putIfPresent(out, "window_ids", windowIDs);
    putIfPresent(out, "added", added);
    putIfPresent(out, "missing", missing);
    putIfPresent(out, "processes", processes);
    putIfPresent(out, "fetch", fetch);
    putIfPresent(out, "error", error);
    putIfPresent(out, "note", note);
    return out;
}

CleanDeskTrace::File::Entry CleanDeskTrace::File::Entry::fromJSON(const JSONReader& in) {
    Entry entry;
    entry.kind = in.requiredEnum("kind", kindTable);
    entry.video = in.optional<double>("video");
    entry.wall = in.required<double>("wall");
    entry.host = in.required<double>("host");
    entry.generation = in.optional<std::int64_t>("generation");
    entry.windowIDs = in.optional<std::vector<std::uint32_t>>("window_ids");
    entry.added = in.optional<std::vector<std::uint32_t>>("added");
    entry.missing = in.optional<std::vector<std::uint32_t>>("missing");
    entry.processes = in.optional<std::vector<std::int32_t>>("processes");
    entry.fetch = in.optional<std::int64_t>("fetch");
    entry.error = in.optional<std::string>("error");
    entry.note = in.optional<std::string>("note");
    return entry;
}

nlohmann::ordered_json CleanDeskTrace::File::toJSON() const {
    nlohmann::ordered_json entries = nlohmann::ordered_json::array();
    for (const auto& entry : events) entries.push_back(entry.toJSON());
    return {{"version", version}, {"video", video}, {"events", std::move(entries)}};
}

CleanDeskTrace::File CleanDeskTrace::File::fromJSON(const JSONReader& in) {
    File out;
    out.version = in.required<std::int64_t>("version");
    out.video = in.required<std::string>("video");
    out.events = in.required<std::vector<Entry>>("events");
    return out;
}

std::optional<double> VideoTimeline::seconds(CleanDeskTrace::HostTime time) const {
    if (!start || time < *start) return std::nullopt;
    if (pausedSince && time >= *pausedSince) return std::nullopt;
    CleanDeskTrace::HostTime paused{0};
    for (const auto& pause : pauses) {
        const auto from = std::max(*start, pause.start);
        if (pause.end <= from) continue;
        if (time >= pause.end)
            paused += pause.end - from;
        else if (time >= from)
            return std::nullopt; // inside the pause
    }
    return std::chrono::duration<double>(time - *start - paused).count();
}

} // namespace vorn
