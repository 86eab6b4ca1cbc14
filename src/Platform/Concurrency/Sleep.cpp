#include "Platform/Concurrency/Sleep.hpp"

#include "Platform/Concurrency/CancellationError.hpp"

#include <asio/error.hpp>
#include <asio/steady_timer.hpp>
#include <asio/this_coro.hpp>
#include <asio/use_awaitable.hpp>

#include <system_error>

namespace vorn::platform {

asio::awaitable<void> sleepFor(std::chrono::steady_clock::duration duration) {
    checkCancellation(co_await asio::this_coro::cancellation_state);
    asio::steady_timer timer(co_await asio::this_coro::executor, duration);
    try {
        co_await timer.async_wait(asio::use_awaitable);
    } catch (const std::system_error& error) {
        if (error.code() == asio::error::operation_aborted) throw CancellationError();
        throw;
    }
}

} // namespace vorn::platform
