#pragma once

#include "Platform/Concurrency/CancellationError.hpp"
#include "Platform/Concurrency/Detail/Outcome.hpp"

#include <asio/any_io_executor.hpp>
#include <asio/awaitable.hpp>
#include <asio/co_spawn.hpp>

#include <exception>
#include <future>
#include <memory>
#include <utility>

namespace vorn::platform {

// Runs `work` on `executor` and blocks the calling thread until it ends: its value, or its error
// rethrown (VornError unchanged; any form of cancellation as CancellationError, also when the
// executor drops the work unfinished). For the command-line entry and tests only: never call it
// from a thread that the executor needs to make progress, or it waits forever.
template <class T>
T blockingWait(const asio::any_io_executor& executor, asio::awaitable<T> work) {
    auto outcome = std::make_shared<detail::Outcome<T>>();
    std::promise<void> ended;
    auto endedFuture = ended.get_future();
    asio::co_spawn(
        executor, detail::awaitInto(std::move(work), outcome),
        [ended = std::move(ended)](const std::exception_ptr&) mutable { ended.set_value(); });
    try {
        endedFuture.get();
    } catch (const std::future_error&) {
        throw CancellationError(); // the executor was stopped and destroyed the work
    }
    return outcome->take();
}

} // namespace vorn::platform
