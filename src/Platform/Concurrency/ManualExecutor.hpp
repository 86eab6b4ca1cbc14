#pragma once

#include "Platform/Concurrency/Detail/Outcome.hpp"
#include "Platform/Concurrency/MainExecutor.hpp"

#include <asio/awaitable.hpp>
#include <asio/co_spawn.hpp>
#include <asio/executor_work_guard.hpp>
#include <asio/io_context.hpp>

#include <chrono>
#include <cstddef>
#include <exception>
#include <memory>
#include <utility>

namespace vorn::platform {

// A main executor for tests: posted work waits until the test runs it, on the test's thread.
class ManualExecutor final : public MainExecutor {
public:
    ManualExecutor();
    ~ManualExecutor() override;

    void post(std::function<void()> work) override;
    // Timers of main-thread coroutines are served here too, so they fire only while the test
    // runs the executor.
    asio::execution_context& context() override;

    // Runs everything ready now, including work posted meanwhile; never waits. How many ran.
    std::size_t runPending();
    // Waits for one piece of work and runs it; false when none came within `waitAtMost`.
    bool runOne(std::chrono::steady_clock::duration waitAtMost);

    // Spawns `work` on this executor and runs the executor on the calling thread until the work
    // has ended: its value, or its error rethrown.
    template <class T>
    T run(asio::awaitable<T> work) {
        auto outcome = std::make_shared<detail::Outcome<T>>();
        bool ended = false;
        asio::co_spawn(executor(), detail::awaitInto(std::move(work), outcome),
                       [&ended](const std::exception_ptr&) { ended = true; });
        while (!ended) m_io.run_one();
        return outcome->take();
    }

private:
    asio::io_context m_io;
    asio::executor_work_guard<asio::io_context::executor_type> m_keepWaiting;
};

} // namespace vorn::platform
