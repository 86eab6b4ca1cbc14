#pragma once

#include "Platform/Concurrency/CancellationError.hpp"
#include "Platform/Concurrency/Detail/Outcome.hpp"
#include "Platform/Concurrency/Detail/PostedCompletion.hpp"
#include "Platform/Concurrency/Strand.hpp"

#include <asio/any_io_executor.hpp>
#include <asio/associated_cancellation_slot.hpp>
#include <asio/async_result.hpp>
#include <asio/awaitable.hpp>
#include <asio/bind_cancellation_slot.hpp>
#include <asio/cancellation_signal.hpp>
#include <asio/co_spawn.hpp>
#include <asio/steady_timer.hpp>
#include <asio/this_coro.hpp>
#include <asio/use_awaitable.hpp>

#include <chrono>
#include <exception>
#include <memory>
#include <stdexcept>
#include <string>
#include <system_error>
#include <utility>

namespace vorn::platform {

// Thrown by withTimeout when the deadline passes before the body ends. The message is the
// caller's own, written for people; each module maps this to its own error where it calls
// withTimeout, since this layer knows nothing of the modules' errors.
class TimeoutError : public std::runtime_error {
public:
    explicit TimeoutError(const std::string& message) : std::runtime_error(message) {}
};

namespace detail {

// One race between a body and a timer. Everything after begin() happens on m_strand, which also
// runs the body, so the race is decided in one place and cancelling the body is safe.
template <class T>
class TimeoutRace : public std::enable_shared_from_this<TimeoutRace<T>> {
public:
    TimeoutRace(const asio::any_io_executor& executor, std::string message)
        : m_strand(makeStrand(executor)), m_timer(m_strand), m_message(std::move(message)) {}

    // On the caller's thread, before any other thread knows the race.
    template <class Handler>
    void begin(Handler handler, std::chrono::steady_clock::duration limit,
               asio::awaitable<T> body) {
        auto slot = asio::get_associated_cancellation_slot(handler);
        m_completion = PostedCompletion(std::move(handler));
        if (slot.is_connected())
            slot.template emplace<CancelFromOutside>(CancelFromOutside{this->weak_from_this()});
        asio::post(m_strand,
                   [self = this->shared_from_this(), limit, body = std::move(body)]() mutable {
                       self->start(limit, std::move(body));
                   });
    }

    // Once the waiter has resumed.
    T take() { return m_outcome.take(); }

private:
    struct CancelFromOutside {
        void operator()(asio::cancellation_type type) const {
            auto race = weakRace.lock();
            if (!race) return;
            asio::post(race->m_strand, [race, type] { race->cancelFromOutside(type); });
        }

        std::weak_ptr<TimeoutRace> weakRace;
    };

    void start(std::chrono::steady_clock::duration limit, asio::awaitable<T> body) {
        if (m_outcome.isSet()) return finishIfDone(); // cancelled before it began
        auto self = this->shared_from_this();
        m_timerRunning = true;
        m_timer.expires_after(limit);
        m_timer.async_wait([self](const std::error_code& error) { self->timerEnded(error); });
        m_bodyRunning = true;
        asio::co_spawn(
            m_strand, awaitInto(std::move(body), std::shared_ptr<Outcome<T>>(self, &m_bodyOutcome)),
            asio::bind_cancellation_slot(m_bodySignal.slot(),
                                         [self](const std::exception_ptr&) { self->bodyEnded(); }));
    }

    void timerEnded(const std::error_code& error) {
        m_timerRunning = false;
        // A cancelled wait means the body or the caller settled the race first; a timer that
        // fired after that settlement changes nothing either.
        if (!error && !m_outcome.isSet()) {
            m_outcome.setError(std::make_exception_ptr(TimeoutError(m_message)));
            if (m_bodyRunning) m_bodySignal.emit(asio::cancellation_type::terminal);
        }
        finishIfDone();
    }

    void bodyEnded() {
        m_bodyRunning = false;
        if (!m_outcome.isSet()) {
            m_outcome = std::move(m_bodyOutcome);
            m_timer.cancel();
        }
        finishIfDone();
    }

    void cancelFromOutside(asio::cancellation_type type) {
        if (m_outcome.isSet()) return;
        m_outcome.setError(std::make_exception_ptr(CancellationError()));
        if (m_bodyRunning) m_bodySignal.emit(type);
        m_timer.cancel();
        finishIfDone();
    }

    // The waiter resumes once, after both the body and the timer have ended: the body never
    // outlives the call that started it.
    void finishIfDone() {
        if (m_bodyRunning || m_timerRunning || !m_completion) return;
        m_completion.complete(nullptr);
    }

    Strand m_strand;
    asio::steady_timer m_timer;
    const std::string m_message;
    asio::cancellation_signal m_bodySignal;
    Outcome<T> m_bodyOutcome;
    Outcome<T> m_outcome; // set once: by whichever of body, timer and caller came first
    bool m_bodyRunning = false;
    bool m_timerRunning = false;
    PostedCompletion m_completion;
};

} // namespace detail

// Runs `body` against a deadline `limit` from now on the monotonic clock. Returns the body's value
// or throws its error unchanged when it ends first; when the deadline passes first, cancels the
// body and throws TimeoutError(timeoutMessage). Cancelling the caller cancels the body and
// throws CancellationError. Either way it returns only after the body has ended, so the body
// must end promptly once cancelled. The body runs on a strand over the caller's executor; the
// caller resumes on its own executor, exactly once.
template <class T>
asio::awaitable<T> withTimeout(std::chrono::steady_clock::duration limit,
                               std::string timeoutMessage, asio::awaitable<T> body) {
    checkCancellation(co_await asio::this_coro::cancellation_state);
    auto race = std::make_shared<detail::TimeoutRace<T>>(co_await asio::this_coro::executor,
                                                         std::move(timeoutMessage));
    co_await asio::async_initiate<const asio::use_awaitable_t<>&, void(std::exception_ptr)>(
        [&race, &body, limit](auto handler) {
            race->begin(std::move(handler), limit, std::move(body));
        },
        asio::use_awaitable);
    co_return race->take();
}

} // namespace vorn::platform
