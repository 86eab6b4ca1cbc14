#pragma once

#include <asio/cancellation_state.hpp>

#include <exception>
#include <stop_token>

namespace vorn::platform {

// Thrown by an operation that stopped because it was cancelled. Distinct from VornError: a
// cancellation is not a failure to report, and callers usually just unwind.
class CancellationError : public std::exception {
public:
    const char* what() const noexcept override;
};

// Throws CancellationError once a stop has been requested.
void checkCancellation(const std::stop_token& token);

// Throws CancellationError once the coroutine's cancellation state has seen a cancellation:
//     checkCancellation(co_await asio::this_coro::cancellation_state);
// Inside one coroutine Asio reports cancellation in its own form, std::system_error with
// asio::error::operation_aborted, both from a cancelled operation and from any later co_await
// of the cancelled coroutine; catch with isCancellation() there. Results that cross to another
// coroutine or thread through runOn, withTimeout, withContinuation or blockingWait carry
// CancellationError only.
void checkCancellation(const asio::cancellation_state& state);

// True for CancellationError and for Asio's own form of a cancelled operation.
bool isCancellation(const std::exception_ptr& error);

} // namespace vorn::platform
