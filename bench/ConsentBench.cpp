// What an agent request pays before it runs: resolving the client (with the digest of its
// program, cold and remembered), authorizing it under a stored decision, and appending its
// audit line while another process appends too. Per-call percentiles are reported as counters.
#include "VornAutomation/AuditLog.hpp"
#include "VornAutomation/ClientIdentityResolver.hpp"
#include "VornAutomation/ConsentGate.hpp"
#include "VornAutomation/LiveProcessInspector.hpp"

#include "Platform/Process/ProcessInfo.hpp"

#include <asio/co_spawn.hpp>
#include <asio/detached.hpp>
#include <asio/io_context.hpp>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using namespace vorn;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

fs::path scratch() {
    static const fs::path folder = [] {
        auto path =
            fs::temp_directory_path() / ("kivvo-consent-bench-" + std::to_string(::getpid()));
        fs::create_directories(path);
        return path;
    }();
    return folder;
}

// Keeps each iteration's time and reports the 50th and 99th percentiles in microseconds.
class Percentiles {
public:
    void add(Clock::duration d) { m_samples.push_back(d); }
    void report(benchmark::State& state) {
        if (m_samples.empty()) return;
        std::sort(m_samples.begin(), m_samples.end());
        const auto at = [&](double q) {
            const auto index =
                static_cast<std::size_t>(q * static_cast<double>(m_samples.size() - 1));
            return std::chrono::duration<double, std::micro>(m_samples[index]).count();
        };
        state.counters["p50_us"] = at(0.50);
        state.counters["p99_us"] = at(0.99);
    }

private:
    std::vector<Clock::duration> m_samples;
};

// A real program of about 100 MB: a copy of sleep with bytes after its end, which the loader
// ignores. It runs for the whole benchmark.
struct LargeProgram {
    LargeProgram() {
        path = scratch() / "large-tool";
        fs::copy_file("/bin/sleep", path, fs::copy_options::overwrite_existing);
        std::ofstream out(path, std::ios::binary | std::ios::app);
        std::vector<char> block(1 << 20);
        for (std::size_t i = 0; i < block.size(); ++i) block[i] = static_cast<char>(i * 131);
        for (int i = 0; i < 100; ++i)
            out.write(block.data(), static_cast<std::streamsize>(block.size()));
        out.close();
        fs::permissions(path, fs::perms::owner_all);
        pid = ::fork();
        if (pid == 0) {
            ::execl(path.c_str(), path.c_str(), "600", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        while (platform::ProcessInfo::executablePath(pid) != path.string()) ::usleep(1000);
    }
    ~LargeProgram() {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
    }
    fs::path path;
    pid_t pid = -1;
};

LargeProgram& largeProgram() {
    static LargeProgram program;
    return program;
}

void BM_ResolveColdDigestOf100MB(benchmark::State& state) {
    auto& program = largeProgram();
    Percentiles times;
    for (auto _ : state) {
        // A fresh inspector remembers nothing: the whole file is hashed.
        const ClientIdentityResolver resolver(std::make_shared<LiveProcessInspector>(), {}, 32);
        const auto start = Clock::now();
        auto identity = resolver.resolve({.pid = program.pid, .uid = ::getuid()});
        times.add(Clock::now() - start);
        benchmark::DoNotOptimize(identity);
    }
    times.report(state);
}
BENCHMARK(BM_ResolveColdDigestOf100MB)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_Sha256sumOf100MB(benchmark::State& state) {
    const auto command = "sha256sum '" + largeProgram().path.string() + "' > /dev/null";
    for (auto _ : state) benchmark::DoNotOptimize(std::system(command.c_str()));
}
BENCHMARK(BM_Sha256sumOf100MB)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_ResolveWarm(benchmark::State& state) {
    auto& program = largeProgram();
    const ClientIdentityResolver resolver(std::make_shared<LiveProcessInspector>(), {}, 32);
    resolver.resolve({.pid = program.pid, .uid = ::getuid()});
    Percentiles times;
    for (auto _ : state) {
        const auto start = Clock::now();
        auto identity = resolver.resolve({.pid = program.pid, .uid = ::getuid()});
        times.add(Clock::now() - start);
        benchmark::DoNotOptimize(identity);
    }
    times.report(state);
}
BENCHMARK(BM_ResolveWarm)->Unit(benchmark::kMicrosecond);

void BM_AuthorizeUnderAStoredDecision(benchmark::State& state) {
    const std::string session = "11111111-2222-4333-8444-555555555555";
    auto store = std::make_shared<ConsentStore>(scratch() / "agent-consent.json");
    const ClientIdentity client{.pid = 42,
                                .uid = ::getuid(),
                                .executablePath = "/usr/bin/tool",
                                .displayName = "tool",
                                .executableDigest = std::string(64, 'a')};
    store->update([&](ConsentPolicy& policy) {
        policy.record(ConsentDecision::allowAlways, client, ConsentScope::capture,
                      std::chrono::system_clock::now(), session);
    });
    // Driven on this thread, so the figure is the gate's own cost without thread hand-offs.
    asio::io_context context;
    ConsentGate gate(context.get_executor(), store, nullptr, session);
    const ConsentRequest request{.client = client, .scope = ConsentScope::capture};
    Percentiles times;
    for (auto _ : state) {
        const auto start = Clock::now();
        asio::co_spawn(context, gate.authorize(request), asio::detached);
        context.restart();
        context.run();
        times.add(Clock::now() - start);
    }
    times.report(state);
}
BENCHMARK(BM_AuthorizeUnderAStoredDecision)->Unit(benchmark::kMicrosecond);

void BM_AppendBesideAnotherProcess(benchmark::State& state) {
    const auto file = scratch() / "agent-audit.jsonl";
    const AuditLog log(file);
    const AuditEntry entry{.timestamp = std::chrono::system_clock::now(),
                           .client = AuditEntry::Client("tool", "path:/usr/bin/tool", 42),
                           .method = "capture",
                           .scope = ConsentScope::capture,
                           .outcome = AuditEntry::Outcome::success,
                           .consent = ConsentDecision::allowAlways};
    const pid_t other = ::fork();
    if (other == 0) {
        asio::io_context context;
        asio::co_spawn(
            context,
            [&]() -> asio::awaitable<void> {
                for (;;) {
                    try {
                        co_await log.append(entry);
                    } catch (...) {
                    }
                }
            },
            asio::detached);
        context.run();
        ::_exit(0);
    }
    asio::io_context context;
    Percentiles times;
    for (auto _ : state) {
        const auto start = Clock::now();
        asio::co_spawn(context, log.append(entry), asio::detached);
        context.restart();
        context.run();
        times.add(Clock::now() - start);
    }
    ::kill(other, SIGKILL);
    ::waitpid(other, nullptr, 0);
    times.report(state);
}
BENCHMARK(BM_AppendBesideAnotherProcess)->Unit(benchmark::kMicrosecond)->Iterations(20000);

} // namespace
