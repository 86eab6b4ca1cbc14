#include "VornAutomation/FileLock.hpp"

#include "Support/VornErrorExpectations.hpp"

#include "Platform/Concurrency/BlockingWait.hpp"
#include "Platform/Concurrency/ConcurrencyTestSupport.hpp"
#include "Platform/Concurrency/Sleep.hpp"
#include "Platform/Concurrency/WorkPool.hpp"
#include "Platform/TemporaryFolder.hpp"

#include <gtest/gtest.h>

#include <asio/co_spawn.hpp>
#include <asio/io_context.hpp>
#include <asio/steady_timer.hpp>
#include <asio/use_future.hpp>

#include <atomic>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace vorn {
namespace {

using namespace std::chrono_literals;
using platform::TemporaryFolder;

// Another holder of the lock file: its own open file description, so it excludes our lock just
// as another process would.
class OtherHolder {
public:
    OtherHolder(const std::filesystem::path& lockFile, bool exclusive)
        : m_descriptor(::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600)) {
        EXPECT_GE(m_descriptor, 0);
        EXPECT_EQ(::flock(m_descriptor, exclusive ? LOCK_EX : LOCK_SH), 0);
    }
    ~OtherHolder() { release(); }

    void release() {
        if (m_descriptor >= 0) ::close(m_descriptor);
        m_descriptor = -1;
    }

private:
    int m_descriptor;
};

// Runs the lock on a pool of its own: the waits are real, none is timed.
template <class T>
T run(asio::awaitable<T> work) {
    platform::WorkPool pool(1);
    return platform::blockingWait(pool.executor(), std::move(work));
}

TEST(FileLockTest, NamesTheSiblingLockFileAndKeepsTheIntervalsInOrder) {
    const FileLock lock("/support/agent-audit.jsonl", 5s);
    EXPECT_EQ(lock.url(), "/support/agent-audit.jsonl.lock");
    EXPECT_EQ(lock.pollInterval(), 2ms);
    EXPECT_EQ(lock.maxPollInterval(), 20ms);
    const FileLock slow("/support/x", 5s, 50ms);
    EXPECT_EQ(slow.maxPollInterval(), 50ms);
}

TEST(FileLockTest, SharedHoldersShareAndExclusiveOnesExcludeEveryone) {
    struct Case {
        bool otherExclusive;
        bool exclusive;
        bool waits;
    };
    const Case cases[] = {
        {false, false, false}, {false, true, true}, {true, false, true}, {true, true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.otherExclusive << c.exclusive);
        TemporaryFolder temporary;
        const auto file = temporary.path() / "agent-audit.jsonl";
        const FileLock lock(file, 0s);
        const OtherHolder other(lock.url(), c.otherExclusive);
        if (c.waits) {
            test::expectVornError([&] { run(lock.withLock(c.exclusive, [] { return 1; })); },
                                  VornError::Code::ioError,
                                  "agent-audit.jsonl.lock stayed locked by another writer for 0.0 "
                                  "seconds; try again");
        } else {
            EXPECT_EQ(run(lock.withLock(c.exclusive, [] { return 7; })), 7);
        }
    }
}

TEST(FileLockTest, TimesOutNamingTheConfiguredTime) {
    TemporaryFolder temporary;
    const FileLock lock(temporary.path() / "agent-audit.jsonl", 30ms);
    const OtherHolder other(lock.url(), true);
    bool ran = false;
    test::expectVornError([&] { run(lock.withLock(true, [&] { ran = true; })); },
                          VornError::Code::ioError,
                          "agent-audit.jsonl.lock stayed locked by another writer for 0.03 "
                          "seconds; try again");
    EXPECT_FALSE(ran);
}

TEST(FileLockTest, WaitsForTheHolderAndThenRunsTheBody) {
    TemporaryFolder temporary;
    const FileLock lock(temporary.path() / "log", 60s);
    OtherHolder other(lock.url(), true);
    asio::io_context io;
    asio::steady_timer release(io, 20ms);
    release.async_wait([&](std::error_code) { other.release(); });
    auto result = asio::co_spawn(io, lock.withLock(true, [] { return 42; }), asio::use_future);
    io.run();
    EXPECT_EQ(result.get(), 42);
}

TEST(FileLockTest, ReleasesTheLockWhenTheBodyThrowsAndPassesItsErrorOn) {
    TemporaryFolder temporary;
    const FileLock lock(temporary.path() / "log", 0s);
    test::expectVornError(
        [&] { run(lock.withLock(true, []() -> int { throw VornError::unsupported("body"); })); },
        VornError::Code::unsupported, "body");
    EXPECT_EQ(run(lock.withLock(true, [] { return 1; })), 1);
}

TEST(FileLockTest, TwoHoldersInOneProcessTakeTurns) {
    TemporaryFolder temporary;
    const FileLock lock(temporary.path() / "log", 60s);
    platform::WorkPool pool(4);
    std::atomic<int> inside = 0;
    std::atomic<int> overlaps = 0;
    std::vector<std::future<void>> runs;
    for (int i = 0; i < 8; ++i)
        runs.push_back(asio::co_spawn(pool.executor(),
                                      lock.withLock(true,
                                                    [&] {
                                                        if (++inside > 1) ++overlaps;
                                                        std::this_thread::sleep_for(1ms);
                                                        --inside;
                                                    }),
                                      asio::use_future));
    for (auto& run : runs) run.get();
    EXPECT_EQ(overlaps, 0);
}

TEST(FileLockTest, CancellingTheWaitFailsItWithoutTakingTheLock) {
    TemporaryFolder temporary;
    const FileLock lock(temporary.path() / "agent-audit.jsonl", 60s);
    const OtherHolder other(lock.url(), true);
    platform::WorkPool pool(2);
    bool ran = false;
    platform::testing::CancellableRun<void> waiting(pool.executor(),
                                                    lock.withLock(true, [&] { ran = true; }));
    std::this_thread::sleep_for(10ms); // let it wait; cancelling earlier is just as valid
    waiting.cancel();
    test::expectVornError([&] { waiting.get(); }, VornError::Code::ioError,
                          "Cancelled while waiting for agent-audit.jsonl.lock");
    EXPECT_FALSE(ran);
}

} // namespace
} // namespace vorn
