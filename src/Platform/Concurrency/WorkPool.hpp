#pragma once

#include <asio/any_io_executor.hpp>

#include <cstddef>
#include <memory>

namespace asio {
class thread_pool;
}

namespace vorn::platform {

// The threads that run work: coroutines, actors' strands, blocking library calls. One shared
// instance serves the process; tests make their own so that they can join them.
class WorkPool {
public:
    explicit WorkPool(std::size_t threadCount = defaultThreadCount());
    // Stops the pool: work not yet started is dropped, running work is waited for.
    ~WorkPool();

    WorkPool(const WorkPool&) = delete;
    WorkPool& operator=(const WorkPool&) = delete;

    // The process-wide pool, created on first use from any thread. It lives until static
    // destruction, so work should be finished before the process exits.
    static WorkPool& shared();
    // One thread per core, at least one.
    static std::size_t defaultThreadCount();

    asio::any_io_executor executor() const;
    std::size_t threadCount() const { return m_threadCount; }

    // Waits until no work is left; the pool's threads then end and it runs nothing more.
    void join();

private:
    std::size_t m_threadCount;
    std::unique_ptr<asio::thread_pool> m_pool;
};

} // namespace vorn::platform
