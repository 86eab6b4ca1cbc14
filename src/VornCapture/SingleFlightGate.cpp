#include "VornCapture/SingleFlightGate.hpp"

#include <utility>

namespace vorn {

bool SingleFlightGate::isBusy() const {
    std::lock_guard lock(m_mutex);
    return m_isBusy;
}

bool SingleFlightGate::enter() {
    std::lock_guard lock(m_mutex);
    if (m_isBusy) return false;
    m_isBusy = true;
    return true;
}

asio::awaitable<void> SingleFlightGate::waitForEnd() {
    auto start = [this](platform::Continuation<void> waiter) {
        {
            std::lock_guard lock(m_mutex);
            if (m_isBusy) {
                m_waiters.push_back(std::move(waiter));
                return;
            }
        }
        waiter.resume(); // the work ended before this caller got in line
    };
    co_await platform::withContinuation<void>(std::move(start));
}

void SingleFlightGate::end() {
    std::vector<platform::Continuation<void>> taken;
    {
        std::lock_guard lock(m_mutex);
        m_isBusy = false;
        taken.swap(m_waiters);
    }
    // Resuming only posts to each waiter's executor, but still outside the lock: nothing of
    // theirs should ever run while we hold it.
    for (const auto& waiter : taken) waiter.resume();
}

} // namespace vorn
