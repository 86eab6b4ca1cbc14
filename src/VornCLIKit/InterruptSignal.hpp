#pragma once

#include "Platform/Concurrency/Continuation.hpp"

#include <asio/awaitable.hpp>

#include <chrono>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>

namespace vorn {

// Ctrl-C as a stream of interrupts. The run takes the first one to cancel its command and
// gives it the grace period to end; the process-wide signal made by sigint() ends the process
// with status 130 itself on the second. Any thread; one reader of the stream at a time.
class InterruptSignal {
public:
    using Duration = std::chrono::steady_clock::duration;
    static constexpr int interruptedStatus = 130;
    static constexpr std::size_t bufferSize = 8;

    explicit InterruptSignal(std::optional<Duration> gracePeriod);
    ~InterruptSignal();
    InterruptSignal(const InterruptSignal&) = delete;
    InterruptSignal& operator=(const InterruptSignal&) = delete;

    // The process's SIGINT, watched on a thread of its own from now on; grace period 3 s.
    // SIGINT no longer ends the process by itself afterwards, even once the object is gone.
    // One per process.
    static std::shared_ptr<InterruptSignal> sigint();

    std::optional<Duration> gracePeriod() const { return m_gracePeriod; }

    // One interrupt, as if Ctrl-C were pressed; never ends the process.
    void fire();
    // True for the next interrupt (buffered ones first, the newest 8 kept), false once the
    // object is going. Cancellable.
    asio::awaitable<bool> next();

private:
    struct Watcher;
    void finish();

    const std::optional<Duration> m_gracePeriod;
    std::mutex m_mutex; // guards what follows
    std::size_t m_pending = 0;
    bool m_finished = false;
    std::optional<platform::Continuation<bool>> m_reader;
    std::unique_ptr<Watcher> m_watcher;
};

} // namespace vorn
