#pragma once

#include "Platform/Concurrency/Continuation.hpp"

#include <asio/awaitable.hpp>

#include <mutex>
#include <vector>

namespace vorn {

// Lets one caller at a time do a piece of work while the others wait for it to end. Behind its
// own lock; any thread. Waiters resume on their own executors, in arrival order.
class SingleFlightGate {
public:
    bool isBusy() const;
    // Makes the gate busy for the caller and says so; false when it was busy already.
    bool enter();
    // Suspends until the current work ends; returns at once when the gate is idle by now.
    // Cancelling the waiter ends its wait with CancellationError.
    asio::awaitable<void> waitForEnd();
    // Idle again; every waiter taken so far resumes, in arrival order.
    void end();

private:
    mutable std::mutex m_mutex;
    bool m_isBusy = false;                               // guarded by m_mutex
    std::vector<platform::Continuation<void>> m_waiters; // guarded by m_mutex
};

} // namespace vorn
