#pragma once

#include "Platform/Concurrency/CancellationError.hpp"
#include "Platform/Concurrency/Detail/Outcome.hpp"
#include "Platform/Concurrency/Detail/PostedCompletion.hpp"

#include <asio/any_io_executor.hpp>
#include <asio/associated_cancellation_slot.hpp>
#include <asio/async_result.hpp>
#include <asio/awaitable.hpp>
#include <asio/bind_cancellation_slot.hpp>
#include <asio/cancellation_signal.hpp>
#include <asio/co_spawn.hpp>
#include <asio/strand.hpp>
#include <asio/this_coro.hpp>
#include <asio/use_awaitable.hpp>

#include <exception>
#include <memory>
#include <utility>

namespace vorn::platform {

// An actor's executor: work on it runs one piece at a time, on whatever thread the underlying
// executor offers.
using Strand = asio::strand<asio::any_io_executor>;

inline Strand makeStrand(const asio::any_io_executor& executor) {
    return asio::make_strand(executor);
}

namespace detail {

template <class T>
struct Hop {
    explicit Hop(asio::any_io_executor e) : executor(std::move(e)) {}

    asio::any_io_executor executor;
    Outcome<T> outcome;               // written by the body's coroutine before it ends
    asio::cancellation_signal signal; // on executor only
    bool ended = false;               // on executor only
    PostedCompletion completion;
};

// Sits in the caller's cancellation slot; moves the request over to the body's executor, the only
// place where the body's cancellation state may be touched.
template <class T>
struct ForwardCancellation {
    void operator()(asio::cancellation_type type) const {
        auto hop = weakHop.lock();
        if (!hop) return;
        asio::post(hop->executor, [hop, type] {
            if (!hop->ended) hop->signal.emit(type);
        });
    }

    std::weak_ptr<Hop<T>> weakHop;
};

} // namespace detail

// Runs `body` on `executor` and resumes the caller on its own executor with the body's value or
// error: the way into an actor's strand or onto the main executor. The executor must run one
// thing at a time (a strand, the main executor) because cancelling the caller cancels the body
// from there.
template <class T>
asio::awaitable<T> runOn(asio::any_io_executor executor, asio::awaitable<T> body) {
    checkCancellation(co_await asio::this_coro::cancellation_state);
    auto hop = std::make_shared<detail::Hop<T>>(std::move(executor));
    co_await asio::async_initiate<const asio::use_awaitable_t<>&, void(std::exception_ptr)>(
        [&hop, &body](auto handler) {
            auto slot = asio::get_associated_cancellation_slot(handler);
            hop->completion = detail::PostedCompletion(std::move(handler));
            if (slot.is_connected())
                slot.template emplace<detail::ForwardCancellation<T>>(
                    detail::ForwardCancellation<T>{hop});
            asio::co_spawn(
                hop->executor,
                detail::awaitInto(std::move(body),
                                  std::shared_ptr<detail::Outcome<T>>(hop, &hop->outcome)),
                asio::bind_cancellation_slot(hop->signal.slot(), [hop](const std::exception_ptr&) {
                    hop->ended = true;
                    hop->completion.complete(nullptr);
                }));
        },
        asio::use_awaitable);
    co_return hop->outcome.take();
}

} // namespace vorn::platform
