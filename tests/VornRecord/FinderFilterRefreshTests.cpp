#include "VornRecord/FinderFilterRefresh.hpp"
#include "VornRecord/FinderWindowUpdates.hpp"

#include "Support/ValueSemantics.hpp"
#include "VornCore/VornError.hpp"

#include <asio/bind_cancellation_slot.hpp>
#include <asio/cancellation_signal.hpp>
#include <asio/co_spawn.hpp>
#include <asio/detached.hpp>
#include <asio/io_context.hpp>

#include <gtest/gtest.h>

#include <deque>

namespace vorn {
namespace {

namespace refresh = FinderFilterRefresh;
using refresh::Gap;
using IDs = std::set<std::uint32_t>;
using PIDs = std::set<std::int32_t>;
using namespace std::chrono_literals;

template <class T>
T runToEnd(asio::io_context& io, asio::awaitable<T> work) {
    std::optional<T> result;
    std::exception_ptr failure;
    asio::co_spawn(io, std::move(work), [&](std::exception_ptr e, T value) {
        failure = e;
        if (!e) result = std::move(value);
    });
    io.restart();
    io.run();
    if (failure) std::rethrow_exception(failure);
    return std::move(*result);
}

TEST(FinderFilterRefreshTest, MeasuresTheGapInBothFilterShapes) {
    // Process 6 is the file manager; 7 owns another window.
    const FinderWindowSnapshot snapshot({6}, {10, 11, 12}, {10, 11}, PIDs{6, 7, 8});
    const std::vector<refresh::ListedWindow> listed{
        {10, 6}, {11, 7} /* under another process */, {12, std::nullopt}, {20, 7}};
    struct Case {
        const char* name;
        PIDs applications;
        bool inclusion;
        PIDs ignoring;
        Gap expected;
    };
    const Case cases[] = {
        {"exclusion: every file-manager window, never processes", {6}, false, {}, Gap{11, 12}},
        {"inclusion: desktop windows and unknown owners", {6}, true, {}, Gap({11}, {7, 8})},
        {"inclusion: ignoring the unlisted", {6, 7}, true, {8}, Gap({11}, {})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(refresh::gap(snapshot, listed, c.applications, c.inclusion, c.ignoring),
                  c.expected);
    }
    EXPECT_EQ(refresh::missingWindows({10, 99}, snapshot, listed), IDs{99});
    EXPECT_TRUE(Gap().isEmpty());
    EXPECT_FALSE(Gap({}, {3}).isEmpty());
}

// A window and a process with the same number are different gaps.
struct GapSamples {
    using Value = Gap;
    static std::vector<Gap> distinct() { return {Gap{1}, Gap({}, {1}), Gap()}; }
};
INSTANTIATE_TYPED_TEST_SUITE_P(Gap, ValueSemanticsTest, GapSamples);

TEST(FinderFilterRefreshTest, TheScheduleIsThirtyShortSleepsThenTwentyLongOnes) {
    ASSERT_EQ(refresh::retryDelays.size(), 50u);
    std::chrono::milliseconds total{0};
    for (std::size_t i = 0; i < refresh::retryDelays.size(); ++i) {
        EXPECT_EQ(refresh::retryDelays[i], i < 30 ? 15ms : 100ms) << i;
        total += refresh::retryDelays[i];
    }
    EXPECT_EQ(total, 2450ms);
}

TEST(FinderWindowUpdatesTest, EveryPostIsANewGenerationAndCoveredAndUnlistedOnlyGrow) {
    FinderWindowUpdates updates;
    const FinderWindowSnapshot same({6}, {10}, {});
    updates.post(same);
    updates.post(same);
    EXPECT_EQ(updates.latest().second, 2);
    EXPECT_EQ(updates.latest().first, same);
    updates.markCovered(2);
    updates.markCovered(1);
    EXPECT_EQ(updates.covered(), 2);
    updates.post(same);
    EXPECT_LT(updates.covered(), updates.latest().second); // stale again
    updates.markUnlisted({4});
    updates.markUnlisted({3});
    EXPECT_EQ(updates.unlisted(), (PIDs{3, 4}));
}

TEST(FinderWindowUpdatesTest, WaitersWakeForANewerSnapshotOrTheirCancellationExactlyOnce) {
    asio::io_context io;
    FinderWindowUpdates updates;
    updates.post({});

    // Already newer: returns at once.
    bool returned = false;
    auto older = [&]() -> asio::awaitable<void> {
        co_await updates.waitForChange(0);
        returned = true;
    };
    asio::co_spawn(io, older(), asio::detached);
    io.run();
    EXPECT_TRUE(returned);

    // Waiting for a snapshot after the current one: the next post wakes it.
    int woken = 0;
    auto current = [&]() -> asio::awaitable<void> {
        co_await updates.waitForChange(1);
        ++woken;
    };
    asio::co_spawn(io, current(), asio::detached);
    io.restart();
    io.poll();
    EXPECT_EQ(woken, 0);
    updates.post({});
    io.restart();
    io.run();
    EXPECT_EQ(woken, 1);

    // Cancelled while waiting: resumes without a post, and a later post finds nobody.
    asio::cancellation_signal signal;
    int cancelledWaits = 0;
    auto cancellable = [&]() -> asio::awaitable<void> {
        co_await updates.waitForChange(5);
        ++cancelledWaits;
    };
    asio::co_spawn(io, cancellable(),
                   asio::bind_cancellation_slot(signal.slot(), [&](std::exception_ptr e) {
                       EXPECT_FALSE(e); // waiting never fails
                   }));
    io.restart();
    io.poll();
    EXPECT_EQ(cancelledWaits, 0);
    signal.emit(asio::cancellation_type::terminal);
    io.restart();
    io.run();
    EXPECT_EQ(cancelledWaits, 1);
    for (int i = 0; i < 5; ++i) updates.post({});
    io.restart();
    io.run();
    EXPECT_EQ(cancelledWaits, 1);
}

// Drives run() over scripted gaps: each fetch takes the next entry of `fetched` (the last one
// repeats); an entry without a gap fails.
struct RefreshFixture : ::testing::Test {
    asio::io_context io;
    std::shared_ptr<CleanDeskTrace> trace = std::make_shared<CleanDeskTrace>(
        [this] { return CleanDeskTrace::HostTime(++ticks); }, [] { return Date{} + 1000s; });
    FinderWindowUpdates updates{trace};
    std::deque<std::optional<Gap>> fetched{Gap{}};
    bool current = false;
    bool failApply = false;
    bool live = true;
    std::function<void(std::int64_t fetch)> afterFetch; // runs after each fetch (counted from 1)
    std::function<void(std::size_t sleep)> duringSleep; // runs inside the n-th sleep (from 0)
    std::vector<std::chrono::nanoseconds> sleeps;
    std::vector<std::int64_t> appliedGenerations;
    int errors = 0;
    std::int64_t ticks = 0;
    std::int64_t fetchCount = 0;

    refresh::Outcome run() {
        auto fetch = [this](const FinderWindowSnapshot&) -> asio::awaitable<Gap> {
            auto next = fetched.front();
            if (fetched.size() > 1) fetched.pop_front();
            if (afterFetch) afterFetch(++fetchCount);
            if (!next) throw VornError::internalError("No content.");
            co_return *next;
        };
        auto missing = [](const Gap& gap) { return gap; };
        auto isCurrent = [this](const Gap&) { return current; };
        auto apply = [this](const Gap&, std::int64_t generation) -> asio::awaitable<void> {
            if (failApply) throw VornError::internalError("The stream refused the filter.");
            appliedGenerations.push_back(generation);
            co_return;
        };
        auto isLive = [this] { return live; };
        auto sleep = [this](std::chrono::nanoseconds duration) -> asio::awaitable<void> {
            sleeps.push_back(duration);
            if (duringSleep) duringSleep(sleeps.size() - 1);
            co_return;
        };
        auto onError = [this](std::exception_ptr) { ++errors; };
        return runToEnd(io, refresh::run<Gap>(updates, fetch, missing, isCurrent, apply, isLive,
                                              sleep, onError));
    }

    std::vector<std::string> kinds() const {
        std::vector<std::string> out;
        for (const auto& event : trace->recorded()) out.emplace_back(rawValue(event.kind));
        return out;
    }
};

TEST_F(RefreshFixture, ReturnsAtOnceWhenCoveredOrNotLive) {
    EXPECT_EQ(run(), refresh::Outcome{}); // generation 0 is covered
    updates.post({});
    live = false;
    refresh::Outcome interrupted;
    interrupted.interrupted = true;
    EXPECT_EQ(run(), interrupted);
    EXPECT_TRUE(appliedGenerations.empty());
}

TEST_F(RefreshFixture, AnEmptyFirstGapAppliesOnceAndCoversTheGeneration) {
    updates.post(FinderWindowSnapshot({6}, {10}, {}));
    const auto outcome = run();
    EXPECT_TRUE(outcome.isComplete());
    EXPECT_EQ(outcome.fetches, 1);
    EXPECT_EQ(outcome.applied, 1);
    EXPECT_EQ(outcome.generation, 1);
    EXPECT_EQ(updates.covered(), 1);
    EXPECT_EQ(appliedGenerations, std::vector<std::int64_t>{1});
    EXPECT_EQ(kinds(), (std::vector<std::string>{"watcher_change", "fetch_start", "fetch_end",
                                                 "apply_start", "apply_end"}));
    EXPECT_TRUE(sleeps.empty());
}

TEST_F(RefreshFixture, AGapThatNeverClosesFollowsTheWholeScheduleThenGivesUp) {
    fetched = {Gap({11}, {8})};
    updates.post({});
    const auto outcome = run();
    EXPECT_EQ(outcome.fetches, 51);
    EXPECT_EQ(outcome.applied, 1); // equal re-fetches do not apply again
    EXPECT_EQ(outcome.missing, Gap({11}, {8}));
    EXPECT_FALSE(outcome.interrupted);
    EXPECT_FALSE(outcome.isComplete());
    ASSERT_EQ(sleeps.size(), 50u);
    for (std::size_t i = 0; i < sleeps.size(); ++i) EXPECT_EQ(sleeps[i], refresh::retryDelays[i]);
    EXPECT_EQ(updates.unlisted(), PIDs{8});
    EXPECT_EQ(updates.covered(), 1);
    const auto events = trace->recorded();
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back().kind, CleanDeskTrace::Kind::gaveUp);
    EXPECT_EQ(events.back().missing, std::vector<std::uint32_t>{11});
    EXPECT_EQ(events.back().processes, std::vector<std::int32_t>{8});
}

TEST_F(RefreshFixture, AFilterAlreadyCurrentIsSkippedOncePerGeneration) {
    fetched = {Gap{11}};
    current = true;
    updates.post({});
    const auto outcome = run();
    EXPECT_EQ(outcome.skipped, 1);
    EXPECT_EQ(outcome.applied, 0);
    EXPECT_TRUE(appliedGenerations.empty());
}

TEST_F(RefreshFixture, FailuresAreReportedAndRetriedUntilTheScheduleRunsOut) {
    fetched = {std::nullopt};
    updates.post({});
    const auto outcome = run();
    EXPECT_EQ(outcome.fetches, 51);
    EXPECT_EQ(errors, 51);
    EXPECT_TRUE(outcome.missing.isEmpty());
    EXPECT_FALSE(outcome.isComplete());
    EXPECT_EQ(updates.covered(), 1);
    const auto events = trace->recorded();
    const auto error = std::find_if(events.begin(), events.end(), [](const auto& e) {
        return e.kind == CleanDeskTrace::Kind::error;
    });
    ASSERT_NE(error, events.end());
    EXPECT_EQ(error->error, "No content.");

    // A failing apply goes the same way, and the gap of the failed pass is not kept.
    updates.post({});
    fetched = {Gap{3}};
    failApply = true;
    errors = 0;
    const auto failedApply = run();
    EXPECT_EQ(failedApply.applied, 0);
    EXPECT_EQ(errors, 51);
    EXPECT_TRUE(failedApply.missing.isEmpty());
}

TEST_F(RefreshFixture, ANewerSnapshotIsFetchedAtOnceAndRestartsTheSchedule) {
    // The gap stays open for 36 fetches; a new snapshot arrives during the 35th sleep, when the
    // schedule has reached its long sleeps.
    fetched.assign(36, Gap{11});
    fetched.push_back(Gap{});
    updates.post({});
    duringSleep = [this](std::size_t n) {
        if (n == 34) updates.post(FinderWindowSnapshot({6}, {11}, {}));
    };
    const auto outcome = run();
    EXPECT_TRUE(outcome.isComplete());
    EXPECT_EQ(outcome.generation, 2);
    EXPECT_EQ(outcome.fetches, 37);
    ASSERT_EQ(sleeps.size(), 36u);
    EXPECT_EQ(sleeps[34], 100ms);
    EXPECT_EQ(sleeps[35], 15ms); // the schedule starts again for generation 2
    // Generation 1 was applied once, generation 2 once for its gap and once when it closed.
    EXPECT_EQ(appliedGenerations, (std::vector<std::int64_t>{1, 2, 2}));
    EXPECT_EQ(updates.covered(), 2);

    // One posted while a pass runs is fetched without a sleep.
    sleeps.clear();
    fetched = {Gap{12}, Gap{}};
    updates.post({});
    afterFetch = [this, first = fetchCount + 1](std::int64_t fetch) {
        if (fetch == first) updates.post({});
    };
    const auto second = run();
    EXPECT_TRUE(second.isComplete());
    EXPECT_EQ(second.generation, 4);
    EXPECT_TRUE(sleeps.empty());
}

TEST_F(RefreshFixture, ARecordingStoppingBeforeTheApplyEndsTheRunWithoutApplying) {
    fetched = {Gap{11}, Gap{12}};
    updates.post({});
    afterFetch = [this](std::int64_t fetch) {
        if (fetch == 2) live = false;
    };
    const auto outcome = run();
    EXPECT_TRUE(outcome.interrupted);
    EXPECT_EQ(outcome.applied, 1);
    EXPECT_EQ(outcome.fetches, 2);
    EXPECT_EQ(outcome.missing, Gap{11}); // still the previous pass's
    EXPECT_EQ(appliedGenerations.size(), 1u);
}

} // namespace
} // namespace vorn
