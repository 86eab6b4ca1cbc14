#include "VornAutomation/AutomationClient.hpp"

#include "VornAutomation/AutomationMethod.hpp"
#include "VornAutomation/POSIXSocket.hpp"
#include "VornAutomation/SocketConnection.hpp"

#include "VornCore/Identity/ProductIdentity.hpp"
#include "VornCore/Text/DecimalText.hpp"
#include "VornCore/Text/StringCatalogue.hpp"
#include "VornCore/Text/StringKeys.hpp"

#include "Platform/Concurrency/CancellationError.hpp"
#include "Platform/Sockets/LocalSocket.hpp"

#include <asio/bind_executor.hpp>
#include <asio/post.hpp>
#include <asio/steady_timer.hpp>
#include <asio/this_coro.hpp>

#include <fmt/format.h>

#include <cerrno>
#include <cmath>
#include <limits>
#include <vector>

namespace vorn {
namespace {

namespace LocalSocket = platform::LocalSocket;
using namespace std::chrono_literals;

// Milliseconds of a prompt's own time-out, rounded up; none when it states no usable one.
std::optional<std::chrono::milliseconds> promptWait(const std::optional<double>& seconds) {
    if (!seconds || !std::isfinite(*seconds) || *seconds <= 0) return std::nullopt;
    const double milliseconds = std::ceil(*seconds * 1000);
    // Anything past the ceiling counts as the ceiling; this also keeps the count in range.
    const double cap =
        std::chrono::duration<double, std::milli>(AutomationClient::maxConsentWait).count();
    return std::chrono::milliseconds(static_cast<std::int64_t>(std::min(milliseconds, cap)));
}

} // namespace

std::string ConsentWait::message(const ConsentPendingNotification& notification) {
    std::string text = StringCatalogue::text(
        strings::agentConsentWaiting, {{"product", ProductIdentity::name()},
                                       {"activity", activityDescription(notification.scope)}});
    if (const auto& seconds = notification.timeoutSeconds;
        seconds && std::isfinite(*seconds) && *seconds > 0) {
        // Beyond any real prompt; keeps the whole number in range.
        const double whole = std::min(std::ceil(*seconds), 1e15);
        text += StringCatalogue::text(
            strings::agentConsentWaitingDeadline,
            {{"seconds", fmt::format("{}", static_cast<std::int64_t>(whole))}});
    }
    return text;
}

// Connecting.

std::shared_ptr<AutomationClient> AutomationClient::connect(const std::filesystem::path& socketURL,
                                                            Duration defaultTimeout,
                                                            std::size_t maxMessageBytes,
                                                            const asio::any_io_executor& executor) {
    const std::string path = socketURL.string();
    const int descriptor = POSIXSocket::makeSocket();
    try {
        POSIXSocket::checkAddress(path);
    } catch (...) {
        LocalSocket::close(descriptor);
        throw;
    }
    if (const int error = LocalSocket::connect(descriptor, path)) {
        LocalSocket::close(descriptor);
        switch (error) {
        case ENOENT:
        case ENOTDIR:
        case ECONNREFUSED:
            throw VornError(
                VornError::Code::appNotRunning,
                StringCatalogue::text(strings::agentNotRunning,
                                      {{"product", ProductIdentity::name()}, {"path", path}}));
        case EPERM:
        case EACCES:
            throw VornError::permissionDenied("Not allowed to connect to " + path);
        default:
            throw VornError::io(POSIXSocket::errnoMessage("connect(" + path + ")", error));
        }
    }
    try {
        POSIXSocket::setNonBlocking(descriptor);
    } catch (...) {
        LocalSocket::close(descriptor);
        throw;
    }
    auto socket = SocketConnection::make(descriptor, executor, 30s, maxMessageBytes, false);
    auto client =
        std::shared_ptr<AutomationClient>(new AutomationClient(socket, defaultTimeout, executor));
    const std::weak_ptr<AutomationClient> weak = client;
    socket->start(
        [weak](SocketConnection::Event event) {
            const auto self = weak.lock();
            if (!self) return;
            switch (event.kind) {
            case SocketConnection::Event::Kind::frameTooLarge:
                self->failAll(
                    VornError(AutomationErrorCodes::messageTooLarge,
                              fmt::format("Server sent a message over {} bytes", event.limit)),
                    false);
                self->m_socket->close(SocketConnection::CloseReason::frameTooLarge(), true);
                return;
            case SocketConnection::Event::Kind::endOfInput:
                self->m_socket->close(SocketConnection::CloseReason::peerClosed(), true);
                return;
            case SocketConnection::Event::Kind::frame:
                self->receive(std::move(event.bytes));
                return;
            }
        },
        [weak](const SocketConnection::CloseReason&) {
            if (const auto self = weak.lock()) self->closedStep();
        });
    return client;
}

AutomationClient::AutomationClient(std::shared_ptr<SocketConnection> socket,
                                   Duration defaultTimeout, const asio::any_io_executor& executor)
    : m_socket(std::move(socket)), m_defaultTimeout(defaultTimeout),
      m_timerStrand(platform::makeStrand(executor)) {}

AutomationClient::~AutomationClient() {
    m_socket->close(SocketConnection::CloseReason::local(), true);
    finishNotifications();
}

bool AutomationClient::isOpen() const {
    {
        std::lock_guard lock(m_mutex);
        if (m_closedError) return false;
    }
    return !m_socket->isClosing();
}

void AutomationClient::close() { m_socket->close(SocketConnection::CloseReason::local(), true); }

bool AutomationClient::isWaitingForConsent(const VornError& error) {
    return error.code() == VornError::Code::timeout &&
           error.message().find("still waiting for you to answer its permission prompt") !=
               std::string::npos;
}

bool AutomationClient::isSocketConnectDenied(const VornError& error) {
    return error.code() == VornError::Code::permissionDenied &&
           error.message().starts_with("Not allowed to connect to");
}

VornError AutomationClient::unexpectedResult(const std::string& method,
                                             const std::exception_ptr& error) {
    return VornError(AutomationErrorCodes::protocolError,
                     "Unexpected " + method +
                         " result from server: " + AutomationErrorMapping::rpcError(error).message);
}

asio::awaitable<HelloResult> AutomationClient::hello(std::string clientName,
                                                     std::string clientVersion,
                                                     std::optional<Duration> timeout) {
    // Named, not a temporary inside co_await: g++ 12 destroys such aggregates twice.
    const HelloParams params{.clientName = std::move(clientName),
                             .clientVersion = std::move(clientVersion),
                             .protocolVersion = AutomationProtocol::version};
    co_return co_await call<Methods::Hello>(params, timeout);
}

// Receiving, on the connection's read strand.

void AutomationClient::receive(std::string frame) {
    auto parsed = RPCMessage::parse(frame);
    auto* message = std::get_if<RPCMessage>(&parsed);
    if (message == nullptr) return;
    if (auto* notification = std::get_if<RPCNotification>(&message->value)) {
        // Observers hear of a prompt before the stream's reader does.
        consentStep(*notification);
        return yieldNotification(std::move(*notification));
    }
    auto* response = std::get_if<RPCResponse>(&message->value);
    if (response == nullptr) return; // requests from the app are not served here
    if (!response->id) {
        if (const auto* error = response->error())
            failAll(AutomationErrorMapping::vornError(*error), true);
        return;
    }
    const auto* id = response->id->intValue();
    if (id == nullptr) return;
    std::optional<platform::Continuation<RPCResponse>> waiter;
    {
        std::lock_guard lock(m_mutex);
        const auto found = m_pending.find(*id);
        if (found == m_pending.end()) return; // a late answer to a call that already ended
        waiter = found->second;
        m_pending.erase(found);
    }
    waiter->resume(std::move(*response));
}

void AutomationClient::consentStep(const RPCNotification& notification) {
    if (notification.method == AutomationNotificationName::consentPending) {
        std::optional<ConsentPendingNotification> decoded;
        try {
            decoded = notification.decodeParams<ConsentPendingNotification>();
        } catch (...) {
            return;
        }
        const ConsentPendingNotification& pending = *decoded;
        const auto* id = pending.requestID.intValue();
        if (id == nullptr) return;
        std::function<void(const ConsentPendingNotification&)> observer;
        {
            std::lock_guard lock(m_mutex);
            const auto found = m_calls.find(*id);
            if (found == m_calls.end()) return;
            Call& call = found->second;
            Duration wait = fallbackConsentWait;
            if (const auto own = promptWait(pending.timeoutSeconds)) wait = *own;
            wait = std::min(wait, maxConsentWait);
            const auto candidate = Clock::now() + wait + call.limit;
            const auto cap = call.started + call.limit + maxConsentWait;
            // A prompt never shortens a call and never stretches it past the cap.
            call.deadline = std::min(cap, std::max(candidate, call.deadline));
            call.consent = pending;
            observer = call.observers.observer;
        }
        if (observer) observer(pending);
    } else if (notification.method == AutomationNotificationName::consentResolved) {
        std::optional<ConsentResolvedNotification> decoded;
        try {
            decoded = notification.decodeParams<ConsentResolvedNotification>();
        } catch (...) {
            return;
        }
        const ConsentResolvedNotification& resolved = *decoded;
        const auto* id = resolved.requestID.intValue();
        if (id == nullptr) return;
        std::function<void(const ConsentResolvedNotification&)> observer;
        {
            std::lock_guard lock(m_mutex);
            const auto found = m_calls.find(*id);
            if (found == m_calls.end()) return;
            Call& call = found->second;
            if (call.consent && call.consent->scope == resolved.scope) call.consent.reset();
            observer = call.observers.resolvedObserver;
        }
        if (observer) observer(resolved);
    }
}

void AutomationClient::yieldNotification(RPCNotification notification) {
    std::optional<platform::Continuation<std::optional<RPCNotification>>> reader;
    {
        std::lock_guard lock(m_mutex);
        if (m_notificationsFinished) return;
        if (m_notificationReader) {
            reader = std::move(m_notificationReader);
            m_notificationReader.reset();
        } else {
            // A reader that falls behind loses the oldest, never the newest.
            if (m_notifications.size() == notificationBufferSize) m_notifications.pop_front();
            m_notifications.push_back(std::move(notification));
            return;
        }
    }
    reader->resume(std::optional<RPCNotification>(std::move(notification)));
}

void AutomationClient::finishNotifications() {
    std::optional<platform::Continuation<std::optional<RPCNotification>>> reader;
    {
        std::lock_guard lock(m_mutex);
        m_notificationsFinished = true;
        reader = std::move(m_notificationReader);
        m_notificationReader.reset();
    }
    if (reader) reader->resume(std::optional<RPCNotification>());
}

asio::awaitable<std::optional<RPCNotification>> AutomationClient::nextNotification() {
    auto start =
        [self = shared_from_this()](platform::Continuation<std::optional<RPCNotification>> reader) {
            std::optional<RPCNotification> ready;
            bool finished = false;
            {
                std::lock_guard lock(self->m_mutex);
                if (!self->m_notifications.empty()) {
                    ready = std::move(self->m_notifications.front());
                    self->m_notifications.pop_front();
                } else if (self->m_notificationsFinished) {
                    finished = true;
                } else {
                    self->m_notificationReader = reader;
                    return;
                }
            }
            if (ready || finished) reader.resume(std::move(ready));
        };
    co_return co_await platform::withContinuation<std::optional<RPCNotification>>(std::move(start));
}

// Closing.

void AutomationClient::closedStep() {
    std::optional<VornError> error;
    {
        std::lock_guard lock(m_mutex);
        error = m_closedError;
    }
    if (!error)
        error = VornError::io(StringCatalogue::text(strings::agentClientClosed,
                                                    {{"product", ProductIdentity::name()}}));
    failAll(*error, true);
    finishNotifications();
}

void AutomationClient::fail(std::int64_t id, const VornError& error) {
    std::optional<platform::Continuation<RPCResponse>> waiter;
    {
        std::lock_guard lock(m_mutex);
        const auto found = m_pending.find(id);
        if (found == m_pending.end()) return; // the call already ended
        waiter = found->second;
        m_pending.erase(found);
    }
    waiter->fail(error);
}

void AutomationClient::failAll(const VornError& error, bool closing) {
    std::vector<platform::Continuation<RPCResponse>> waiters;
    {
        std::lock_guard lock(m_mutex);
        if (closing && !m_closedError) m_closedError = error;
        for (auto& [id, waiter] : m_pending) waiters.push_back(waiter);
        m_pending.clear();
    }
    for (const auto& waiter : waiters) waiter.fail(error);
}

// Calls.

asio::awaitable<JSONValue> AutomationClient::callRaw(std::string method,
                                                     std::optional<JSONValue> params,
                                                     std::optional<Duration> timeout,
                                                     ConsentWait::Observers observers) {
    auto self = shared_from_this();
    std::int64_t id = 0;
    {
        std::lock_guard lock(m_mutex);
        id = m_nextID++;
    }
    std::string line;
    try {
        line = WireCoding::encode(RPCRequest(id, method, std::move(params)));
    } catch (...) {
        throw VornError::invalidArgument("Could not encode request for " + method);
    }
    const Duration limit = timeout.value_or(m_defaultTimeout);
    const auto started = Clock::now();
    auto watcher = std::make_shared<asio::steady_timer>(m_timerStrand);
    {
        std::lock_guard lock(m_mutex);
        m_calls.emplace(id, Call{.method = method,
                                 .limit = limit,
                                 .started = started,
                                 .deadline = started + limit,
                                 .observers = std::move(observers),
                                 .consent = std::nullopt,
                                 .watcher = watcher});
    }
    watch(id, watcher);

    std::optional<RPCResponse> response;
    std::optional<VornError> failure;
    try {
        auto start = [self, id,
                      line = std::move(line)](platform::Continuation<RPCResponse> waiter) mutable {
            std::optional<VornError> closed;
            {
                std::lock_guard lock(self->m_mutex);
                closed = self->m_closedError;
                if (!closed) self->m_pending.emplace(id, waiter);
            }
            if (closed) return void(waiter.fail(*closed));
            self->m_socket->enqueue(std::move(line)); // not waited for
        };
        response = co_await platform::withContinuation<RPCResponse>(std::move(start));
    } catch (const VornError& error) {
        failure = error;
    } catch (...) {
        if (platform::isCancellation(std::current_exception()))
            failure = VornError::cancelledByUser(method + " was cancelled");
        else
            failure = VornError::wrapping(std::current_exception());
    }

    if (failure && (failure->code() == VornError::Code::cancelledByUser ||
                    failure->code() == VornError::Code::timeout)) {
        // The app stops the work too; a cancelled caller still gets to say so.
        co_await asio::this_coro::reset_cancellation_state();
        co_await sendCancel(id);
    }
    {
        std::lock_guard lock(m_mutex);
        m_pending.erase(id);
        m_calls.erase(id);
    }
    asio::post(m_timerStrand, [watcher] { watcher->cancel(); });
    if (failure) throw *failure;
    if (const auto* error = response->error()) throw AutomationErrorMapping::vornError(*error);
    co_return *response->result();
}

void AutomationClient::watch(std::int64_t id, std::shared_ptr<asio::steady_timer> timer) {
    // One timer per call, on the client's timer strand; it re-reads the deadline each time it
    // fires, so a deadline moved later by a consent prompt is honoured.
    asio::post(m_timerStrand, [weak = weak_from_this(), id, timer] {
        struct Loop {
            std::weak_ptr<AutomationClient> weak;
            std::int64_t id;
            std::shared_ptr<asio::steady_timer> timer;
            void operator()(const std::error_code& error = {}) const {
                if (error) return;
                const auto self = weak.lock();
                if (!self) return;
                std::optional<Clock::time_point> deadline;
                {
                    std::lock_guard lock(self->m_mutex);
                    const auto found = self->m_calls.find(id);
                    if (found == self->m_calls.end()) return; // the call ended
                    deadline = found->second.deadline;
                }
                if (Clock::now() >= *deadline) return self->timeOut(id);
                timer->expires_at(*deadline);
                timer->async_wait(*this);
            }
        };
        Loop{weak, id, timer}();
    });
}

void AutomationClient::timeOut(std::int64_t id) {
    std::optional<Call> call;
    {
        std::lock_guard lock(m_mutex);
        const auto found = m_calls.find(id);
        if (found == m_calls.end()) return;
        call = found->second;
    }
    const Duration waited =
        call->deadline == call->started + call->limit ? call->limit : Clock::now() - call->started;
    const double seconds = std::chrono::duration<double>(waited).count();
    if (call->consent) {
        fail(id,
             VornError::timeout(StringCatalogue::text(
                 strings::agentConsentGaveUp,
                 {{"method", call->method},
                  {"seconds", fmt::format("{}", static_cast<std::int64_t>(std::round(seconds)))},
                  {"product", ProductIdentity::name()},
                  {"activity", activityDescription(call->consent->scope)}})));
    } else {
        fail(id, VornError::timeout(call->method + " did not answer within " +
                                    shortestDecimal(seconds) + " seconds"));
    }
}

asio::awaitable<void> AutomationClient::sendCancel(std::int64_t id) {
    {
        std::lock_guard lock(m_mutex);
        if (m_closedError) co_return;
    }
    std::string line;
    try {
        line = WireCoding::encode(
            RPCNotification(std::string(AutomationNotificationName::cancel),
                            WireCoding::valueOf(CancelNotification{.requestID = id})));
    } catch (...) {
        co_return;
    }
    try {
        co_await m_socket->send(std::move(line));
    } catch (...) {
        // The connection is going; the app drops the request with it.
    }
}

} // namespace vorn
