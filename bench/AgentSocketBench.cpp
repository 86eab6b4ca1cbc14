// Agent protocol round trips: small calls through our client and server (p50 and p99), beside
// a bare blocking echo over a Unix socket in C calls, and one 32 MiB result delivered whole.
#include "Support/AgentTestHandler.hpp"

#include "VornAutomation/AutomationClient.hpp"
#include "VornAutomation/LiveProcessInspector.hpp"
#include "VornAutomation/UnixSocketServer.hpp"

#include "Platform/Concurrency/BlockingWait.hpp"
#include "Platform/Concurrency/WorkPool.hpp"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr int roundTrips = 100'000;

void reportPercentiles(benchmark::State& state, std::vector<double>& microseconds) {
    std::sort(microseconds.begin(), microseconds.end());
    const auto at = [&](double fraction) {
        return microseconds[static_cast<std::size_t>(fraction * (microseconds.size() - 1))];
    };
    state.counters["p50_us"] = at(0.50);
    state.counters["p99_us"] = at(0.99);
    state.counters["max_us"] = microseconds.back();
}

// A running server on a private socket in a fresh folder, and one client connected to it.
struct Setup {
    Setup() {
        char pattern[] = "/tmp/kivvo-bench-XXXXXX";
        folder = ::mkdtemp(pattern);
        const auto socket = folder / "agent.sock";
        server = vorn::UnixSocketServer::make(
            {.socketURL = socket,
             .maxMessageBytes = 33'554'432,
             .maxRequestBytes = vorn::UnixSocketServer::Configuration::defaultMaxRequestBytes,
             .uidPolicy = {.allowedUID = ::getuid()},
             .writeTimeout = 30s,
             .maxConnections = 64,
             .maxInFlightPerConnection = 16,
             .maxConnectionsPerClient = 16,
             .maxInFlightPerClient = 32,
             .idleTimeout = 900s},
            vorn::test::makeTestRouter(),
            std::make_shared<const vorn::ClientIdentityResolver>(
                std::make_shared<vorn::LiveProcessInspector>(),
                std::set<std::string, std::less<>>{}, 4),
            pool.executor());
        server->start();
        client = vorn::AutomationClient::connect(socket, 60s, 33'554'432, pool.executor());
    }
    ~Setup() {
        client.reset();
        vorn::platform::blockingWait(pool.executor(), server->stop());
        std::filesystem::remove_all(folder);
    }

    vorn::platform::WorkPool pool{4};
    std::filesystem::path folder;
    std::shared_ptr<vorn::UnixSocketServer> server;
    std::shared_ptr<vorn::AutomationClient> client;
};

void agentRoundTrip(benchmark::State& state) {
    Setup setup;
    const auto params = vorn::JSONValue::object({{"echo", 1}});
    std::vector<double> microseconds;
    microseconds.reserve(roundTrips);
    for (auto _ : state) {
        for (int i = 0; i < roundTrips; ++i) {
            const auto start = Clock::now();
            auto result = vorn::platform::blockingWait(
                setup.pool.executor(), setup.client->callRaw("list_displays", params));
            benchmark::DoNotOptimize(result);
            microseconds.push_back(
                std::chrono::duration<double, std::micro>(Clock::now() - start).count());
        }
    }
    reportPercentiles(state, microseconds);
}
BENCHMARK(agentRoundTrip)->Iterations(1)->Unit(benchmark::kMillisecond);

// The floor: one thread echoes each line back with blocking read and write calls.
void bareEchoRoundTrip(benchmark::State& state) {
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, ends) != 0) std::abort();
    std::thread echo([fd = ends[1]] {
        char buffer[4096];
        for (;;) {
            const auto count = ::read(fd, buffer, sizeof buffer);
            if (count <= 0) return;
            if (::send(fd, buffer, static_cast<std::size_t>(count), MSG_NOSIGNAL) != count) return;
        }
    });
    const std::string line =
        R"({"id":1,"jsonrpc":"2.0","method":"list_displays","params":{"echo":1}})"
        "\n";
    std::vector<double> microseconds;
    microseconds.reserve(roundTrips);
    char reply[4096];
    for (auto _ : state) {
        for (int i = 0; i < roundTrips; ++i) {
            const auto start = Clock::now();
            if (::send(ends[0], line.data(), line.size(), MSG_NOSIGNAL) !=
                static_cast<ssize_t>(line.size()))
                std::abort();
            std::size_t got = 0;
            while (got < line.size()) {
                const auto count = ::read(ends[0], reply, sizeof reply);
                if (count <= 0) std::abort();
                got += static_cast<std::size_t>(count);
            }
            microseconds.push_back(
                std::chrono::duration<double, std::micro>(Clock::now() - start).count());
        }
    }
    ::shutdown(ends[0], SHUT_RDWR);
    echo.join();
    ::close(ends[0]);
    ::close(ends[1]);
    reportPercentiles(state, microseconds);
}
BENCHMARK(bareEchoRoundTrip)->Iterations(1)->Unit(benchmark::kMillisecond);

// A result just under the 32 MiB frame limit, written by the server and parsed by the client.
void largeResult(benchmark::State& state) {
    Setup setup;
    const std::int64_t bytes = 33'554'432 - 64;
    const auto params = vorn::JSONValue::object({{"bytes", bytes}});
    for (auto _ : state) {
        auto result = vorn::platform::blockingWait(setup.pool.executor(),
                                                   setup.client->callRaw("list_displays", params));
        benchmark::DoNotOptimize(result);
    }
    state.SetBytesProcessed(state.iterations() * bytes);
}
BENCHMARK(largeResult)->Unit(benchmark::kMillisecond)->MinTime(2)->UseRealTime();

// The transport alone: a result encoded once up front is spliced into its frame and written by
// the server, and read by a bare blocking reader up to its line feed. No JSON is made or parsed.
class PrebuiltResult final : public vorn::AutomationHandler {
public:
    explicit PrebuiltResult(std::size_t bytes) : m_result("\"" + std::string(bytes, 'x') + "\"") {}
    asio::awaitable<vorn::EncodedJSON> handle(vorn::AutomationRequest,
                                              std::shared_ptr<vorn::ConnectionContext>) override {
        co_return m_result;
    }

private:
    const vorn::EncodedJSON m_result;
};

void largeResultTransport(benchmark::State& state) {
    const std::size_t bytes = 33'554'432 - 64;
    vorn::platform::WorkPool pool{4};
    char pattern[] = "/tmp/kivvo-bench-XXXXXX";
    const std::filesystem::path folder = ::mkdtemp(pattern);
    const auto socket = folder / "agent.sock";
    auto server = vorn::UnixSocketServer::make(
        {.socketURL = socket,
         .maxMessageBytes = 33'554'432,
         .maxRequestBytes = vorn::UnixSocketServer::Configuration::defaultMaxRequestBytes,
         .uidPolicy = {.allowedUID = ::getuid()},
         .writeTimeout = 30s,
         .maxConnections = 64,
         .maxInFlightPerConnection = 16,
         .maxConnectionsPerClient = 16,
         .maxInFlightPerClient = 32,
         .idleTimeout = std::nullopt},
        std::make_shared<PrebuiltResult>(bytes),
        std::make_shared<const vorn::ClientIdentityResolver>(
            std::make_shared<vorn::LiveProcessInspector>(), std::set<std::string, std::less<>>{},
            4),
        pool.executor());
    server->start();
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", socket.c_str());
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) std::abort();
    const std::string request = R"({"jsonrpc":"2.0","id":1,"method":"list_displays"})"
                                "\n";
    std::vector<char> buffer(1 << 20);
    for (auto _ : state) {
        if (::send(fd, request.data(), request.size(), MSG_NOSIGNAL) !=
            static_cast<ssize_t>(request.size()))
            std::abort();
        for (bool done = false; !done;) {
            const auto count = ::read(fd, buffer.data(), buffer.size());
            if (count <= 0) std::abort();
            done = buffer[static_cast<std::size_t>(count) - 1] == '\n';
        }
    }
    ::close(fd);
    vorn::platform::blockingWait(pool.executor(), server->stop());
    std::filesystem::remove_all(folder);
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes));
}
BENCHMARK(largeResultTransport)->Unit(benchmark::kMillisecond)->MinTime(2)->UseRealTime();

} // namespace
