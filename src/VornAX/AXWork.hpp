#pragma once

#include "Platform/Concurrency/Continuation.hpp"

#include <asio/any_io_executor.hpp>
#include <asio/awaitable.hpp>
#include <asio/post.hpp>

#include <exception>
#include <utility>

namespace vorn {

// Runs one blocking accessibility read on `executor` and resumes the caller with its value or
// error exactly once. The caller's thread never waits on another application. Cancelling the
// caller does not stop the read; its own deadline bounds it. Pass `work` as a named variable:
// g++ 12 destroys a capturing lambda temporary twice when it sits inside a co_await.
template <class T, class Work>
asio::awaitable<T> runAXWork(asio::any_io_executor executor, Work work) {
    auto start = [executor,
                  work = std::move(work)](platform::Continuation<T> continuation) mutable {
        asio::post(executor, [continuation, work = std::move(work)]() mutable {
            try {
                continuation.resume(work());
            } catch (...) {
                continuation.fail(std::current_exception());
            }
        });
    };
    co_return co_await platform::withContinuation<T>(std::move(start));
}

} // namespace vorn
