#include "VornRecord/FinderFilterRefresh.hpp"

#include "Platform/Concurrency/CancellationError.hpp"
#include "VornCore/Hashing.hpp"
#include "VornCore/VornError.hpp"
#include "VornRecord/FinderWindowUpdates.hpp"

#include <asio/this_coro.hpp>

#include <algorithm>
#include <iterator>

namespace vorn::FinderFilterRefresh {
namespace {

constexpr std::array<std::chrono::milliseconds, 50> makeRetryDelays() {
    std::array<std::chrono::milliseconds, 50> delays{};
    for (std::size_t i = 0; i < delays.size(); ++i)
        delays[i] = std::chrono::milliseconds(i < 30 ? 15 : 100);
    return delays;
}

template <class T>
std::set<T> minus(const std::set<T>& a, const std::set<T>& b) {
    std::set<T> out;
    std::set_difference(a.begin(), a.end(), b.begin(), b.end(), std::inserter(out, out.end()));
    return out;
}

} // namespace

const std::array<std::chrono::milliseconds, 50> retryDelays = makeRetryDelays();

std::set<std::uint32_t> missingWindows(const std::set<std::uint32_t>& windows,
                                       const FinderWindowSnapshot& snapshot,
                                       const std::vector<ListedWindow>& listed) {
    std::set<std::uint32_t> underFileManager;
    for (const auto& window : listed)
        if (window.processID && snapshot.processIDs.contains(*window.processID))
            underFileManager.insert(window.id);
    return minus(windows, underFileManager);
}

Gap gap(const FinderWindowSnapshot& snapshot, const std::vector<ListedWindow>& listed,
        const std::set<std::int32_t>& applications, bool inclusion,
        const std::set<std::int32_t>& ignoring) {
    if (!inclusion) return Gap(missingWindows(snapshot.windowIDs, snapshot, listed), {});
    return Gap(missingWindows(snapshot.desktopWindowIDs, snapshot, listed),
               minus(minus(snapshot.ownerProcessIDs, applications), ignoring));
}

asio::awaitable<Outcome> run(FinderWindowUpdates& updates, Callbacks callbacks) {
    using Kind = CleanDeskTrace::Kind;
    const auto& trace = updates.trace();
    Outcome outcome;
    std::optional<std::pair<std::int64_t, Gap>> lastHandled;
    std::optional<std::int64_t> retryGeneration;
    std::size_t retries = 0; // sleeps taken for retryGeneration

    const auto cancelled = [](const asio::cancellation_state& state) {
        return state.cancelled() != asio::cancellation_type::none;
    };

    for (;;) {
        // Stop with the recording or the task.
        if (!callbacks.isLive() || cancelled(co_await asio::this_coro::cancellation_state)) {
            outcome.interrupted = true;
            co_return outcome;
        }
        // Nothing posted since the last finished refresh.
        const auto [snapshot, generation] = updates.latest();
        if (updates.covered() >= generation) co_return outcome;
        if (retryGeneration != generation) {
            retryGeneration = generation;
            retries = 0;
        }

        // Fetch and measure.
        ++outcome.fetches;
        const auto fetchNumber = outcome.fetches;
        if (trace)
            trace->record(Kind::fetchStart, {.generation = generation, .fetch = fetchNumber});
        std::exception_ptr failure;
        std::optional<Gap> passGap;
        bool stopped = false;
        try {
            auto value = co_await callbacks.fetch(snapshot);
            passGap = callbacks.missing(value.get());
            if (trace)
                trace->record(
                    Kind::fetchEnd,
                    {.generation = generation, .missing = *passGap, .fetch = fetchNumber});
            // A re-fetch that found the same gap for the same snapshot changes nothing.
            const bool unchanged =
                lastHandled && lastHandled->first == generation && lastHandled->second == *passGap;
            if (!unchanged) {
                // No filter goes onto a stream that has stopped.
                if (!callbacks.isLive() ||
                    cancelled(co_await asio::this_coro::cancellation_state)) {
                    stopped = true;
                } else if (callbacks.isCurrent(value.get())) {
                    if (trace)
                        trace->record(Kind::applySkipped,
                                      {.generation = generation, .missing = *passGap});
                    ++outcome.skipped;
                } else {
                    if (trace)
                        trace->record(Kind::applyStart,
                                      {.generation = generation, .missing = *passGap});
                    co_await callbacks.apply(value.get(), generation);
                    if (trace)
                        trace->record(Kind::applyEnd,
                                      {.generation = generation, .missing = *passGap});
                    ++outcome.applied;
                }
                if (!stopped) {
                    lastHandled.emplace(generation, *passGap);
                    outcome.missing = *passGap;
                    outcome.generation = generation;
                }
            }
        } catch (...) {
            failure = std::current_exception();
        }
        if (stopped) {
            outcome.interrupted = true;
            co_return outcome;
        }
        if (failure && platform::isCancellation(failure)) {
            outcome.interrupted = true;
            co_return outcome;
        }

        if (failure) {
            // A failed pass: traced, reported once, then retried like a gap that stays open.
            if (trace)
                trace->record(Kind::error, {.generation = generation,
                                            .error = VornError::wrapping(failure).message()});
            callbacks.onError(failure);
            if (updates.latest().second != generation) continue;
        } else {
            // The content caught up with this snapshot.
            if (passGap->isEmpty()) {
                updates.markCovered(generation);
                continue;
            }
            // A newer snapshot is fetched at once.
            if (updates.latest().second != generation) continue;
        }

        // Sleep and retry, or give up on what is still missing.
        if (retries < retryDelays.size()) {
            bool sleepFailed = false;
            try {
                co_await callbacks.sleep(retryDelays[retries]);
            } catch (...) {
                sleepFailed = true;
            }
            if (sleepFailed) {
                outcome.interrupted = true;
                co_return outcome;
            }
            ++retries;
            continue;
        }
        if (trace)
            trace->record(Kind::gaveUp, {.generation = generation, .missing = outcome.missing});
        updates.markUnlisted(outcome.missing.processes);
        updates.markCovered(generation);
        co_return outcome;
    }
}

} // namespace vorn::FinderFilterRefresh

std::size_t std::hash<vorn::FinderFilterRefresh::Gap>::operator()(
    const vorn::FinderFilterRefresh::Gap& gap) const noexcept {
    std::size_t seed = gap.windows.size();
    for (const auto window : gap.windows)
        vorn::hashCombine(seed, std::hash<std::uint32_t>{}(window));
    vorn::hashCombine(seed, gap.processes.size());
    for (const auto process : gap.processes)
        vorn::hashCombine(seed, std::hash<std::int32_t>{}(process));
    return seed;
}
