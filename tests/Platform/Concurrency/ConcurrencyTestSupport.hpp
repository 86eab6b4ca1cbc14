#pragma once

#include "Platform/Concurrency/Detail/Outcome.hpp"
#include "Platform/Concurrency/Strand.hpp"

#include <asio/bind_cancellation_slot.hpp>
#include <asio/cancellation_signal.hpp>
#include <asio/co_spawn.hpp>
#include <asio/post.hpp>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <memory>

namespace vorn::platform::testing {

using namespace std::chrono_literals;

// A limit that only proves progress: reaching it means the code under test hangs.
inline constexpr auto progressDeadline = 60s;

// Waits for a future; a hang becomes an abort with a message rather than a stuck test run (the
// work still refers to the test's objects, so the test cannot simply go on).
template <class T>
T waitOrAbort(std::future<T>& future) {
    if (future.wait_for(progressDeadline) != std::future_status::ready) {
        std::fputs("no progress within the deadline\n", stderr);
        std::abort();
    }
    return future.get();
}

// Runs a coroutine on a strand of `executor` with a cancellation signal that the test fires
// from outside, the way a caller would cancel it: on the coroutine's own strand.
template <class T>
class CancellableRun {
public:
    CancellableRun(const asio::any_io_executor& executor, asio::awaitable<T> work)
        : m_state(std::make_shared<State>(makeStrand(executor))),
          m_ended(m_state->ended.get_future()) {
        asio::co_spawn(m_state->strand,
                       detail::awaitInto(std::move(work), std::shared_ptr<detail::Outcome<T>>(
                                                              m_state, &m_state->outcome)),
                       asio::bind_cancellation_slot(m_state->signal.slot(),
                                                    [state = m_state](const std::exception_ptr&) {
                                                        state->ended.set_value();
                                                    }));
    }
    CancellableRun(const CancellableRun&) = delete;
    CancellableRun& operator=(const CancellableRun&) = delete;
    ~CancellableRun() {
        if (m_ended.valid()) waitOrAbort(m_ended);
    }

    void cancel() {
        asio::post(m_state->strand,
                   [state = m_state] { state->signal.emit(asio::cancellation_type::terminal); });
    }

    T get() {
        waitOrAbort(m_ended);
        return m_state->outcome.take();
    }

private:
    struct State {
        explicit State(Strand s) : strand(std::move(s)) {}
        Strand strand;
        asio::cancellation_signal signal;
        detail::Outcome<T> outcome;
        std::promise<void> ended;
    };

    std::shared_ptr<State> m_state;
    std::future<void> m_ended;
};

} // namespace vorn::platform::testing
