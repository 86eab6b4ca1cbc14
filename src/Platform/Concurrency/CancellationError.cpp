#include "Platform/Concurrency/CancellationError.hpp"

#include <asio/error.hpp>

#include <system_error>

namespace vorn::platform {

const char* CancellationError::what() const noexcept { return "The operation was cancelled."; }

void checkCancellation(const std::stop_token& token) {
    if (token.stop_requested()) throw CancellationError();
}

void checkCancellation(const asio::cancellation_state& state) {
    if (state.cancelled() != asio::cancellation_type::none) throw CancellationError();
}

bool isCancellation(const std::exception_ptr& error) {
    if (!error) return false;
    try {
        std::rethrow_exception(error);
    } catch (const CancellationError&) {
        return true;
    } catch (const std::system_error& systemError) {
        return systemError.code() == asio::error::operation_aborted;
    } catch (...) {
        return false;
    }
}

} // namespace vorn::platform
