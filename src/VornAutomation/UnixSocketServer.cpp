#include "VornAutomation/UnixSocketServer.hpp"

#include "VornAutomation/POSIXSocket.hpp"
#include "VornAutomation/PrivateFiles.hpp"
#include "VornAutomation/ServerConnection.hpp"
#include "VornAutomation/SocketConnection.hpp"

#include "VornCore/Identity/VornLog.hpp"
#include "VornCore/SecureRandom.hpp"
#include "VornCore/VornError.hpp"

#include "Platform/Folders/FileCalls.hpp"
#include "Platform/Sockets/LocalSocket.hpp"

#include <asio/bind_executor.hpp>
#include <asio/co_spawn.hpp>
#include <asio/detached.hpp>
#include <asio/post.hpp>

#include <fmt/format.h>
#include <spdlog/logger.h>

#include <algorithm>
#include <cassert>
#include <cerrno>

namespace vorn {
namespace {

namespace FileCalls = platform::FileCalls;
namespace LocalSocket = platform::LocalSocket;
using AutomationErrorMapping::rpcError;

constexpr int listenBacklog = 64;

const std::shared_ptr<spdlog::logger>& log() {
    static const auto logger = VornLog::logger("VornAutomation");
    return logger;
}

std::string folderOf(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

} // namespace

std::shared_ptr<UnixSocketServer>
UnixSocketServer::make(Configuration configuration, std::shared_ptr<AutomationHandler> handler,
                       std::shared_ptr<const ClientIdentityResolver> resolver,
                       asio::any_io_executor executor) {
    return std::shared_ptr<UnixSocketServer>(new UnixSocketServer(
        std::move(configuration), std::move(handler), std::move(resolver), std::move(executor)));
}

UnixSocketServer::UnixSocketServer(Configuration configuration,
                                   std::shared_ptr<AutomationHandler> handler,
                                   std::shared_ptr<const ClientIdentityResolver> resolver,
                                   asio::any_io_executor executor)
    : m_configuration(std::move(configuration)), m_handler(std::move(handler)),
      m_resolver(std::move(resolver)), m_executor(std::move(executor)),
      m_acceptStrand(platform::makeStrand(m_executor)),
      m_limits(std::make_shared<ClientLimits>(m_configuration.maxConnectionsPerClient,
                                              m_configuration.maxInFlightPerClient)) {
    assert(m_configuration.maxMessageBytes >= 1 && m_configuration.maxRequestBytes >= 1);
    assert(m_configuration.maxInFlightPerConnection >= 1);
    assert(m_configuration.maxConnectionsPerClient >= 1);
    assert(m_configuration.maxInFlightPerClient >= 1);
}

bool UnixSocketServer::isRunning() const {
    std::lock_guard lock(m_mutex);
    return m_running;
}

int UnixSocketServer::connectionCount() const {
    std::lock_guard lock(m_mutex);
    return static_cast<int>(m_connections.size());
}

// Starting.

void UnixSocketServer::start() {
    {
        std::lock_guard lock(m_mutex);
        if (m_running || m_starting) return;
        m_starting = true;
    }
    const std::string path = m_configuration.socketURL.string();
    try {
        // Before anything on disk is touched.
        POSIXSocket::checkAddress(path);
        PrivateFiles::prepareDirectory(m_configuration.socketURL.parent_path());
        const int startupLock = lockStartup(path);
        const auto releaseStartupLock = [startupLock] {
            FileCalls::unlock(startupLock);
            FileCalls::closeDescriptor(startupLock);
        };
        try {
            removeStaleSocket(path);
            const int descriptor = POSIXSocket::makeSocket();
            FileID file;
            try {
                file = bindPrivately(descriptor, path);
            } catch (...) {
                LocalSocket::close(descriptor);
                throw;
            }
            try {
                if (const int error = LocalSocket::listen(descriptor, listenBacklog))
                    throw VornError::io(POSIXSocket::errnoMessage("listen", error));
                POSIXSocket::setNonBlocking(descriptor);
            } catch (...) {
                LocalSocket::close(descriptor);
                unlinkIfStill(path, file);
                throw;
            }
            auto source =
                std::make_shared<asio::posix::stream_descriptor>(m_acceptStrand, descriptor);
            {
                std::lock_guard lock(m_mutex);
                m_running = true;
                m_acceptSource = source;
                m_boundFile = file;
            }
            asio::post(m_acceptStrand, [self = shared_from_this()] { self->waitForPeers(); });
            log()->info("Automation server listening");
        } catch (...) {
            releaseStartupLock();
            throw;
        }
        releaseStartupLock();
    } catch (...) {
        std::lock_guard lock(m_mutex);
        m_starting = false;
        throw;
    }
    std::lock_guard lock(m_mutex);
    m_starting = false;
}

int UnixSocketServer::lockStartup(const std::string& socketPath) {
    const std::string lockPath = socketPath + ".lock";
    int descriptor = -1;
    if (const int error = FileCalls::openLockFile(lockPath, descriptor))
        throw VornError::io(POSIXSocket::errnoMessage("open(" + lockPath + ")", error));
    // Two processes starting at once take turns here; the second then finds the first's
    // live socket.
    if (const int error = FileCalls::lockExclusiveWaiting(descriptor)) {
        FileCalls::closeDescriptor(descriptor);
        throw VornError::io(POSIXSocket::errnoMessage("flock(" + lockPath + ")", error));
    }
    return descriptor;
}

void UnixSocketServer::removeStaleSocket(const std::string& socketPath) {
    FileCalls::LinkStatus status;
    if (FileCalls::linkStatus(socketPath, status) != 0) return;
    if (!status.isSocket)
        throw VornError::io(socketPath + " exists and is not a socket; refusing to replace it");
    if (isListening(socketPath))
        throw VornError::io("Another process is already listening on " + socketPath);
    const int error = FileCalls::removeFile(socketPath);
    if (error != 0 && error != ENOENT)
        throw VornError::io(POSIXSocket::errnoMessage("unlink(" + socketPath + ")", error));
}

UnixSocketServer::FileID UnixSocketServer::bindPrivately(int descriptor,
                                                         const std::string& socketPath) {
    const std::string folder = folderOf(socketPath);
    const std::string name = fmt::format(".s.{:06x}", SecureRandom::number() % 0x1000000);
    std::string temporary = folder.empty() ? name : folder + "/" + name;
    if (temporary.size() > POSIXSocket::maxPathBytes) temporary = socketPath;

    POSIXSocket::bind(descriptor, temporary);
    try {
        if (const int error = FileCalls::changeMode(temporary, 0600))
            throw VornError::io(POSIXSocket::errnoMessage("chmod(" + temporary + ")", error));
        FileCalls::LinkStatus status;
        if (const int error = FileCalls::linkStatus(temporary, status))
            throw VornError::io(POSIXSocket::errnoMessage("lstat(" + temporary + ")", error));
        if (!status.isSocket || status.ownerUID != FileCalls::currentUID() || status.mode != 0600)
            throw VornError::io(temporary + " is not a private socket after bind");
        const FileID file{.device = status.device, .inode = status.inode};
        if (temporary == socketPath) return file;
        // Never over a file that appeared at the path meanwhile.
        if (const int error = FileCalls::renameNoReplace(temporary, socketPath))
            throw VornError::io(POSIXSocket::errnoMessage("rename(" + socketPath + ")", error));
        return file;
    } catch (...) {
        if (temporary != socketPath) FileCalls::removeFile(temporary);
        throw;
    }
}

void UnixSocketServer::unlinkIfStill(const std::string& socketPath, const FileID& file) {
    FileCalls::LinkStatus status;
    if (FileCalls::linkStatus(socketPath, status) != 0) return;
    if (status.device == file.device && status.inode == file.inode)
        FileCalls::removeFile(socketPath);
}

bool UnixSocketServer::isListening(const std::filesystem::path& socketURL) {
    const std::string path = socketURL.string();
    if (path.empty() || path.size() > POSIXSocket::maxPathBytes) return false;
    int probe = -1;
    if (LocalSocket::makeSocket(probe) != 0) return false;
    const bool connected = LocalSocket::connect(probe, path) == 0;
    LocalSocket::close(probe);
    return connected;
}

// Accepting, on the accept strand.

void UnixSocketServer::waitForPeers() {
    std::shared_ptr<asio::posix::stream_descriptor> source;
    {
        std::lock_guard lock(m_mutex);
        source = m_acceptSource;
    }
    if (!source || !source->is_open()) return;
    source->async_wait(asio::posix::stream_descriptor::wait_read,
                       asio::bind_executor(m_acceptStrand, [self = shared_from_this(),
                                                            source](const std::error_code& error) {
                           if (error || !source->is_open()) return; // stopped
                           self->acceptPending();
                           self->waitForPeers();
                       }));
}

void UnixSocketServer::acceptPending() {
    std::shared_ptr<asio::posix::stream_descriptor> source;
    {
        std::lock_guard lock(m_mutex);
        source = m_acceptSource;
    }
    if (!source) return;
    // One readable event takes every waiting peer; one bad peer never stops the loop.
    for (;;) {
        int descriptor = -1;
        const int error = LocalSocket::accept(source->native_handle(), descriptor);
        if (error == EINTR || error == ECONNABORTED) continue;
        if (error == EAGAIN || error == EWOULDBLOCK) return;
        if (error != 0) {
            log()->error("accept failed: errno {}", error);
            return;
        }
        PeerCredentials credentials;
        try {
            credentials = POSIXSocket::peerCredentials(descriptor);
        } catch (const VornError&) {
            LocalSocket::close(descriptor);
            continue;
        }
        admit(descriptor, credentials);
    }
}

void UnixSocketServer::admit(int descriptor, const PeerCredentials& credentials) {
    std::shared_ptr<SocketConnection> socket;
    try {
        socket = SocketConnection::make(
            descriptor, m_executor, m_configuration.writeTimeout,
            std::min(m_configuration.maxRequestBytes, m_configuration.maxMessageBytes), true);
    } catch (const VornError&) {
        return; // the descriptor is closed
    }
    const std::string clientKey = credentials.processKey();

    std::optional<VornError> refusal;
    if (!m_configuration.uidPolicy.permits(credentials)) {
        refusal = m_configuration.uidPolicy.rejection(credentials);
    } else {
        int present = 0;
        {
            std::lock_guard lock(m_mutex);
            present = m_pendingAccepts + static_cast<int>(m_connections.size());
        }
        if (present >= m_configuration.maxConnections)
            refusal = VornError::unsupported("Too many automation clients connected");
        else if (!m_limits->openConnection(clientKey))
            refusal = VornError(AutomationErrorCodes::tooManyRequests,
                                fmt::format("This client already has {} connections open; "
                                            "reuse one",
                                            m_configuration.maxConnectionsPerClient));
    }
    if (refusal) {
        log()->info("Rejected automation peer pid {} uid {}", credentials.pid, credentials.uid);
        socket->start([](SocketConnection::Event) {}, [](const SocketConnection::CloseReason&) {});
        if (auto frame = ServerConnection::errorFrame(std::nullopt, rpcError(*refusal)))
            socket->enqueue(std::move(*frame));
        socket->close(SocketConnection::CloseReason::local(), false);
        return;
    }

    std::optional<std::uint64_t> id;
    {
        std::lock_guard lock(m_mutex);
        if (m_running) {
            ++m_pendingAccepts;
            id = m_nextConnectionID++;
        }
    }
    if (!id) {
        m_limits->closeConnection(clientKey);
        socket->close(SocketConnection::CloseReason::local(), true);
        socket->start([](SocketConnection::Event) {}, [](const SocketConnection::CloseReason&) {});
        return;
    }
    // Identity resolution reads the peer's process and may be slow: never on the accept strand.
    asio::post(m_executor, [self = shared_from_this(), credentials, id = *id,
                            socket = std::move(socket), clientKey]() mutable {
        asio::co_spawn(self->m_executor,
                       self->admission(credentials, id, std::move(socket), std::move(clientKey)),
                       asio::detached);
    });
}

asio::awaitable<void> UnixSocketServer::admission(PeerCredentials credentials, std::uint64_t id,
                                                  std::shared_ptr<SocketConnection> socket,
                                                  std::string clientKey) {
    auto self = shared_from_this();
    ClientIdentity identity = m_resolver->resolve(credentials);
    auto connection = ServerConnection::make(
        {.id = id,
         .maxMessageBytes = m_configuration.maxMessageBytes,
         .maxInFlight = m_configuration.maxInFlightPerConnection,
         .idleTimeout = m_configuration.idleTimeout},
        socket, std::move(identity), m_handler, m_limits, clientKey, m_executor,
        [limits = m_limits, clientKey, weakServer = weak_from_this(), id] {
            limits->closeConnection(clientKey);
            if (auto server = weakServer.lock()) server->connectionClosed(id);
        });
    bool running = false;
    {
        std::lock_guard lock(m_mutex);
        --m_pendingAccepts;
        running = m_running;
        if (running) m_connections.emplace(id, connection);
    }
    connection->start();
    // Stopped meanwhile: close through the usual path, which lets a waiting stop() finish.
    if (!running) socket->close(SocketConnection::CloseReason::local(), true);
    co_return;
}

// Stopping.

asio::awaitable<void> UnixSocketServer::stop() {
    std::vector<std::shared_ptr<ServerConnection>> connections;
    std::shared_ptr<asio::posix::stream_descriptor> source;
    std::optional<FileID> file;
    {
        std::lock_guard lock(m_mutex);
        for (const auto& [id, connection] : m_connections) connections.push_back(connection);
        m_running = false;
        source = std::move(m_acceptSource);
        m_acceptSource = nullptr;
        file = m_boundFile;
        m_boundFile.reset();
    }
    if (source) {
        // Closing the source closes the listening descriptor; on its strand, like every use.
        asio::post(m_acceptStrand, [source] {
            std::error_code ignored;
            source->cancel(ignored);
            source->close(ignored);
        });
    }
    if (file) unlinkIfStill(m_configuration.socketURL.string(), *file);
    for (const auto& connection : connections)
        connection->socket()->close(SocketConnection::CloseReason::local(), true);

    auto wait = [self = shared_from_this()](platform::Continuation<void> drained) {
        bool done = false;
        {
            std::lock_guard lock(self->m_mutex);
            done = self->m_connections.empty() && self->m_pendingAccepts == 0;
            if (!done) self->m_drainWaiters.push_back(drained);
        }
        if (done) drained.resume();
    };
    co_await platform::withContinuation<void>(std::move(wait));
}

void UnixSocketServer::connectionClosed(std::uint64_t id) {
    std::vector<platform::Continuation<void>> waiters;
    {
        std::lock_guard lock(m_mutex);
        m_connections.erase(id);
        if (m_connections.empty() && m_pendingAccepts == 0) waiters.swap(m_drainWaiters);
    }
    for (const auto& waiter : waiters) waiter.resume();
}

int UnixSocketServer::closeIdleConnections() {
    std::vector<std::shared_ptr<ServerConnection>> connections;
    {
        std::lock_guard lock(m_mutex);
        for (const auto& [id, connection] : m_connections) connections.push_back(connection);
    }
    int closed = 0;
    for (const auto& connection : connections) {
        if (connection->isBusyOrClosed()) continue;
        connection->socket()->close(SocketConnection::CloseReason::local(), false);
        ++closed;
    }
    return closed;
}

} // namespace vorn
