#pragma once

#include "Platform/Concurrency/CancellationError.hpp"

#include <asio/awaitable.hpp>

#include <chrono>
#include <exception>
#include <filesystem>
#include <type_traits>
#include <utility>

namespace vorn {

// Lets several writers of one shared file take turns, in this process or in another process of
// the same user: an advisory flock on the file's ".lock" sibling, which is created empty on
// first use and never written or deleted. A busy lock is waited for by polling with a doubling
// pause, so a waiter never blocks a thread and can time out or be cancelled. An immutable
// value: copy it and share it between coroutines.
class FileLock {
public:
    using Duration = std::chrono::steady_clock::duration;

    static constexpr Duration defaultPollInterval = std::chrono::milliseconds(2);
    static constexpr Duration defaultMaxPollInterval = std::chrono::milliseconds(20);

    // maxPollInterval is raised to pollInterval when it is smaller.
    FileLock(const std::filesystem::path& guardedFile, Duration timeout,
             Duration pollInterval = defaultPollInterval,
             Duration maxPollInterval = defaultMaxPollInterval);

    const std::filesystem::path& url() const { return m_url; }
    Duration timeout() const { return m_timeout; }
    Duration pollInterval() const { return m_pollInterval; }
    Duration maxPollInterval() const { return m_maxPollInterval; }

    // Runs the synchronous `body` while holding the lock, shared (readers) or exclusive
    // (writers), and returns its result. Throws VornError (io_error) for the lock's own
    // failures: busy past the timeout, cancelled while waiting, or a system error; the body's
    // errors pass through unchanged. The body must not suspend: the lock is never held across
    // an await.
    template <class Body>
    asio::awaitable<std::invoke_result_t<Body&>> withLock(bool exclusive, Body body) const {
        const int descriptor = openDescriptor();
        try {
            co_await acquire(descriptor, exclusive);
        } catch (...) {
            closeDescriptor(descriptor);
            throw;
        }
        // Closing the descriptor is what releases the flock; there is no separate unlock.
        struct Release {
            const FileLock* lock;
            int descriptor;
            ~Release() { lock->closeDescriptor(descriptor); }
        } release{this, descriptor};
        co_return body();
    }

private:
    int openDescriptor() const;
    void closeDescriptor(int descriptor) const;
    // Returns once the lock is held, back on the caller's executor after every wait.
    asio::awaitable<void> acquire(int descriptor, bool exclusive) const;

    std::filesystem::path m_url;
    Duration m_timeout;
    Duration m_pollInterval;
    Duration m_maxPollInterval;
};

} // namespace vorn
