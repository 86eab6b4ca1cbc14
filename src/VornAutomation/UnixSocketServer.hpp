#pragma once

#include "VornAutomation/AutomationHandler.hpp"
#include "VornAutomation/ClientIdentityResolver.hpp"
#include "VornAutomation/ClientLimits.hpp"
#include "VornAutomation/PeerCredentials.hpp"

#include "Platform/Concurrency/Continuation.hpp"
#include "Platform/Concurrency/Strand.hpp"

#include <asio/any_io_executor.hpp>
#include <asio/awaitable.hpp>
#include <asio/posix/stream_descriptor.hpp>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace vorn {

class ServerConnection;
class SocketConnection;

// The listening side of the agent protocol: one Unix-domain socket at a fixed path in the
// private support folder. It never replaces a socket another live process listens on, never
// lets a socket be reachable by another user even for an instant (it binds under a hidden
// name, makes the file 0600 and only then renames it into place), and never unlinks a socket
// file that is no longer its own. Shared by its owner, the accept strand and admission tasks;
// every member may be called from any thread.
class UnixSocketServer : public std::enable_shared_from_this<UnixSocketServer> {
public:
    using Duration = std::chrono::steady_clock::duration;

    struct Configuration {
        static constexpr std::size_t defaultMaxRequestBytes = 4'194'304;

        std::filesystem::path socketURL;
        std::size_t maxMessageBytes; // the largest frame written; larger results become errors
        std::size_t maxRequestBytes; // the largest frame read
        PeerUIDPolicy uidPolicy;
        Duration writeTimeout;
        int maxConnections; // counting admissions still in progress
        int maxInFlightPerConnection;
        int maxConnectionsPerClient;
        int maxInFlightPerClient;
        std::optional<Duration> idleTimeout; // absent: a silent connection stays open
    };

    // The identity of the socket file this server bound.
    struct FileID {
        std::uint64_t device = 0;
        std::uint64_t inode = 0;
        bool operator==(const FileID&) const = default;
    };

    // Touches no file and opens no socket. The limits of the configuration must be at least 1.
    // `executor` runs the accept strand, the connections and the requests.
    static std::shared_ptr<UnixSocketServer>
    make(Configuration configuration, std::shared_ptr<AutomationHandler> handler,
         std::shared_ptr<const ClientIdentityResolver> resolver, asio::any_io_executor executor);

    // Makes the socket and begins accepting; throws VornError and then stays stopped. A call
    // while running or while another start is under way returns at once. May block while
    // another process holds the start-up lock.
    void start();
    // Stops accepting, removes the socket file if it is still ours, closes every connection
    // and returns once every one (and every admission in progress) is gone. Never fails.
    asio::awaitable<void> stop();

    bool isRunning() const;
    int connectionCount() const;
    // Closes every open connection with no request running, after its queued lines; how many.
    int closeIdleConnections();

    // True when a connection to the path succeeds at once. Never throws.
    static bool isListening(const std::filesystem::path& socketURL);

    const Configuration& configuration() const { return m_configuration; }

    // The steps of start() and stop(), open for the tests of the socket file's life.
    static int lockStartup(const std::string& socketPath);
    static void removeStaleSocket(const std::string& socketPath);
    static FileID bindPrivately(int descriptor, const std::string& socketPath);
    static void unlinkIfStill(const std::string& socketPath, const FileID& file);

private:
    UnixSocketServer(Configuration configuration, std::shared_ptr<AutomationHandler> handler,
                     std::shared_ptr<const ClientIdentityResolver> resolver,
                     asio::any_io_executor executor);

    void waitForPeers();
    void acceptPending();
    void admit(int descriptor, const PeerCredentials& credentials);
    asio::awaitable<void> admission(PeerCredentials credentials, std::uint64_t id,
                                    std::shared_ptr<SocketConnection> socket,
                                    std::string clientKey);
    void connectionClosed(std::uint64_t id);

    const Configuration m_configuration;
    const std::shared_ptr<AutomationHandler> m_handler;
    const std::shared_ptr<const ClientIdentityResolver> m_resolver;
    const asio::any_io_executor m_executor;
    platform::Strand m_acceptStrand;
    const std::shared_ptr<ClientLimits> m_limits;

    mutable std::mutex m_mutex; // never held with another lock, nor across a call out
    bool m_running = false;
    bool m_starting = false;
    std::shared_ptr<asio::posix::stream_descriptor> m_acceptSource; // used on m_acceptStrand
    std::optional<FileID> m_boundFile;
    std::map<std::uint64_t, std::shared_ptr<ServerConnection>> m_connections;
    int m_pendingAccepts = 0;
    std::uint64_t m_nextConnectionID = 1;
    std::vector<platform::Continuation<void>> m_drainWaiters;
};

} // namespace vorn
