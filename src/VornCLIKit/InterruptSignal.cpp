#include "VornCLIKit/InterruptSignal.hpp"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

namespace vorn {

namespace {

// The handler's state: a signal handler may touch only lock-free atomics and a descriptor.
std::atomic<int> interruptCount{0};
std::atomic<int> wakeDescriptor{-1};

extern "C" void onInterrupt(int) {
    const int savedErrno = errno;
    // A second Ctrl-C ends the process here and now, whatever the command is doing.
    if (interruptCount.fetch_add(1) >= 1) ::_exit(InterruptSignal::interruptedStatus);
    const char byte = 1;
    if (const int fd = wakeDescriptor.load(); fd >= 0) (void)!::write(fd, &byte, 1);
    errno = savedErrno;
}

} // namespace

// Turns the handler's wake-ups into interrupts of the stream, on a thread of its own.
struct InterruptSignal::Watcher {
    explicit Watcher(InterruptSignal& owner) {
        if (::pipe2(fds, O_CLOEXEC) != 0) return;
        wakeDescriptor.store(fds[1]);
        thread = std::thread([this, &owner] {
            char byte = 0;
            for (;;) {
                const ssize_t count = ::read(fds[0], &byte, 1);
                if (count == 1)
                    owner.fire();
                else if (count == 0 || errno != EINTR)
                    return;
            }
        });
        struct sigaction action {};
        action.sa_handler = onInterrupt;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        ::sigaction(SIGINT, &action, nullptr);
    }

    ~Watcher() {
        // Without its handler Ctrl-C must still not end the process abruptly.
        std::signal(SIGINT, SIG_IGN);
        wakeDescriptor.store(-1);
        if (fds[1] >= 0) ::close(fds[1]);
        if (thread.joinable()) thread.join();
        if (fds[0] >= 0) ::close(fds[0]);
    }

    int fds[2] = {-1, -1};
    std::thread thread;
};

InterruptSignal::InterruptSignal(std::optional<Duration> gracePeriod)
    : m_gracePeriod(gracePeriod) {}

InterruptSignal::~InterruptSignal() {
    m_watcher.reset();
    finish();
}

std::shared_ptr<InterruptSignal> InterruptSignal::sigint() {
    auto signal = std::make_shared<InterruptSignal>(std::chrono::seconds(3));
    signal->m_watcher = std::make_unique<Watcher>(*signal);
    return signal;
}

void InterruptSignal::fire() {
    std::optional<platform::Continuation<bool>> reader;
    {
        std::lock_guard lock(m_mutex);
        if (m_finished) return;
        if (m_reader) {
            reader = std::move(m_reader);
            m_reader.reset();
        } else if (m_pending < bufferSize) {
            ++m_pending;
        }
    }
    if (reader && !reader->resume(true)) {
        // The reader was cancelled meanwhile: keep the interrupt for the next one.
        std::lock_guard lock(m_mutex);
        if (m_pending < bufferSize) ++m_pending;
    }
}

void InterruptSignal::finish() {
    std::optional<platform::Continuation<bool>> reader;
    {
        std::lock_guard lock(m_mutex);
        m_finished = true;
        reader = std::move(m_reader);
        m_reader.reset();
    }
    if (reader) reader->resume(false);
}

asio::awaitable<bool> InterruptSignal::next() {
    auto start = [this](platform::Continuation<bool> continuation) {
        bool answer = false;
        {
            std::lock_guard lock(m_mutex);
            if (m_pending > 0) {
                --m_pending;
                answer = true;
            } else if (!m_finished) {
                m_reader = continuation;
                return;
            }
        }
        continuation.resume(answer);
    };
    co_return co_await platform::withContinuation<bool>(std::move(start));
}

} // namespace vorn
