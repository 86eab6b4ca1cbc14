#pragma once

#include "VornAutomation/AutomationHandler.hpp"
#include "VornAutomation/ClientLimits.hpp"
#include "VornAutomation/SocketConnection.hpp"

#include "Platform/Concurrency/Strand.hpp"

#include <asio/any_io_executor.hpp>
#include <asio/cancellation_signal.hpp>

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

namespace vorn {

// One admitted connection of the agent server: reads JSON-RPC frames, admits each request (no
// duplicate id, a limit per connection and one per client process), runs every admitted
// request as its own coroutine through the handler, writes one response line per request,
// honours "cancel", and closes when the peer is done or the connection sits idle. Kept alive
// by its socket's handlers and, while registered, by the server.
class ServerConnection : public std::enable_shared_from_this<ServerConnection> {
public:
    using Duration = std::chrono::steady_clock::duration;

    struct Settings {
        std::uint64_t id;
        std::size_t maxMessageBytes; // the largest result frame written
        int maxInFlight;             // requests running at once on this connection
        std::optional<Duration> idleTimeout;
    };

    static std::shared_ptr<ServerConnection>
    make(Settings settings, std::shared_ptr<SocketConnection> socket, ClientIdentity identity,
         std::shared_ptr<AutomationHandler> handler, std::shared_ptr<ClientLimits> limits,
         std::string clientKey, asio::any_io_executor executor, std::function<void()> onClosed);

    // Starts reading, and the idle watcher when there is an idle time-out.
    void start();

    const std::shared_ptr<ConnectionContext>& context() const { return m_context; }
    const std::shared_ptr<SocketConnection>& socket() const { return m_socket; }
    // True when the socket has closed or is closing, or a request runs: not idle.
    bool isBusyOrClosed() const;

    // The bytes of one result line: the request id, "jsonrpc" and the result's bytes spliced in
    // unchanged, in the wire encoder's key order. Never fails.
    static std::string resultFrame(const RPCID& id, const EncodedJSON& result);
    // The bytes of one error line, or nothing when it cannot be encoded.
    static std::optional<std::string> errorFrame(const std::optional<RPCID>& id,
                                                 const RPCErrorObject& error);

private:
    struct RequestTask {
        explicit RequestTask(platform::Strand s) : strand(std::move(s)) {}
        platform::Strand strand; // the request runs here, so it is cancelled from here
        asio::cancellation_signal signal;
        static void cancel(const std::shared_ptr<RequestTask>& task);
    };

    ServerConnection(Settings settings, std::shared_ptr<SocketConnection> socket,
                     ClientIdentity identity, std::shared_ptr<AutomationHandler> handler,
                     std::shared_ptr<ClientLimits> limits, std::string clientKey,
                     asio::any_io_executor executor, std::function<void()> onClosed);

    void receive(SocketConnection::Event event);
    void receiveFrame(const std::string& bytes);
    void dispatch(RPCRequest request);
    void sendError(const std::optional<RPCID>& id, const RPCErrorObject& error);
    void cancel(const RPCID& id);
    void finish(const RPCID& id, std::uint64_t number);
    void endInput();
    void watchIdle(Duration timeout);
    void didClose();
    asio::awaitable<void> runRequest(RPCID id, std::uint64_t number,
                                     std::function<asio::awaitable<EncodedJSON>()> work);

    const Settings m_settings;
    const std::shared_ptr<SocketConnection> m_socket;
    const std::shared_ptr<ConnectionContext> m_context;
    const std::shared_ptr<AutomationHandler> m_handler;
    const std::shared_ptr<ClientLimits> m_limits;
    const std::string m_clientKey;
    const asio::any_io_executor m_executor;
    const std::function<void()> m_onClosed;

    mutable std::mutex m_mutex; // the task mutex; may be held while ClientLimits takes its own
    std::uint64_t m_next = 1;
    std::map<std::uint64_t, std::shared_ptr<RequestTask>> m_running;
    std::unordered_map<RPCID, std::uint64_t> m_byRequestID;
    bool m_closed = false;
    bool m_inputEnded = false;
    std::chrono::steady_clock::time_point m_lastActivity = std::chrono::steady_clock::now();
    std::shared_ptr<RequestTask> m_idleWatcher;
};

} // namespace vorn
