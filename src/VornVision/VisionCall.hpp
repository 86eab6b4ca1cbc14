#pragma once

#include "Platform/Concurrency/CancellationError.hpp"
#include "Platform/Concurrency/Continuation.hpp"
#include "Platform/Concurrency/Strand.hpp"
#include "Platform/Concurrency/WorkPool.hpp"
#include "VornCore/VornError.hpp"

#include <asio/awaitable.hpp>
#include <asio/post.hpp>
#include <asio/steady_timer.hpp>
#include <asio/this_coro.hpp>

#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <utility>

namespace vorn::VisionCall {

using Duration = std::chrono::steady_clock::duration;

// How long one recognition, barcode or mask request may take unless its owner says otherwise.
inline constexpr Duration defaultTimeout = std::chrono::seconds(60);

// A duration as a decimal number of seconds and the word seconds: "60.0 seconds", "0.25 seconds".
std::string durationText(Duration duration);

// "<name> did not finish within <duration>".
std::string timeoutMessage(const std::string& name, Duration timeout);

// Logs that a request was abandoned at its time-out.
void logAbandoned(const std::string& name, Duration timeout);

// Called inside a catch block around `run`: rethrows the failure as callers see it. A
// cancellation stays a cancellation and the call's time-out stays itself; anything else (the
// engines throw no VornError of their own) becomes internal_error "<name> failed (<type>)".
[[noreturn]] void rethrowFailure(const std::string& name);

// Runs one blocking engine call (`work`) on `workExecutor` under a time-out, and resumes the
// caller exactly once with whichever ends first. The work's value or error passes through
// unchanged. When the time-out passes first the caller gets VornError timeout (with
// timeoutMessage) at once, without waiting for the work: the engine call cannot be interrupted,
// so it finishes on its own thread and its late result is dropped; its stop token is signalled
// so that work able to stop early does. Cancelling the caller signals the same stop token and
// throws CancellationError. A caller already cancelled gets CancellationError before any work.
template <class T>
asio::awaitable<T>
run(std::string name, Duration timeout, std::function<T(std::stop_token)> work,
    asio::any_io_executor workExecutor = platform::WorkPool::shared().executor()) {
    platform::checkCancellation(co_await asio::this_coro::cancellation_state);
    // The timer lives on a strand so that its handler and the final cancel never run at once.
    auto strand = platform::makeStrand(co_await asio::this_coro::executor);
    auto timer = std::make_shared<asio::steady_timer>(strand, timeout);
    auto workStop = std::make_shared<std::stop_source>();
    auto start = [timer, workStop, timeout, name, work = std::move(work),
                  workExecutor](platform::Continuation<T> continuation) mutable {
        timer->async_wait([continuation, workStop, name, timeout](const std::error_code& error) {
            if (error) return; // cancelled: the work or the caller settled the call
            // A refused offer means a result already won: nothing to log and nothing to stop.
            if (!continuation.fail(VornError::timeout(timeoutMessage(name, timeout)))) return;
            logAbandoned(name, timeout);
            workStop->request_stop();
        });
        asio::post(workExecutor,
                   [continuation, work = std::move(work), token = workStop->get_token()] {
                       try {
                           continuation.resume(work(token));
                       } catch (...) {
                           continuation.fail(std::current_exception());
                       }
                   });
    };
    std::optional<T> value;
    std::exception_ptr failure;
    try {
        value.emplace(co_await platform::withContinuation<T>(std::move(start)));
    } catch (...) {
        failure = std::current_exception();
    }
    // On every way out: a pending timer would hold the caller's executor busy for the full time.
    asio::post(strand, [timer] { timer->cancel(); });
    if (failure) {
        workStop->request_stop();
        std::rethrow_exception(failure);
    }
    co_return std::move(*value);
}

} // namespace vorn::VisionCall
