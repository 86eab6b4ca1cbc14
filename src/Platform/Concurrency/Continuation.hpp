#pragma once

#include "Platform/Concurrency/CancellationError.hpp"
#include "Platform/Concurrency/Detail/Outcome.hpp"
#include "Platform/Concurrency/Detail/PostedCompletion.hpp"

#include <asio/associated_cancellation_slot.hpp>
#include <asio/async_result.hpp>
#include <asio/awaitable.hpp>
#include <asio/this_coro.hpp>
#include <asio/use_awaitable.hpp>

#include <concepts>
#include <exception>
#include <memory>
#include <mutex>
#include <stop_token>
#include <type_traits>
#include <utility>

namespace vorn::platform {

namespace detail {

template <class T>
struct ContinuationState {
    // Ends the wait with whatever `set` stores, unless it has ended already. The waiter is
    // resumed outside the lock, on its own executor.
    template <class Set>
    bool finish(Set&& set) {
        PostedCompletion waiter;
        {
            std::lock_guard lock(mutex);
            if (finished) return false;
            finished = true;
            set(outcome);
            waiter = std::move(completion);
        }
        waiter.complete(nullptr);
        return true;
    }

    bool finishWithCancellation() {
        return finish(
            [](Outcome<T>& o) { o.setError(std::make_exception_ptr(CancellationError())); });
    }

    std::mutex mutex;
    bool finished = false;       // guarded by mutex
    Outcome<T> outcome;          // written under mutex, read by the waiter once resumed
    PostedCompletion completion; // set before any completer exists, then guarded by mutex
    std::stop_source stopSource;
};

// Shared by every copy of one Continuation; its end is the end of the last copy.
template <class T>
struct ContinuationOwner {
    explicit ContinuationOwner(std::shared_ptr<ContinuationState<T>> s) : state(std::move(s)) {}
    ContinuationOwner(const ContinuationOwner&) = delete;
    ContinuationOwner& operator=(const ContinuationOwner&) = delete;
    // Nobody can complete the wait any more: end it rather than leave the waiter hanging.
    ~ContinuationOwner() { state->finishWithCancellation(); }

    std::shared_ptr<ContinuationState<T>> state;
};

// Sits in the waiter's cancellation slot.
template <class T>
struct CancelContinuation {
    void operator()(asio::cancellation_type) const {
        if (auto state = weakState.lock())
            if (state->finishWithCancellation()) state->stopSource.request_stop();
    }

    std::weak_ptr<ContinuationState<T>> weakState;
};

} // namespace detail

// The completing side of withContinuation: hand it to a thread or a C callback. Copyable; every
// copy completes the same wait, from any thread. The first completion wins and later ones
// return false. When the last copy goes away unfinished, the waiter gets CancellationError.
// Completing (or dropping the last copy) posts to the waiter's executor, whose execution context
// must therefore outlive that call.
template <class T>
class Continuation {
public:
    explicit Continuation(std::shared_ptr<detail::ContinuationState<T>> state)
        : m_owner(std::make_shared<detail::ContinuationOwner<T>>(std::move(state))) {}

    template <class U = T>
    requires(!std::is_void_v<U>) bool resume(U value) const {
        return state().finish([&](detail::Outcome<T>& o) { o.setValue(std::move(value)); });
    }

    template <class U = T>
    requires std::is_void_v<U>
    bool resume() const {
        return state().finish([](detail::Outcome<T>& o) { o.setValue(); });
    }

    bool fail(std::exception_ptr error) const {
        return state().finish([&](detail::Outcome<T>& o) { o.setError(std::move(error)); });
    }

    template <class Error>
    requires std::derived_from<Error, std::exception>
    bool fail(Error error) const { return fail(std::make_exception_ptr(std::move(error))); }

    // Stop is requested when the waiting coroutine is cancelled; the wait has then already ended
    // with CancellationError, and the work behind it should stop too.
    std::stop_token stopToken() const { return state().stopSource.get_token(); }

private:
    detail::ContinuationState<T>& state() const { return *m_owner->state; }

    std::shared_ptr<detail::ContinuationOwner<T>> m_owner;
};

// Suspends until the Continuation given to `start` is completed, then returns its value or throws
// its error. `start(Continuation<T>)` runs once the coroutine is suspended; an exception from it
// ends the wait with that exception. Cancelling the coroutine ends the wait at once with
// CancellationError and requests stop on the continuation's stop token. The caller resumes on
// its own executor whichever thread completes.
//
// g++ 12 destroys a lambda (or any aggregate) temporary wrongly when it has members with
// destructors and sits inside a co_await expression. Name such a start function first:
//     auto start = [name](Continuation<int> c) { ... };
//     co_await withContinuation<int>(std::move(start));
template <class T, class Start>
asio::awaitable<T> withContinuation(Start start) {
    checkCancellation(co_await asio::this_coro::cancellation_state);
    auto state = std::make_shared<detail::ContinuationState<T>>();
    co_await asio::async_initiate<const asio::use_awaitable_t<>&, void(std::exception_ptr)>(
        [&state, &start](auto handler) {
            // Once `start` completes the continuation the waiter may resume on another thread and
            // free its frame, which holds this lambda and `start`: work on copies from here on.
            auto startHere = std::move(start);
            auto stateHere = state;
            auto slot = asio::get_associated_cancellation_slot(handler);
            stateHere->completion = detail::PostedCompletion(std::move(handler));
            if (slot.is_connected())
                slot.template emplace<detail::CancelContinuation<T>>(
                    detail::CancelContinuation<T>{stateHere});
            Continuation<T> continuation(std::move(stateHere));
            try {
                startHere(continuation);
            } catch (...) {
                continuation.fail(std::current_exception());
            }
        },
        asio::use_awaitable);
    co_return state->outcome.take();
}

} // namespace vorn::platform
