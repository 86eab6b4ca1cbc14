#pragma once

#include "Support/AgentTestHandler.hpp"

#include "VornAutomation/LiveProcessInspector.hpp"
#include "VornAutomation/UnixSocketServer.hpp"

#include "Platform/Concurrency/BlockingWait.hpp"
#include "Platform/Concurrency/WorkPool.hpp"
#include "Platform/TemporaryFolder.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace vorn::test {

using namespace std::chrono_literals;

// Reaching this means the code under test hangs: abort with a message rather than wait on.
inline constexpr int progressDeadlineMilliseconds = 60'000;

// Waits until `condition` holds; it must come true, so there is no time limit but the progress
// deadline.
inline void eventually(const std::function<bool()>& condition) {
    const auto deadline = std::chrono::steady_clock::now() + 60s;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) {
            std::fputs("condition never came true\n", stderr);
            std::abort();
        }
        std::this_thread::sleep_for(1ms);
    }
}

// A plain blocking client, built from system calls alone so that it checks the server without
// sharing its code.
class RawPeer {
public:
    explicit RawPeer(const std::filesystem::path& socket) {
        m_fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::snprintf(address.sun_path, sizeof address.sun_path, "%s", socket.c_str());
        if (::connect(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
            ADD_FAILURE() << "connect failed: " << errno;
    }
    ~RawPeer() {
        if (m_fd >= 0) ::close(m_fd);
    }
    RawPeer(const RawPeer&) = delete;
    RawPeer& operator=(const RawPeer&) = delete;

    // A peer that may close while we still write (after an oversized line) passes
    // failureIsFine.
    void write(const std::string& bytes, bool failureIsFine = false) {
        std::size_t written = 0;
        while (written < bytes.size()) {
            const auto count =
                ::send(m_fd, bytes.data() + written, bytes.size() - written, MSG_NOSIGNAL);
            if (count <= 0) {
                if (!failureIsFine) ADD_FAILURE() << "send failed: " << errno;
                return;
            }
            written += static_cast<std::size_t>(count);
        }
    }
    void writeLine(const std::string& line) { write(line + "\n"); }
    void shutdownWriting() { ::shutdown(m_fd, SHUT_WR); }

    // The next line without its line feed; none at end of input.
    std::optional<std::string> readLine() {
        for (;;) {
            const auto end = m_buffer.find('\n');
            if (end != std::string::npos) {
                std::string line = m_buffer.substr(0, end);
                m_buffer.erase(0, end + 1);
                return line;
            }
            pollfd entry{.fd = m_fd, .events = POLLIN, .revents = 0};
            if (::poll(&entry, 1, progressDeadlineMilliseconds) != 1) {
                std::fputs("no answer from the server\n", stderr);
                std::abort();
            }
            char chunk[65536];
            const auto count = ::read(m_fd, chunk, sizeof chunk);
            if (count <= 0) return std::nullopt;
            m_buffer.append(chunk, static_cast<std::size_t>(count));
        }
    }

    // Every line until the server closes.
    std::vector<std::string> readToEnd() {
        std::vector<std::string> lines;
        while (auto line = readLine()) lines.push_back(std::move(*line));
        return lines;
    }

    int descriptor() const { return m_fd; }

private:
    int m_fd = -1;
    std::string m_buffer;
};

inline UnixSocketServer::Configuration testConfiguration(const std::filesystem::path& socket) {
    return {.socketURL = socket,
            .maxMessageBytes = 33'554'432,
            .maxRequestBytes = UnixSocketServer::Configuration::defaultMaxRequestBytes,
            .uidPolicy = {.allowedUID = ::getuid()},
            .writeTimeout = 30s,
            .maxConnections = 64,
            .maxInFlightPerConnection = 16,
            .maxConnectionsPerClient = 16,
            .maxInFlightPerClient = 32,
            .idleTimeout = std::nullopt};
}

inline std::shared_ptr<const ClientIdentityResolver> liveResolver() {
    return std::make_shared<const ClientIdentityResolver>(std::make_shared<LiveProcessInspector>(),
                                                          std::set<std::string, std::less<>>{}, 4);
}

// A server on a private socket in a temporary support folder, stopped when the test ends.
class RunningServer {
public:
    explicit RunningServer(const std::function<void(UnixSocketServer::Configuration&)>& adjust = {},
                           std::shared_ptr<AutomationRouter> router = nullptr)
        : socketPath(folder.path() / "support" / "agent.sock") {
        auto configuration = testConfiguration(socketPath);
        if (adjust) adjust(configuration);
        server = UnixSocketServer::make(configuration, router ? router : makeTestRouter(),
                                        liveResolver(), pool.executor());
        server->start();
    }
    ~RunningServer() { platform::blockingWait(pool.executor(), server->stop()); }

    platform::TemporaryFolder folder;
    platform::WorkPool pool{4};
    std::filesystem::path socketPath;
    std::shared_ptr<UnixSocketServer> server;
};

// The lines the test method is asked for with.
inline std::string testRequest(const std::string& id, const std::string& params) {
    return R"({"jsonrpc":"2.0","id":)" + id + R"(,"method":"list_displays","params":)" + params +
           "}";
}

} // namespace vorn::test
