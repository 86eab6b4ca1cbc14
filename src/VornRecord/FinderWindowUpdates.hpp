#pragma once

#include "Platform/Concurrency/Continuation.hpp"
#include "VornRecord/CleanDeskTrace.hpp"
#include "VornRecord/FinderWindowSnapshot.hpp"

#include <asio/awaitable.hpp>

#include <cstdint>
#include <memory>
#include <mutex>
#include <set>
#include <utility>
#include <vector>

namespace vorn {

// The channel between the file manager's window watcher and the filter refresh of one
// recording: the latest snapshot with its generation, how far the filter is known to be up to
// date, the processes the refresh gave up on, and the tasks waiting for a newer snapshot. Any
// thread; one mutex guards the state and is never held while suspending or calling out.
class FinderWindowUpdates {
public:
    struct Waiter {
        std::uint64_t id = 0;
        std::int64_t after = 0;
        platform::Continuation<void> continuation;
    };

    struct State {
        FinderWindowSnapshot snapshot;
        std::int64_t generation = 0; // snapshots posted so far
        std::int64_t covered = 0;    // highest generation the refresh has finished
        std::set<std::int32_t> unlisted;
        std::vector<Waiter> waiters; // in arrival order
    };

    explicit FinderWindowUpdates(std::shared_ptr<CleanDeskTrace> trace = {});

    // The snapshot and its generation, read together.
    std::pair<FinderWindowSnapshot, std::int64_t> latest() const;
    std::int64_t covered() const;
    void markCovered(std::int64_t generation);
    std::set<std::int32_t> unlisted() const;
    void markUnlisted(const std::set<std::int32_t>& processes);

    // Publishes a snapshot under the next generation (also when it equals the previous one),
    // traces the change and wakes the waiters it satisfies.
    void post(FinderWindowSnapshot snapshot);
    // Returns once a snapshot newer than `after` is posted, or when the task is cancelled.
    // Never fails.
    asio::awaitable<void> waitForChange(std::int64_t after);

    const std::shared_ptr<CleanDeskTrace>& trace() const { return m_trace; }

private:
    const std::shared_ptr<CleanDeskTrace> m_trace;
    mutable std::mutex m_mutex;
    State m_state;                  // guarded by m_mutex
    std::uint64_t m_nextWaiter = 0; // guarded by m_mutex
};

} // namespace vorn
