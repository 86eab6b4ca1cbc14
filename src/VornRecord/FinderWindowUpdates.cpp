#include "VornRecord/FinderWindowUpdates.hpp"

#include "Platform/Concurrency/CancellationError.hpp"

#include <algorithm>
#include <iterator>

namespace vorn {
namespace {

template <class T>
std::set<T> minus(const std::set<T>& a, const std::set<T>& b) {
    std::set<T> out;
    std::set_difference(a.begin(), a.end(), b.begin(), b.end(), std::inserter(out, out.end()));
    return out;
}

} // namespace

FinderWindowUpdates::FinderWindowUpdates(std::shared_ptr<CleanDeskTrace> trace)
    : m_trace(std::move(trace)) {}

std::pair<FinderWindowSnapshot, std::int64_t> FinderWindowUpdates::latest() const {
    std::lock_guard lock(m_mutex);
    return {m_state.snapshot, m_state.generation};
}

std::int64_t FinderWindowUpdates::covered() const {
    std::lock_guard lock(m_mutex);
    return m_state.covered;
}

void FinderWindowUpdates::markCovered(std::int64_t generation) {
    std::lock_guard lock(m_mutex);
    m_state.covered = std::max(m_state.covered, generation);
}

std::set<std::int32_t> FinderWindowUpdates::unlisted() const {
    std::lock_guard lock(m_mutex);
    return m_state.unlisted;
}

void FinderWindowUpdates::markUnlisted(const std::set<std::int32_t>& processes) {
    std::lock_guard lock(m_mutex);
    m_state.unlisted.insert(processes.begin(), processes.end());
}

void FinderWindowUpdates::post(FinderWindowSnapshot snapshot) {
    FinderWindowSnapshot previous;
    std::int64_t generation = 0;
    std::vector<platform::Continuation<void>> woken;
    {
        std::lock_guard lock(m_mutex);
        previous = std::exchange(m_state.snapshot, snapshot);
        generation = ++m_state.generation;
        auto& waiters = m_state.waiters;
        const auto kept = std::stable_partition(
            waiters.begin(), waiters.end(),
            [generation](const Waiter& waiter) { return waiter.after >= generation; });
        for (auto it = kept; it != waiters.end(); ++it) woken.push_back(it->continuation);
        waiters.erase(kept, waiters.end());
    }
    if (m_trace)
        m_trace->record(CleanDeskTrace::Kind::watcherChange,
                        {.generation = generation,
                         .windowIDs = snapshot.windowIDs,
                         .added = minus(snapshot.windowIDs, previous.windowIDs),
                         .processes = minus(snapshot.ownerProcessIDs, previous.ownerProcessIDs)});
    for (const auto& continuation : woken) continuation.resume();
}

asio::awaitable<void> FinderWindowUpdates::waitForChange(std::int64_t after) {
    std::uint64_t id = 0;
    {
        std::lock_guard lock(m_mutex);
        id = ++m_nextWaiter;
    }
    bool cancelled = false;
    try {
        auto start = [this, id, after](platform::Continuation<void> continuation) {
            {
                std::lock_guard lock(m_mutex);
                if (after >= m_state.generation) {
                    m_state.waiters.push_back({id, after, continuation});
                    return;
                }
            }
            continuation.resume();
        };
        co_await platform::withContinuation<void>(std::move(start));
    } catch (...) {
        if (!platform::isCancellation(std::current_exception())) throw;
        cancelled = true;
    }
    if (!cancelled) co_return;
    // The cancellation ended the wait; the entry, if a post has not taken it, goes with it.
    std::lock_guard lock(m_mutex);
    std::erase_if(m_state.waiters, [id](const Waiter& waiter) { return waiter.id == id; });
}

} // namespace vorn
