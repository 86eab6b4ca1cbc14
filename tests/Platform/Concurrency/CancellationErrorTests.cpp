#include "Platform/Concurrency/CancellationError.hpp"

#include "VornCore/VornError.hpp"

#include <asio/error.hpp>

#include <gtest/gtest.h>

#include <string>
#include <system_error>

namespace vorn::platform {
namespace {

TEST(CancellationErrorTest, IsNotAVornError) {
    const CancellationError error;
    EXPECT_STREQ(error.what(), "The operation was cancelled.");
    EXPECT_EQ(dynamic_cast<const VornError*>(static_cast<const std::exception*>(&error)), nullptr);
}

TEST(CancellationErrorTest, StopTokenCheckThrowsOnlyOnceStopIsRequested) {
    std::stop_source source;
    EXPECT_NO_THROW(checkCancellation(source.get_token()));
    source.request_stop();
    EXPECT_THROW(checkCancellation(source.get_token()), CancellationError);
    EXPECT_NO_THROW(checkCancellation(std::stop_token()));
}

TEST(CancellationErrorTest, CancellationStateCheckThrowsOnlyOnceCancelled) {
    asio::cancellation_signal signal;
    const asio::cancellation_state state(signal.slot());
    EXPECT_NO_THROW(checkCancellation(state));
    signal.emit(asio::cancellation_type::terminal);
    EXPECT_THROW(checkCancellation(state), CancellationError);
}

TEST(CancellationErrorTest, RecognisesBothFormsOfCancellation) {
    struct Case {
        std::string name;
        std::exception_ptr error;
        bool isCancellation;
    };
    const Case cases[] = {
        {"ours", std::make_exception_ptr(CancellationError()), true},
        {"asio's", std::make_exception_ptr(std::system_error(asio::error::operation_aborted)),
         true},
        {"other system error", std::make_exception_ptr(std::system_error(asio::error::timed_out)),
         false},
        {"vorn timeout", std::make_exception_ptr(VornError::timeout("late")), false},
        {"vorn cancelled by user", std::make_exception_ptr(VornError::cancelledByUser("esc")),
         false},
        {"anything else", std::make_exception_ptr(42), false},
        {"none", nullptr, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(isCancellation(c.error), c.isCancellation);
    }
}

} // namespace
} // namespace vorn::platform
