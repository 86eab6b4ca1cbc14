#include "VornRecord/LiveFinderWindowWatcher.hpp"

#include "Platform/Concurrency/Continuation.hpp"
#include "Platform/Concurrency/WorkPool.hpp"

#include <gtest/gtest.h>

#include <condition_variable>
#include <map>
#include <mutex>

#include <unistd.h>

namespace vorn {
namespace {

using namespace std::chrono_literals;

// The on-screen windows that a test sets.
class FakeWindowList final : public WindowServerSnapshotProviding {
public:
    void set(std::vector<WindowServerWindow> windows) {
        std::lock_guard lock(m_mutex);
        m_windows = std::move(windows);
    }
    std::optional<WindowServerSnapshot> snapshot(std::uint32_t) override {
        std::lock_guard lock(m_mutex);
        return WindowServerSnapshot(m_windows, std::nullopt);
    }

private:
    std::mutex m_mutex;
    std::vector<WindowServerWindow> m_windows;
};

// Sleeps end only when the test ticks (or the watcher cancels them); the test can wait until the
// poller has gone back to sleep, so every poll happens at a known point.
struct Ticker {
    std::mutex mutex;
    std::condition_variable changed;
    int sleeps = 0;
    int ticks = 0;
    std::map<int, platform::Continuation<void>> asleep; // by the tick that ends them
    std::vector<FinderWindowSnapshot> delivered;

    asio::awaitable<void> sleep() {
        auto start = [this](const platform::Continuation<void>& wake) {
            std::lock_guard lock(mutex);
            const int mine = ++sleeps;
            if (ticks >= mine)
                wake.resume();
            else
                asleep.emplace(mine, wake);
            changed.notify_all();
        };
        co_await platform::withContinuation<void>(std::move(start));
    }
    void tick() {
        std::lock_guard lock(mutex);
        ++ticks;
        if (const auto woken = asleep.find(ticks); woken != asleep.end()) {
            woken->second.resume();
            asleep.erase(woken);
        }
    }
    // Guards against a hang only; the poller normally gets there at once.
    void waitForSleeps(int count) {
        std::unique_lock lock(mutex);
        ASSERT_TRUE(changed.wait_for(lock, 10s, [&] { return sleeps >= count; }));
    }
    void deliver(const FinderWindowSnapshot& snapshot) {
        std::lock_guard lock(mutex);
        delivered.push_back(snapshot);
    }
    std::vector<FinderWindowSnapshot> deliveries() {
        std::lock_guard lock(mutex);
        return delivered;
    }
};

WindowServerWindow entry(std::uint32_t id, std::int32_t pid, std::int64_t layer,
                         std::optional<std::string> owner = "Files") {
    return WindowServerWindow(id, pid, std::move(owner), layer, {}, 1, true);
}

struct WatcherFixture : ::testing::Test {
    platform::WorkPool pool{2};
    std::shared_ptr<FakeWindowList> list = std::make_shared<FakeWindowList>();
    std::shared_ptr<Ticker> ticker = std::make_shared<Ticker>();
    std::shared_ptr<LiveFinderWindowWatcher> watcher;
    std::shared_ptr<int> pathReads = std::make_shared<int>(0);

    WatcherFixture() {
        auto reads = pathReads;
        auto t = ticker;
        watcher = std::make_shared<LiveFinderWindowWatcher>(LiveFinderWindowWatcher::Dependencies{
            list,
            [reads](std::int32_t pid) -> std::optional<std::string> {
                ++*reads; // only ever called from the poller's strand
                if (pid == 10) return "/usr/bin/nautilus";
                if (pid == 11) return "/opt/copy/nautilus";
                return std::nullopt;
            },
            nullptr, pool.executor(),
            [t](std::chrono::steady_clock::duration) { return t->sleep(); }});
    }
    // The pool's join returns only once the cancelled poller has ended.
    ~WatcherFixture() override {
        watcher->stop();
        pool.join();
    }

    void start() {
        auto t = ticker;
        watcher->start([t](const FinderWindowSnapshot& s) { t->deliver(s); });
    }
};

TEST_F(WatcherFixture, DeliversOnlyChangesAfterTheBaseline) {
    list->set({entry(1, 10, -2147483603)});
    start();
    EXPECT_TRUE(watcher->isRunning());
    ticker->waitForSleeps(1);
    ticker->tick();
    ticker->waitForSleeps(2);
    EXPECT_TRUE(ticker->deliveries().empty()); // the same windows as the baseline

    list->set({entry(1, 10, -2147483603), entry(2, 10, 0), entry(3, 20, 0)});
    ticker->tick();
    ticker->waitForSleeps(3);
    const auto delivered = ticker->deliveries();
    ASSERT_EQ(delivered.size(), 1u);
    EXPECT_EQ(delivered[0],
              FinderWindowSnapshot({10}, {1, 2}, {1}, std::set<std::int32_t>{10, 20}));
}

TEST_F(WatcherFixture, ARestartReplacesThePollerAndStopEndsIt) {
    start();
    ticker->waitForSleeps(1);
    start(); // the first poller ends; the second takes its own baseline
    ticker->waitForSleeps(2);
    watcher->stop();
    EXPECT_FALSE(watcher->isRunning());
    start();
    EXPECT_TRUE(watcher->isRunning());
}

TEST(LiveFinderWindowWatcherTest, CondensesAWindowList) {
    const std::vector<WindowServerWindow> windows = {
        entry(1, 10, -1),
        entry(2, 10, 0),
        entry(3, 0, 25, "Window Server"),
        entry(4, 30, 0, std::nullopt),
        entry(5, -1, 0),
        entry(6, 11, -1),
    };
    const auto snapshot =
        LiveFinderWindowWatcher::snapshot(windows, [](std::int32_t pid) { return pid == 10; });
    EXPECT_EQ(snapshot.processIDs, std::set<std::int32_t>{10});
    EXPECT_EQ(snapshot.windowIDs, (std::set<std::uint32_t>{1, 2}));
    EXPECT_EQ(snapshot.desktopWindowIDs, std::set<std::uint32_t>{1});
    EXPECT_EQ(snapshot.ownerProcessIDs, (std::set<std::int32_t>{10, 11, 30}));
    EXPECT_EQ(LiveFinderWindowWatcher::snapshot({}, [](std::int32_t) { return true; }),
              FinderWindowSnapshot());
    EXPECT_EQ(FinderWindowSnapshot({1}, {}, {}).ownerProcessIDs, std::set<std::int32_t>{1});
}

TEST(LiveFinderWindowWatcherTest, KnowsTheDesktopFileManagersByTheirExactPath) {
    EXPECT_TRUE(LiveFinderWindowWatcher::isDesktopFileManager("/usr/bin/pcmanfm"));
    EXPECT_FALSE(LiveFinderWindowWatcher::isDesktopFileManager("/opt/copy/pcmanfm"));
    EXPECT_TRUE(LiveFinderWindowWatcher::executablePath(::getpid()).has_value());
    EXPECT_FALSE(LiveFinderWindowWatcher::executablePath(-5).has_value());
}

} // namespace
} // namespace vorn
