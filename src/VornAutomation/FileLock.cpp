#include "VornAutomation/FileLock.hpp"

#include "VornCore/Text/DecimalText.hpp"
#include "VornCore/VornError.hpp"

#include "Platform/Concurrency/Sleep.hpp"
#include "Platform/Folders/FileCalls.hpp"

#include <algorithm>
#include <cerrno>

namespace vorn {

namespace FileCalls = platform::FileCalls;

FileLock::FileLock(const std::filesystem::path& guardedFile, Duration timeout,
                   Duration pollInterval, Duration maxPollInterval)
    : m_url(guardedFile.parent_path() / (guardedFile.filename().string() + ".lock")),
      m_timeout(timeout), m_pollInterval(pollInterval),
      m_maxPollInterval(std::max(maxPollInterval, pollInterval)) {}

int FileLock::openDescriptor() const {
    int descriptor = -1;
    if (const int error = FileCalls::openLockFile(m_url.string(), descriptor))
        throw VornError::io("Could not open lock file " + m_url.string() + ": " +
                            FileCalls::errorText(error));
    return descriptor;
}

void FileLock::closeDescriptor(int descriptor) const { FileCalls::closeDescriptor(descriptor); }

asio::awaitable<void> FileLock::acquire(int descriptor, bool exclusive) const {
    using Clock = std::chrono::steady_clock;
    const std::string name = m_url.filename().string();
    const auto deadline = Clock::now() + m_timeout;
    auto interval = m_pollInterval;
    for (;;) {
        const int error = FileCalls::tryLock(descriptor, exclusive);
        if (error == 0) co_return;
        if (error != EWOULDBLOCK && error != EINTR)
            throw VornError::io("Could not lock " + m_url.string() + ": " +
                                FileCalls::errorText(error));
        const auto now = Clock::now();
        if (now >= deadline) {
            const double seconds = std::chrono::duration<double>(m_timeout).count();
            throw VornError::io(name + " stayed locked by another writer for " +
                                shortestDecimal(seconds) + " seconds; try again");
        }
        bool cancelled = false;
        try {
            // The last pause is cut to the time left, so one attempt falls on the deadline.
            co_await platform::sleepFor(std::min(deadline - now, interval));
        } catch (...) {
            if (!platform::isCancellation(std::current_exception())) throw;
            cancelled = true;
        }
        if (cancelled) throw VornError::io("Cancelled while waiting for " + name);
        interval = std::min(interval * 2, m_maxPollInterval);
    }
}

} // namespace vorn
