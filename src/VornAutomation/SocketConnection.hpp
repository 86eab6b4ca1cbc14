#pragma once

#include "VornAutomation/LineFramer.hpp"

#include "Platform/Concurrency/Strand.hpp"

#include <asio/any_io_executor.hpp>
#include <asio/awaitable.hpp>
#include <asio/posix/stream_descriptor.hpp>
#include <asio/steady_timer.hpp>

#include <chrono>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace vorn {

class VornError;

// One connected socket of either end of the agent protocol. Bytes are read on a read strand,
// cut into lines by the framer and reported as events; whole lines are written on a write
// strand, each within a write time-out. The connection closes once, keeps the first reason it
// was given, closes its descriptor on the write strand behind the lines already queued, and
// then reports that reason. Shared by its owner and its own pending handlers; every member may
// be called from any thread.
class SocketConnection : public std::enable_shared_from_this<SocketConnection> {
public:
    using Duration = std::chrono::steady_clock::duration;

    struct Event {
        enum class Kind { frame, frameTooLarge, endOfInput };
        Kind kind;
        std::string bytes{};   // frame: one line without its line feed
        std::size_t limit = 0; // frameTooLarge: the framer's limit

        bool operator==(const Event&) const = default;
    };

    struct CloseReason {
        enum class Kind { readError, writeError, local, peerClosed, frameTooLarge };
        Kind kind;
        int errorNumber = 0; // readError
        std::string text{};  // writeError

        static CloseReason local() { return {Kind::local}; }
        static CloseReason peerClosed() { return {Kind::peerClosed}; }
        static CloseReason frameTooLarge() { return {Kind::frameTooLarge}; }
        static CloseReason readError(int errorNumber) { return {Kind::readError, errorNumber}; }
        static CloseReason writeError(std::string text) {
            return {Kind::writeError, 0, std::move(text)};
        }
        bool operator==(const CloseReason&) const = default;
    };

    using EventHandler = std::function<void(Event)>;
    using CloseHandler = std::function<void(CloseReason)>;

    // Takes over the connected, non-blocking descriptor. `executor` runs both strands and must
    // serve Asio I/O objects (a thread pool or an io_context). maxFrameBytes is at least 1.
    // With deliverEndOfInput the peer's shutdown of its sending side is an event and the
    // connection stays open for writing; without it, end of input closes the connection.
    static std::shared_ptr<SocketConnection> make(int descriptor,
                                                  const asio::any_io_executor& executor,
                                                  Duration writeTimeout, std::size_t maxFrameBytes,
                                                  bool deliverEndOfInput);
    ~SocketConnection();

    SocketConnection(const SocketConnection&) = delete;
    SocketConnection& operator=(const SocketConnection&) = delete;

    // Once. onEvent runs on the read strand, one event at a time in arrival order; onClose runs
    // once on the write strand after the descriptor is closed.
    void start(EventHandler onEvent, CloseHandler onClose);

    // Queues one message as a line (a line feed is appended) and returns; the outcome is not
    // reported, and a message given after closing is dropped.
    void enqueue(std::string message);
    // Writes one message as a line and returns once it is written; throws VornError io_error
    // "Connection is closed" after closing, or "Write failed: " + the reason.
    asio::awaitable<void> send(std::string message);

    // Starts closing; later reasons are ignored. `immediately` shuts the socket down in both
    // directions at once (the peer sees end of input, a pending read ends); otherwise lines
    // already queued are written first.
    void close(CloseReason reason, bool immediately);

    bool isClosing() const;
    Duration writeTimeout() const { return m_writeTimeout; }

private:
    struct WriteItem {
        std::string bytes;
        std::function<void(std::optional<VornError>)> done; // may be empty
        bool closes = false;
    };

    SocketConnection(int descriptor, const asio::any_io_executor& executor, Duration writeTimeout,
                     std::size_t maxFrameBytes, bool deliverEndOfInput);

    // Read strand.
    void waitReadable();
    void readable(const std::error_code& error);
    void readOnce();
    void endOfInput();
    void watchHangup();
    void stopReading();
    void finishReading();

    // Write strand.
    void queue(WriteItem item);
    asio::awaitable<void> pump();
    asio::awaitable<std::optional<std::string>> writeLine(const std::string& bytes);
    void closingStep();

    const int m_fd;
    const Duration m_writeTimeout;
    const bool m_deliverEndOfInput;
    platform::Strand m_readStrand;
    platform::Strand m_writeStrand;

    // Read strand only.
    asio::posix::stream_descriptor m_readWatcher;
    asio::steady_timer m_hangupTimer;
    std::vector<char> m_readBuffer;
    bool m_waitOutstanding = false;
    bool m_readStopped = false;
    bool m_readFinished = false;

    // Write strand only.
    asio::posix::stream_descriptor m_writeWatcher;
    asio::steady_timer m_writeTimer;
    std::deque<WriteItem> m_writeQueue;
    bool m_pumping = false;
    std::uint64_t m_waitGeneration = 0;
    std::uint64_t m_timedOutGeneration = 0;

    mutable std::mutex m_mutex; // guards what follows; no handler, wait or call out under it
    LineFramer m_framer;
    EventHandler m_onEvent;
    CloseHandler m_onClose;
    bool m_started = false;
    bool m_closing = false;
    bool m_discarding = false;
    bool m_inputEnded = false;
    bool m_descriptorClosed = false;
    std::optional<CloseReason> m_closeReason;
};

} // namespace vorn
