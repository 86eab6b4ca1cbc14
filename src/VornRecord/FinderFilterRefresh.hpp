#pragma once

#include "VornRecord/FinderWindowSnapshot.hpp"

#include <asio/awaitable.hpp>

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <set>
#include <vector>

namespace vorn {

class FinderWindowUpdates;

// Re-applies a recording's stream filter after the file manager's windows change, re-fetching
// the shareable content on a fixed schedule until it lists what the watcher saw. Knows nothing
// of streams or filters: every effect is a callback of the caller's.
namespace FinderFilterRefresh {

// What the shareable content still lacks compared with the watcher's snapshot.
struct Gap {
    std::set<std::uint32_t> windows;  // the snapshot's windows not listed under a file manager
    std::set<std::int32_t> processes; // window owners the content does not know (inclusion)

    Gap() = default;
    Gap(std::set<std::uint32_t> windowIDs, std::set<std::int32_t> processIDs)
        : windows(std::move(windowIDs)), processes(std::move(processIDs)) {}
    // Windows only.
    Gap(std::initializer_list<std::uint32_t> windowIDs) : windows(windowIDs) {}

    bool isEmpty() const { return windows.empty() && processes.empty(); }
    bool operator==(const Gap&) const = default;
};

// The result of one run.
struct Outcome {
    std::int64_t fetches = 0; // failed ones included
    std::int64_t applied = 0;
    Gap missing;              // of the last pass that applied, skipped or found it unchanged
    bool interrupted = false; // the recording stopped or the task was cancelled
    std::int64_t generation = 0;
    std::int64_t skipped = 0; // passes whose filter was already current

    bool operator==(const Outcome&) const = default;
    bool isComplete() const { return missing.isEmpty() && !interrupted && applied + skipped > 0; }
};

// The sleeps between re-fetches of one snapshot generation: 30 of 15 ms, then 20 of 100 ms.
extern const std::array<std::chrono::milliseconds, 50> retryDelays;

// One window of the shareable content: its number and its owning application's process.
struct ListedWindow {
    std::uint32_t id = 0;
    std::optional<std::int32_t> processID{};
    bool operator==(const ListedWindow&) const = default;
};

// `windows` less those the content lists under one of the snapshot's file-manager processes.
std::set<std::uint32_t> missingWindows(const std::set<std::uint32_t>& windows,
                                       const FinderWindowSnapshot& snapshot,
                                       const std::vector<ListedWindow>& listed);
// Exclusion shape: the snapshot's windows that are missing, no processes. Inclusion shape: the
// missing desktop windows, and the window owners that `applications` lacks, less `ignoring`.
Gap gap(const FinderWindowSnapshot& snapshot, const std::vector<ListedWindow>& listed,
        const std::set<std::int32_t>& applications, bool inclusion,
        const std::set<std::int32_t>& ignoring);

// The callbacks over one fetched value, held type-erased (see run below).
struct Callbacks {
    std::function<asio::awaitable<std::shared_ptr<const void>>(const FinderWindowSnapshot&)> fetch;
    std::function<Gap(const void*)> missing;
    std::function<bool(const void*)> isCurrent;
    std::function<asio::awaitable<void>(const void*, std::int64_t)> apply;
    std::function<bool()> isLive;
    std::function<asio::awaitable<void>(std::chrono::nanoseconds)> sleep; // throws when cancelled
    std::function<void(std::exception_ptr)> onError;
};

asio::awaitable<Outcome> run(FinderWindowUpdates& updates, Callbacks callbacks);

// Refreshes until the filter covers the latest snapshot, a newer one supersedes the work, the
// recording stops (isLive false, or the task is cancelled) or the schedule runs out. Never
// fails: failed fetches and applies go to onError and are retried. `fetch` prepares a value V
// for a snapshot; `missing` is its gap; `isCurrent` says the stream already has its filter;
// `apply` installs it for a generation; `sleep` throws when the task is cancelled.
template <class V>
asio::awaitable<Outcome> run(FinderWindowUpdates& updates,
                             std::function<asio::awaitable<V>(const FinderWindowSnapshot&)> fetch,
                             std::function<Gap(const V&)> missing,
                             std::function<bool(const V&)> isCurrent,
                             std::function<asio::awaitable<void>(const V&, std::int64_t)> apply,
                             std::function<bool()> isLive,
                             std::function<asio::awaitable<void>(std::chrono::nanoseconds)> sleep,
                             std::function<void(std::exception_ptr)> onError) {
    Callbacks callbacks;
    callbacks.fetch =
        [fetch = std::move(fetch)](
            const FinderWindowSnapshot& snapshot) -> asio::awaitable<std::shared_ptr<const void>> {
        co_return std::make_shared<const V>(co_await fetch(snapshot));
    };
    callbacks.missing = [missing = std::move(missing)](const void* value) {
        return missing(*static_cast<const V*>(value));
    };
    callbacks.isCurrent = [isCurrent = std::move(isCurrent)](const void* value) {
        return isCurrent(*static_cast<const V*>(value));
    };
    callbacks.apply = [apply = std::move(apply)](const void* value, std::int64_t generation) {
        return apply(*static_cast<const V*>(value), generation);
    };
    callbacks.isLive = std::move(isLive);
    callbacks.sleep = std::move(sleep);
    callbacks.onError = std::move(onError);
    co_return co_await run(updates, std::move(callbacks));
}

} // namespace FinderFilterRefresh

} // namespace vorn

template <>
struct std::hash<vorn::FinderFilterRefresh::Gap> {
    std::size_t operator()(const vorn::FinderFilterRefresh::Gap& gap) const noexcept;
};
