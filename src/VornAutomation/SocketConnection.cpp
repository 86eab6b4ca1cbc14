#include "VornAutomation/SocketConnection.hpp"

#include "VornAutomation/POSIXSocket.hpp"

#include "VornCore/VornError.hpp"

#include "Platform/Concurrency/Continuation.hpp"
#include "Platform/Sockets/LocalSocket.hpp"

#include <asio/bind_executor.hpp>
#include <asio/co_spawn.hpp>
#include <asio/detached.hpp>
#include <asio/dispatch.hpp>
#include <asio/post.hpp>
#include <asio/redirect_error.hpp>
#include <asio/use_awaitable.hpp>

#include <algorithm>
#include <cerrno>
#include <climits>

namespace vorn {
namespace {

namespace LocalSocket = platform::LocalSocket;
using namespace std::chrono_literals;

constexpr std::size_t readChunkBytes = 65'536;
constexpr auto hangupCheckInterval = 100ms;

// Each strand has an I/O object of its own on a duplicate of the descriptor, so that neither
// strand ever touches the other's object.
int duplicateOf(int descriptor) {
    int copy = -1;
    if (const int error = LocalSocket::duplicate(descriptor, copy))
        throw VornError::io(POSIXSocket::errnoMessage("fcntl(F_DUPFD_CLOEXEC)", error));
    return copy;
}

} // namespace

std::shared_ptr<SocketConnection>
SocketConnection::make(int descriptor, const asio::any_io_executor& executor, Duration writeTimeout,
                       std::size_t maxFrameBytes, bool deliverEndOfInput) {
    try {
        return std::shared_ptr<SocketConnection>(new SocketConnection(
            descriptor, executor, writeTimeout, maxFrameBytes, deliverEndOfInput));
    } catch (...) {
        LocalSocket::close(descriptor); // the connection owned it from the call on
        throw;
    }
}

SocketConnection::SocketConnection(int descriptor, const asio::any_io_executor& executor,
                                   Duration writeTimeout, std::size_t maxFrameBytes,
                                   bool deliverEndOfInput)
    : m_fd(descriptor), m_writeTimeout(writeTimeout), m_deliverEndOfInput(deliverEndOfInput),
      m_readStrand(platform::makeStrand(executor)), m_writeStrand(platform::makeStrand(executor)),
      m_readWatcher(m_readStrand, duplicateOf(descriptor)), m_hangupTimer(m_readStrand),
      m_readBuffer(readChunkBytes), m_writeWatcher(m_writeStrand, duplicateOf(descriptor)),
      m_writeTimer(m_writeStrand), m_framer(maxFrameBytes) {}

SocketConnection::~SocketConnection() {
    // A started connection closes its descriptor only in the closing step.
    if (!m_started && !m_descriptorClosed) LocalSocket::close(m_fd);
}

bool SocketConnection::isClosing() const {
    std::lock_guard lock(m_mutex);
    return m_closing;
}

void SocketConnection::start(EventHandler onEvent, CloseHandler onClose) {
    bool closing = false;
    {
        std::lock_guard lock(m_mutex);
        m_onEvent = std::move(onEvent);
        m_onClose = std::move(onClose);
        m_started = true;
        closing = m_closing;
    }
    auto self = shared_from_this();
    if (closing) {
        // Closed before it started: no read ever begins; the descriptor closes behind any
        // lines queued meanwhile.
        queue({.bytes = {}, .done = {}, .closes = true});
        return;
    }
    asio::post(m_readStrand, [self] { self->waitReadable(); });
}

// Reading, on the read strand.

void SocketConnection::waitReadable() {
    if (m_readStopped || m_waitOutstanding) return;
    m_waitOutstanding = true;
    m_readWatcher.async_wait(
        asio::posix::stream_descriptor::wait_read,
        asio::bind_executor(m_readStrand, [self = shared_from_this()](const std::error_code& e) {
            self->readable(e);
        }));
}

void SocketConnection::readable(const std::error_code& error) {
    m_waitOutstanding = false;
    if (m_readStopped) return finishReading();
    if (!error) readOnce();
    bool keepReading = false;
    {
        std::lock_guard lock(m_mutex);
        keepReading = !m_closing && !m_inputEnded;
    }
    if (keepReading) waitReadable();
}

void SocketConnection::readOnce() {
    {
        std::lock_guard lock(m_mutex);
        if (m_closing || m_inputEnded) return;
    }
    int error = 0;
    const long count = LocalSocket::readSome(m_fd, m_readBuffer.data(), m_readBuffer.size(), error);
    if (count > 0) {
        std::vector<std::string> frames;
        std::optional<std::size_t> overflowLimit;
        EventHandler onEvent;
        {
            std::lock_guard lock(m_mutex);
            if (m_closing || m_discarding) return; // an oversized line: the rest is dropped
            frames = m_framer.append(
                std::string_view(m_readBuffer.data(), static_cast<std::size_t>(count)));
            if (m_framer.overflow()) {
                m_discarding = true;
                if (!m_closeReason) m_closeReason = CloseReason::frameTooLarge();
                overflowLimit = m_framer.overflow()->limit;
            }
            onEvent = m_onEvent;
        }
        if (!onEvent) return;
        for (auto& frame : frames) onEvent({.kind = Event::Kind::frame, .bytes = std::move(frame)});
        // The owner decides what an oversized line means; the connection stays open.
        if (overflowLimit) onEvent({.kind = Event::Kind::frameTooLarge, .limit = *overflowLimit});
        return;
    }
    if (count == 0) return endOfInput();
    if (error == EINTR || error == EAGAIN) return;
    close(CloseReason::readError(error), true);
}

void SocketConnection::endOfInput() {
    // A peer that only shut down its sending side still waits for its answers; one that is
    // gone entirely shows a hang-up.
    if (!m_deliverEndOfInput || LocalSocket::hasHungUp(m_fd))
        return close(CloseReason::peerClosed(), true);
    EventHandler onEvent;
    {
        std::lock_guard lock(m_mutex);
        if (m_closing || m_inputEnded) return;
        m_inputEnded = true;
        onEvent = m_onEvent;
    }
    watchHangup();
    if (onEvent) onEvent({.kind = Event::Kind::endOfInput});
}

void SocketConnection::watchHangup() {
    m_hangupTimer.expires_after(hangupCheckInterval);
    m_hangupTimer.async_wait(asio::bind_executor(
        m_readStrand, [self = shared_from_this()](const std::error_code& error) {
            if (error || self->m_readStopped || self->isClosing()) return;
            if (LocalSocket::hasHungUp(self->m_fd))
                return self->close(CloseReason::peerClosed(), true);
            self->watchHangup();
        }));
}

void SocketConnection::stopReading() {
    if (m_readStopped) return;
    m_readStopped = true;
    m_hangupTimer.cancel();
    if (m_waitOutstanding) {
        m_readWatcher.cancel(); // its handler finishes reading
        return;
    }
    finishReading();
}

void SocketConnection::finishReading() {
    if (m_readFinished) return;
    m_readFinished = true;
    std::error_code ignored;
    m_readWatcher.close(ignored);
    // Behind every line queued so far: those are written before the descriptor closes.
    queue({.bytes = {}, .done = {}, .closes = true});
}

// Closing.

void SocketConnection::close(CloseReason reason, bool immediately) {
    {
        std::lock_guard lock(m_mutex);
        if (!m_closeReason) m_closeReason = std::move(reason);
        // Wakes a peer that waits and makes our own pending read see end of input.
        if (immediately && !m_descriptorClosed) LocalSocket::shutdownBoth(m_fd);
        if (m_closing) return;
        m_closing = true;
        if (!m_started) return; // start() queues the closing step, or destruction closes
    }
    asio::post(m_readStrand, [self = shared_from_this()] { self->stopReading(); });
}

void SocketConnection::closingStep() {
    CloseHandler onClose;
    CloseReason reason = CloseReason::local();
    {
        std::lock_guard lock(m_mutex);
        if (m_descriptorClosed) return;
        m_descriptorClosed = true;
        m_closing = true;
        if (m_closeReason) reason = *m_closeReason;
        onClose = std::move(m_onClose);
        m_onClose = nullptr;
        m_onEvent = nullptr;
    }
    std::error_code ignored;
    m_writeWatcher.close(ignored);
    LocalSocket::close(m_fd);
    if (onClose) onClose(reason);
}

// Writing, on the write strand.

void SocketConnection::enqueue(std::string message) {
    {
        std::lock_guard lock(m_mutex);
        if (m_closing) return;
    }
    message += '\n';
    queue({.bytes = std::move(message), .done = {}, .closes = false});
}

asio::awaitable<void> SocketConnection::send(std::string message) {
    {
        std::lock_guard lock(m_mutex);
        if (m_closing) throw VornError::io("Connection is closed");
    }
    message += '\n';
    auto start = [self = shared_from_this(),
                  bytes = std::move(message)](platform::Continuation<void> written) mutable {
        self->queue({.bytes = std::move(bytes),
                     .done =
                         [written](std::optional<VornError> failure) {
                             if (failure)
                                 written.fail(std::move(*failure));
                             else
                                 written.resume();
                         },
                     .closes = false});
    };
    co_await platform::withContinuation<void>(std::move(start));
}

void SocketConnection::queue(WriteItem item) {
    // Dispatched: when the write strand is idle the line goes out on the caller's thread,
    // saving a hand-over per line. Callers hold no lock here, and the strand keeps the order.
    asio::dispatch(m_writeStrand, [self = shared_from_this(), item = std::move(item)]() mutable {
        self->m_writeQueue.push_back(std::move(item));
        if (self->m_pumping) return;
        self->m_pumping = true;
        asio::co_spawn(self->m_writeStrand, self->pump(), asio::detached);
    });
}

asio::awaitable<void> SocketConnection::pump() {
    // One line at a time, in queue order: a line waiting for room is never overtaken.
    auto self = shared_from_this();
    while (!m_writeQueue.empty()) {
        WriteItem item = std::move(m_writeQueue.front());
        m_writeQueue.pop_front();
        if (item.closes) {
            closingStep();
            continue;
        }
        std::optional<VornError> failure;
        bool closed = false;
        {
            std::lock_guard lock(m_mutex);
            closed = m_descriptorClosed;
        }
        if (closed) {
            failure = VornError::io("Connection is closed");
        } else if (auto reason = co_await writeLine(item.bytes)) {
            bool inputEnded = false;
            {
                std::lock_guard lock(m_mutex);
                inputEnded = m_inputEnded;
            }
            // A peer that hung up is noticed by the reading side, unless reading has ended.
            if (*reason != "peer closed")
                close(CloseReason::writeError(*reason), true);
            else if (inputEnded)
                close(CloseReason::peerClosed(), true);
            failure = VornError::io("Write failed: " + *reason);
        }
        if (item.done) item.done(std::move(failure));
    }
    m_pumping = false;
}

asio::awaitable<std::optional<std::string>> SocketConnection::writeLine(const std::string& bytes) {
    // The deadline covers the whole line, not each call.
    const auto deadline = std::chrono::steady_clock::now() + m_writeTimeout;
    std::size_t written = 0;
    while (written < bytes.size()) {
        int error = 0;
        const long count =
            LocalSocket::sendSome(m_fd, bytes.data() + written, bytes.size() - written, error);
        if (count > 0) {
            written += static_cast<std::size_t>(count);
            continue;
        }
        if (count == 0) error = errno;
        if (error == EINTR) continue;
        if (error == EPIPE || error == ECONNRESET) co_return "peer closed";
        if (error != EAGAIN) co_return POSIXSocket::errnoMessage("write", error);
        if (std::chrono::steady_clock::now() >= deadline) co_return "write timed out";

        // Wait for room, racing the deadline: the timer cancels the wait when it fires.
        const auto generation = ++m_waitGeneration;
        m_writeTimer.expires_at(deadline);
        m_writeTimer.async_wait(
            [self = shared_from_this(), generation](const std::error_code& timerError) {
                if (timerError || generation != self->m_waitGeneration) return;
                self->m_timedOutGeneration = generation;
                self->m_writeWatcher.cancel();
            });
        std::error_code waitError;
        co_await m_writeWatcher.async_wait(asio::posix::stream_descriptor::wait_write,
                                           asio::redirect_error(asio::use_awaitable, waitError));
        ++m_waitGeneration;
        m_writeTimer.cancel();
        if (m_timedOutGeneration == generation) co_return "write timed out";
        if (waitError && waitError != asio::error::operation_aborted)
            co_return POSIXSocket::errnoMessage("poll", waitError.value());
    }
    co_return std::nullopt;
}

} // namespace vorn
