#include "Platform/Concurrency/ConcurrentLoop.hpp"

#include "Platform/Concurrency/WorkPool.hpp"

#include <asio/post.hpp>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>

namespace vorn::platform {

namespace {

// Shared with the pool's helpers, which may start long after the loop has returned: a late
// helper finds no index left and leaves without touching the body.
struct Loop {
    Loop(std::size_t count, const std::function<void(std::size_t)>& b)
        : iterations(count), body(&b) {}

    // Claims and runs iterations until none is left. The caller only waits for iterations that
    // were claimed, so a helper the pool has not started yet holds nobody up.
    void run() {
        for (;;) {
            const std::size_t index = next.fetch_add(1, std::memory_order_relaxed);
            if (index >= iterations) return;
            if (!failed.load(std::memory_order_relaxed)) {
                try {
                    (*body)(index);
                } catch (...) {
                    const std::lock_guard lock(mutex);
                    if (!firstError) firstError = std::current_exception();
                    failed = true;
                }
            }
            // A skipped iteration counts as finished too, so the caller's count always ends.
            if (finished.fetch_add(1, std::memory_order_acq_rel) + 1 == iterations) {
                const std::lock_guard lock(mutex);
                allFinished.notify_all();
            }
        }
    }

    void waitForAll() {
        std::unique_lock lock(mutex);
        allFinished.wait(lock, [this] { return finished.load() == iterations; });
    }

    const std::size_t iterations;
    const std::function<void(std::size_t)>* body; // valid while the caller waits
    std::atomic<std::size_t> next = 0;
    std::atomic<std::size_t> finished = 0;
    std::atomic<bool> failed = false;
    std::mutex mutex;
    std::condition_variable allFinished;
    std::exception_ptr firstError; // guarded by mutex
};

} // namespace

void concurrentPerform(std::size_t iterations, const std::function<void(std::size_t)>& body,
                       unsigned maxThreads) {
    concurrentPerform(WorkPool::shared(), iterations, body, maxThreads);
}

void concurrentPerform(WorkPool& pool, std::size_t iterations,
                       const std::function<void(std::size_t)>& body, unsigned maxThreads) {
    if (iterations == 0) return;
    const std::size_t threads =
        maxThreads == 0 ? pool.threadCount() : std::max<std::size_t>(maxThreads, 1);
    const std::size_t helpers = std::min(iterations, threads) - 1;
    auto loop = std::make_shared<Loop>(iterations, body);
    for (std::size_t i = 0; i < helpers; ++i) asio::post(pool.executor(), [loop] { loop->run(); });
    loop->run();
    loop->waitForAll();
    const std::lock_guard lock(loop->mutex);
    if (loop->firstError) std::rethrow_exception(loop->firstError);
}

} // namespace vorn::platform
