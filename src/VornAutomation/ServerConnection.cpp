#include "VornAutomation/ServerConnection.hpp"

#include "VornAutomation/ProtocolNotifications.hpp"

#include "Platform/Concurrency/CancellationError.hpp"
#include "Platform/Concurrency/Sleep.hpp"

#include <asio/bind_cancellation_slot.hpp>
#include <asio/co_spawn.hpp>
#include <asio/detached.hpp>
#include <asio/post.hpp>
#include <asio/this_coro.hpp>

#include <fmt/format.h>

#include <algorithm>
#include <vector>

namespace vorn {
namespace {

using namespace std::chrono_literals;
using AutomationErrorMapping::rpcError;

RPCErrorObject tooManyRequests(std::string message) {
    return rpcError(VornError(AutomationErrorCodes::tooManyRequests, std::move(message)));
}

RPCErrorObject messageTooLarge(std::string message) {
    return rpcError(VornError(AutomationErrorCodes::messageTooLarge, std::move(message)));
}

} // namespace

void ServerConnection::RequestTask::cancel(const std::shared_ptr<RequestTask>& task) {
    // A cancellation signal is touched only where its coroutine runs.
    asio::post(task->strand, [task] { task->signal.emit(asio::cancellation_type::terminal); });
}

std::shared_ptr<ServerConnection>
ServerConnection::make(Settings settings, std::shared_ptr<SocketConnection> socket,
                       ClientIdentity identity, std::shared_ptr<AutomationHandler> handler,
                       std::shared_ptr<ClientLimits> limits, std::string clientKey,
                       asio::any_io_executor executor, std::function<void()> onClosed) {
    return std::shared_ptr<ServerConnection>(new ServerConnection(
        settings, std::move(socket), std::move(identity), std::move(handler), std::move(limits),
        std::move(clientKey), std::move(executor), std::move(onClosed)));
}

ServerConnection::ServerConnection(Settings settings, std::shared_ptr<SocketConnection> socket,
                                   ClientIdentity identity,
                                   std::shared_ptr<AutomationHandler> handler,
                                   std::shared_ptr<ClientLimits> limits, std::string clientKey,
                                   asio::any_io_executor executor, std::function<void()> onClosed)
    : m_settings(settings), m_socket(std::move(socket)),
      m_context(std::make_shared<ConnectionContext>(
          settings.id, std::move(identity),
          [weakSocket = std::weak_ptr<SocketConnection>(m_socket)](
              std::string bytes) -> asio::awaitable<void> {
              const auto connection = weakSocket.lock();
              if (!connection) throw VornError::io("Connection is closed");
              co_await connection->send(std::move(bytes));
          })),
      m_handler(std::move(handler)), m_limits(std::move(limits)), m_clientKey(std::move(clientKey)),
      m_executor(std::move(executor)), m_onClosed(std::move(onClosed)) {}

void ServerConnection::start() {
    auto self = shared_from_this();
    m_socket->start([self](SocketConnection::Event event) { self->receive(std::move(event)); },
                    [self](const SocketConnection::CloseReason&) { self->didClose(); });
    if (m_settings.idleTimeout) watchIdle(*m_settings.idleTimeout);
}

bool ServerConnection::isBusyOrClosed() const {
    std::lock_guard lock(m_mutex);
    return m_closed || !m_running.empty();
}

std::string ServerConnection::resultFrame(const RPCID& id, const EncodedJSON& result) {
    std::string idBytes;
    try {
        idBytes = WireCoding::encode(id);
    } catch (...) {
        idBytes = "null";
    }
    std::string frame;
    frame.reserve(result.data().size() + idBytes.size() + 40);
    frame += R"({"id":)";
    frame += idBytes;
    frame += R"(,"jsonrpc":"2.0","result":)";
    frame += result.data();
    frame += '}';
    return frame;
}

std::optional<std::string> ServerConnection::errorFrame(const std::optional<RPCID>& id,
                                                        const RPCErrorObject& error) {
    try {
        return WireCoding::encode(RPCResponse{.id = id, .outcome = error});
    } catch (...) {
        return std::nullopt;
    }
}

void ServerConnection::sendError(const std::optional<RPCID>& id, const RPCErrorObject& error) {
    if (auto frame = errorFrame(id, error)) m_socket->enqueue(std::move(*frame));
}

void ServerConnection::receive(SocketConnection::Event event) {
    switch (event.kind) {
    case SocketConnection::Event::Kind::frameTooLarge:
        sendError(std::nullopt,
                  messageTooLarge(fmt::format("Message exceeds {} bytes", event.limit)));
        return endInput();
    case SocketConnection::Event::Kind::endOfInput:
        return endInput();
    case SocketConnection::Event::Kind::frame:
        return receiveFrame(event.bytes);
    }
}

void ServerConnection::endInput() {
    bool idle = false;
    {
        std::lock_guard lock(m_mutex);
        m_inputEnded = true;
        idle = m_running.empty();
    }
    // Otherwise the last request to finish closes it, after its answer.
    if (idle) m_socket->close(SocketConnection::CloseReason::local(), false);
}

void ServerConnection::receiveFrame(const std::string& bytes) {
    {
        std::lock_guard lock(m_mutex);
        m_lastActivity = std::chrono::steady_clock::now();
    }
    auto parsed = RPCMessage::parse(bytes);
    if (auto* failure = std::get_if<RPCParseFailure>(&parsed))
        return sendError(failure->id, failure->error);
    auto& message = std::get<RPCMessage>(parsed);
    if (auto* request = std::get_if<RPCRequest>(&message.value))
        return dispatch(std::move(*request));
    if (auto* notification = std::get_if<RPCNotification>(&message.value)) {
        if (notification->method != AutomationNotificationName::cancel) return;
        try {
            cancel(notification->decodeParams<CancelNotification>().requestID);
        } catch (...) {
            // A cancel that cannot be read is ignored; notifications are never answered.
        }
    }
}

void ServerConnection::cancel(const RPCID& id) {
    std::shared_ptr<RequestTask> task;
    {
        std::lock_guard lock(m_mutex);
        const auto number = m_byRequestID.find(id);
        if (number == m_byRequestID.end()) return;
        const auto found = m_running.find(number->second);
        if (found != m_running.end()) task = found->second;
    }
    if (task) RequestTask::cancel(task);
}

void ServerConnection::dispatch(RPCRequest request) {
    std::function<asio::awaitable<EncodedJSON>()> work;
    const auto method = automationMethodFromRawValue(request.method);
    if (!method) {
        auto* unlisted = dynamic_cast<UnlistedMethodHandling*>(m_handler.get());
        if (unlisted == nullptr || !unlisted->handlesUnlistedMethod(request.method)) {
            return sendError(request.id, AutomationErrorMapping::protocolError(
                                             AutomationErrorMapping::Standard::methodNotFound,
                                             "Unknown method " + request.method));
        }
        work = [handler = m_handler, unlisted, name = request.method, params = request.params,
                context = m_context]() { return unlisted->handleUnlisted(name, params, context); };
    } else {
        AutomationRequest automationRequest(request.id, *method, request.params);
        if (*method == AutomationMethod::hello) {
            // Before admission, so a hello refused as a duplicate still names the client.
            try {
                m_context->setHello(automationRequest.decodeParams<HelloParams>());
            } catch (const VornError&) {
                // The handler reports bad hello params.
            }
        }
        work = [handler = m_handler, automationRequest = std::move(automationRequest),
                context = m_context]() { return handler->handle(automationRequest, context); };
    }

    enum class Refusal { none, closed, duplicate, connectionFull, clientFull };
    Refusal refusal = Refusal::none;
    {
        std::lock_guard lock(m_mutex);
        if (m_closed)
            refusal = Refusal::closed;
        else if (m_byRequestID.contains(request.id))
            refusal = Refusal::duplicate;
        else if (static_cast<int>(m_running.size()) >= m_settings.maxInFlight)
            refusal = Refusal::connectionFull;
        else if (!m_limits->beginRequest(m_clientKey))
            refusal = Refusal::clientFull;
        else {
            const std::uint64_t number = m_next++;
            m_byRequestID.emplace(request.id, number);
            auto task = std::make_shared<RequestTask>(platform::makeStrand(m_executor));
            m_running.emplace(number, task);
            // Posted, never run in place: the request must not start under the task mutex.
            // Any later cancel is posted to the same strand, so it finds the request started.
            asio::post(task->strand, [self = shared_from_this(), task, id = request.id, number,
                                      work = std::move(work)]() mutable {
                // The completion keeps the task, and with it the signal, alive while it runs.
                asio::co_spawn(task->strand, self->runRequest(id, number, std::move(work)),
                               asio::bind_cancellation_slot(task->signal.slot(),
                                                            [task](const std::exception_ptr&) {}));
            });
        }
    }
    switch (refusal) {
    case Refusal::none:
    case Refusal::closed:
        return;
    case Refusal::duplicate:
        return sendError(request.id, AutomationErrorMapping::protocolError(
                                         AutomationErrorMapping::Standard::invalidRequest,
                                         "Request id " + request.id.description() +
                                             " is already in flight on this connection"));
    case Refusal::connectionFull:
        return sendError(request.id, tooManyRequests(fmt::format(
                                         "{} requests are already running on this connection",
                                         m_settings.maxInFlight)));
    case Refusal::clientFull:
        return sendError(request.id, tooManyRequests("This client already has its maximum "
                                                     "number of requests running; wait for one "
                                                     "to finish"));
    }
}

asio::awaitable<void>
ServerConnection::runRequest(RPCID id, std::uint64_t number,
                             std::function<asio::awaitable<EncodedJSON>()> work) {
    auto self = shared_from_this();
    std::optional<std::string> frame;
    try {
        const EncodedJSON result = co_await work();
        frame = resultFrame(id, result);
        if (frame->size() > m_settings.maxMessageBytes)
            frame = errorFrame(id, messageTooLarge(fmt::format(
                                       "Result is {} bytes; the limit is {}. Omit inline or lower "
                                       "maxDimension.",
                                       frame->size(), m_settings.maxMessageBytes)));
    } catch (...) {
        frame = errorFrame(id, rpcError(std::current_exception()));
    }
    // A cancelled request still answers that it was cancelled.
    co_await asio::this_coro::reset_cancellation_state();
    {
        // The id is free before its answer goes out: a client that reuses an id as soon as it
        // has the answer must not find it still taken. The place stays counted until the end.
        std::lock_guard lock(m_mutex);
        const auto mapped = m_byRequestID.find(id);
        if (mapped != m_byRequestID.end() && mapped->second == number) m_byRequestID.erase(mapped);
    }
    if (frame) {
        try {
            co_await m_socket->send(std::move(*frame));
        } catch (...) {
            // The peer is gone or the line timed out: the socket closes itself.
        }
    }
    finish(id, number);
}

void ServerConnection::finish(const RPCID& id, std::uint64_t number) {
    bool closeNow = false;
    {
        std::lock_guard lock(m_mutex);
        // A connection that closed meanwhile has already given the place back.
        if (m_running.erase(number) > 0) m_limits->endRequest(m_clientKey);
        const auto mapped = m_byRequestID.find(id);
        if (mapped != m_byRequestID.end() && mapped->second == number) m_byRequestID.erase(mapped);
        m_lastActivity = std::chrono::steady_clock::now();
        closeNow = m_inputEnded && m_running.empty();
    }
    if (closeNow) m_socket->close(SocketConnection::CloseReason::local(), false);
}

void ServerConnection::watchIdle(Duration timeout) {
    const Duration interval = std::max<Duration>(timeout / 4, 5ms);
    auto watcher = std::make_shared<RequestTask>(platform::makeStrand(m_executor));
    bool cancelNow = false;
    {
        std::lock_guard lock(m_mutex);
        m_idleWatcher = watcher;
        cancelNow = m_closed;
    }
    auto watch = [](std::weak_ptr<ServerConnection> weak, Duration limit,
                    Duration pause) -> asio::awaitable<void> {
        for (;;) {
            try {
                co_await platform::sleepFor(pause);
            } catch (...) {
                co_return; // cancelled: the connection closed
            }
            const auto self = weak.lock();
            if (!self) co_return;
            bool idle = false;
            {
                std::lock_guard lock(self->m_mutex);
                idle = !self->m_closed && self->m_running.empty() &&
                       std::chrono::steady_clock::now() - self->m_lastActivity >= limit;
            }
            if (idle) {
                self->m_socket->close(SocketConnection::CloseReason::local(), false);
                co_return;
            }
        }
    };
    // Started from its strand, like a request, so that a cancel posted there finds it started.
    asio::post(watcher->strand, [watcher, watch, weak = weak_from_this(), timeout, interval] {
        asio::co_spawn(watcher->strand, watch(weak, timeout, interval),
                       asio::bind_cancellation_slot(watcher->signal.slot(),
                                                    [watcher](const std::exception_ptr&) {}));
    });
    if (cancelNow) RequestTask::cancel(watcher);
}

void ServerConnection::didClose() {
    m_context->markClosed();
    std::vector<std::shared_ptr<RequestTask>> tasks;
    std::shared_ptr<RequestTask> watcher;
    {
        std::lock_guard lock(m_mutex);
        m_closed = true;
        for (auto& [number, task] : m_running) tasks.push_back(task);
        m_running.clear();
        m_byRequestID.clear();
        watcher = std::move(m_idleWatcher);
    }
    for (std::size_t i = 0; i < tasks.size(); ++i) m_limits->endRequest(m_clientKey);
    for (const auto& task : tasks) RequestTask::cancel(task);
    if (watcher) RequestTask::cancel(watcher);
    if (m_onClosed) m_onClosed();
}

} // namespace vorn
