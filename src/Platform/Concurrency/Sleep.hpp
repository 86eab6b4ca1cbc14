#pragma once

#include <asio/awaitable.hpp>

#include <chrono>

namespace vorn::platform {

// Waits on the monotonic clock without holding a thread. Throws CancellationError when the
// coroutine is cancelled before or during the wait.
asio::awaitable<void> sleepFor(std::chrono::steady_clock::duration duration);

} // namespace vorn::platform
