#include "VornCLIKit/InterruptSignal.hpp"

#include <asio/executor_work_guard.hpp>
#include <asio/io_context.hpp>
#include <asio/signal_set.hpp>

#include <csignal>
#include <thread>

#include <unistd.h>

namespace vorn {

// SIGINT watched on its own thread, so that a second Ctrl-C ends the process even while the
// command's thread is busy.
struct InterruptSignal::Watcher {
    explicit Watcher(InterruptSignal& owner)
        : signals(io, SIGINT), work(asio::make_work_guard(io)) {
        arm(owner);
        thread = std::thread([this] { io.run(); });
    }

    ~Watcher() {
        work.reset();
        io.stop();
        thread.join();
    }

    void arm(InterruptSignal& owner) {
        signals.async_wait([this, &owner](const std::error_code& error, int) {
            if (error) return;
            // Counts handler runs, on this one thread: two runs never both see zero.
            if (count++ >= 1) ::_exit(interruptedStatus);
            owner.fire();
            arm(owner);
        });
    }

    asio::io_context io;
    asio::signal_set signals;
    asio::executor_work_guard<asio::io_context::executor_type> work;
    int count = 0; // on the watcher's thread only
    std::thread thread;
};

InterruptSignal::InterruptSignal(std::optional<Duration> gracePeriod)
    : m_gracePeriod(gracePeriod) {}

InterruptSignal::~InterruptSignal() {
    if (m_watcher) {
        m_watcher.reset();
        // Without the watcher's handler the default action would kill the process; the
        // promise is that Ctrl-C never does that abruptly once interrupts are handled.
        std::signal(SIGINT, SIG_IGN);
    }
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
