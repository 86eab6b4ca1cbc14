#pragma once

#include <asio/execution/blocking.hpp>
#include <asio/execution/context.hpp>
#include <asio/execution_context.hpp>

#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

namespace vorn::platform {

// The main (UI) thread as a place to run work. The app binds it to its event loop; tests use
// ManualExecutor. executor() makes it an Asio executor, so coroutines can be spawned on it,
// hop to it with runOn, and resume on it after waiting elsewhere.
class MainExecutor {
public:
    class Executor;

    virtual ~MainExecutor() = default;

    // Queues `work` to run on the main thread, in posting order, never inline. Any thread.
    virtual void post(std::function<void()> work) = 0;
    // Hosts the Asio services (timers) of coroutines that run on the main thread. It need not
    // run on the main thread: completions still come back through post().
    virtual asio::execution_context& context() = 0;

    Executor executor();
};

// An Asio executor over a MainExecutor, which must outlive it and all work given to it.
class MainExecutor::Executor {
public:
    explicit Executor(MainExecutor& main) noexcept : m_main(&main) {}

    asio::execution_context& query(asio::execution::context_t) const noexcept {
        return m_main->context();
    }
    static constexpr asio::execution::blocking_t query(asio::execution::blocking_t) noexcept {
        return asio::execution::blocking.never;
    }
    Executor require(asio::execution::blocking_t::never_t) const noexcept { return *this; }

    template <class Function>
    void execute(Function&& function) const {
        // Asio hands over move-only functions; std::function wants copies, so share one.
        auto shared = std::make_shared<std::decay_t<Function>>(std::forward<Function>(function));
        m_main->post([shared] { std::move (*shared)(); });
    }

    bool operator==(const Executor& other) const noexcept { return m_main == other.m_main; }

private:
    MainExecutor* m_main;
};

inline MainExecutor::Executor MainExecutor::executor() { return Executor(*this); }

} // namespace vorn::platform
