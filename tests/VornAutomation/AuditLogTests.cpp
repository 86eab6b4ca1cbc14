#include "VornAutomation/AuditLog.hpp"

#include "VornAutomation/ClientIdentity.hpp"
#include "VornAutomation/WireCoding.hpp"

#include "Support/VornErrorExpectations.hpp"

#include <asio/co_spawn.hpp>
#include <asio/detached.hpp>
#include <asio/io_context.hpp>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <set>
#include <sstream>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace vorn {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

const Date t0 = Date(std::chrono::milliseconds(1'780'000'000'000));

AuditEntry entry(std::string method, std::int32_t pid = 42) {
    return {.timestamp = t0,
            .client = AuditEntry::Client("tool", "path:/usr/bin/tool", pid),
            .method = std::move(method),
            .outcome = AuditEntry::Outcome::success};
}

std::string line(const AuditEntry& e) { return WireCoding::encode(e) + "\n"; }

template <class T>
T run(asio::awaitable<T> work) {
    asio::io_context context;
    std::optional<T> out;
    std::exception_ptr failure;
    asio::co_spawn(context, std::move(work), [&](std::exception_ptr e, T value) {
        failure = e;
        if (!e) out = std::move(value);
    });
    context.run();
    if (failure) std::rethrow_exception(failure);
    return std::move(*out);
}

void run(asio::awaitable<void> work) {
    asio::io_context context;
    std::exception_ptr failure;
    asio::co_spawn(context, std::move(work), [&](std::exception_ptr e) { failure = e; });
    context.run();
    if (failure) std::rethrow_exception(failure);
}

std::vector<std::string> methods(const std::vector<AuditEntry>& entries) {
    std::vector<std::string> out;
    for (const auto& e : entries) out.push_back(e.method);
    return out;
}

class AuditLogTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_root = fs::temp_directory_path() /
                 ("kivvo-audit-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_root);
    }
    void TearDown() override { fs::remove_all(m_root); }

    fs::path folder() const { return m_root / "support"; }
    fs::path file(const std::string& name = "agent-audit.jsonl") const { return folder() / name; }
    fs::path elsewhere() const { return m_root / "elsewhere"; }

    static void write(const fs::path& path, const std::string& bytes) {
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
    }
    static std::string read(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }

private:
    fs::path m_root;
};

TEST_F(AuditLogTest, TheFirstAppendCreatesAPrivateFolderLogAndLockFile) {
    const AuditLog log(file());
    run(log.append(entry("capture")));
    EXPECT_EQ(fs::status(folder()).permissions() & fs::perms::all, fs::perms::owner_all);
    for (const auto& path : {file(), file("agent-audit.jsonl.lock")}) {
        SCOPED_TRACE(path.string());
        EXPECT_EQ(fs::status(path).permissions() & fs::perms::all,
                  fs::perms::owner_read | fs::perms::owner_write);
    }
    EXPECT_EQ(log.lockURL(), file("agent-audit.jsonl.lock"));
    // Only the required keys of an entry without optional fields.
    EXPECT_EQ(read(file()), R"({"client":{"consentKey":"path:/usr/bin/tool","displayName":"tool",)"
                            R"("pid":42},"method":"capture","outcome":"success",)"
                            R"("timestamp":"2026-05-28T20:26:40.000Z"})"
                            "\n");
}

TEST_F(AuditLogTest, EveryFieldSurvivesTheLine) {
    ClientIdentity identity{.pid = 7,
                            .uid = 1000,
                            .executablePath = "/usr/bin/tool",
                            .displayName = "Tool",
                            .bundleIdentifier = "org.example.tool"};
    AuditEntry full{.timestamp = t0,
                    .client = AuditEntry::Client(identity, "claude"),
                    .method = "capture",
                    .scope = ConsentScope::capture,
                    .outcome = AuditEntry::Outcome::denied,
                    .errorCode = "consent_denied",
                    .outputPath = "/tmp/a.png",
                    .consent = ConsentDecision::deny,
                    .additionalScopes = std::vector{ConsentScope::uiTree},
                    .source = std::string(AuditEntry::Source::offline),
                    .resultCount = 3,
                    .savePath = "/home/u/a.png",
                    .saved = false};
    const AuditLog log(file());
    run(log.append(full));
    EXPECT_EQ(run(log.entries()), std::vector{full});
    EXPECT_EQ(full.client.consentKey, "path:/usr/bin/tool");
}

TEST_F(AuditLogTest, RotatesOnlyWhenTheLineWouldPassTheLimit) {
    const auto next = line(entry("next"));
    const std::int64_t limit = 1000;
    struct Case {
        std::string name;
        std::int64_t existing;
        bool rotates;
    };
    const Case cases[] = {
        {"reaches the limit exactly", limit - static_cast<std::int64_t>(next.size()), false},
        {"passes the limit by one byte", limit - static_cast<std::int64_t>(next.size()) + 1, true},
        {"empty log and a line longer than the limit", 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(folder());
        const std::string old(static_cast<std::size_t>(c.existing), 'x');
        write(file(), old);
        const AuditLog log(file(), c.name.starts_with("empty") ? 10 : limit);
        run(log.append(entry("next")));
        EXPECT_EQ(read(file()), c.rotates ? next : old + next);
        EXPECT_EQ(fs::exists(file("agent-audit.1.jsonl")), c.rotates);
    }
    // The long line went in whole; the next append moves it to archive 1.
    const AuditLog small(file(), 10);
    run(small.append(entry("after")));
    EXPECT_EQ(read(file("agent-audit.1.jsonl")), next);
}

TEST_F(AuditLogTest, RotationShiftsTheArchivesAndDropsTheOldest) {
    struct Case {
        std::string name;
        int maxArchives;
        std::vector<std::string> before; // archives present, by number (empty: absent)
        std::vector<std::string> after;  // contents of archives 1...4 afterwards
    };
    const Case cases[] = {
        {"all four present", 4, {"a1", "a2", "a3", "a4"}, {"log", "a1", "a2", "a3"}},
        {"only archive 2", 4, {"", "a2", "", ""}, {"log", "", "a2", ""}},
        {"no archives kept", 0, {"a1", "", "", ""}, {"a1", "", "", ""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(folder());
        write(file(), "log");
        for (int n = 1; n <= 4; ++n)
            if (!c.before[n - 1].empty())
                write(file("agent-audit." + std::to_string(n) + ".jsonl"), c.before[n - 1]);
        const AuditLog log(file(), 4, c.maxArchives);
        run(log.append(entry("new")));
        EXPECT_EQ(read(file()), line(entry("new")));
        for (int n = 1; n <= 4; ++n) {
            const auto archive = file("agent-audit." + std::to_string(n) + ".jsonl");
            EXPECT_EQ(fs::exists(archive) ? read(archive) : "", c.after[n - 1]) << n;
        }
    }
    // A log without extension numbers its archives after the whole name.
    const AuditLog plain(folder() / "audit", 1, 1);
    run(plain.append(entry("a")));
    run(plain.append(entry("b")));
    EXPECT_TRUE(fs::exists(folder() / "audit.1"));
}

TEST_F(AuditLogTest, ReadsNewestFirstAcrossArchivesSkippingWhatDoesNotDecode) {
    auto withExtra = WireCoding::encode(entry("B"));
    withExtra.insert(1, R"("unknown":1,)");
    auto nullScope = WireCoding::encode(entry("C"));
    nullScope.insert(1, R"("scope":null,)");
    const std::string damaged[] = {
        "   ",
        R"({"hello":"world"})",
        R"({"client":{"consentKey":"k","displayName":"d","pid":1},"method":"m","timestamp":"2026-05-28T20:26:40.000Z"})",
        R"({"client":{"consentKey":"k","displayName":"d","pid":1},"method":"m","outcome":"maybe","timestamp":"2026-05-28T20:26:40.000Z"})",
    };
    std::string log = line(entry("A")) + "\n" + withExtra + "\n";
    for (const auto& bad : damaged) log += bad + "\n";
    log += nullScope + "\n" + line(entry("cut")).substr(0, 30);
    write(file(), log);
    write(file("agent-audit.1.jsonl"), line(entry("D")) + line(entry("E")));

    const AuditLog audit(file());
    const auto all = run(audit.entries());
    EXPECT_EQ(methods(all), (std::vector<std::string>{"C", "B", "A", "E", "D"}));
    EXPECT_EQ(all[0].scope, std::nullopt);
    EXPECT_EQ(methods(run(audit.entries(2))), (std::vector<std::string>{"C", "B"}));
}

TEST_F(AuditLogTest, ClearingDeletesTheLogAndArchivesButKeepsTheLock) {
    const AuditLog log(file(), 4, 0);
    run(log.clear());
    EXPECT_FALSE(fs::exists(folder()));

    write(file(), line(entry("A")));
    write(file("agent-audit.1.jsonl"), line(entry("B")));
    write(file("agent-audit.3.jsonl"), line(entry("C"))); // beyond the kept archives
    run(log.clear());
    EXPECT_FALSE(fs::exists(file()));
    EXPECT_FALSE(fs::exists(file("agent-audit.1.jsonl")));
    EXPECT_TRUE(fs::exists(file("agent-audit.3.jsonl")));
    EXPECT_TRUE(fs::exists(file("agent-audit.jsonl.lock")));
    EXPECT_TRUE(run(log.entries()).empty());
}

TEST_F(AuditLogTest, SymbolicLinksAreNeverFollowed) {
    const AuditLog log(file());
    write(file(), line(entry("A")));
    write(elsewhere(), "");
    fs::create_symlink(elsewhere(), file("agent-audit.jsonl.lock"));
    const auto lockOpen = ::testing::StartsWith("Could not open lock file " +
                                                file("agent-audit.jsonl.lock").string() + ": ");
    test::expectVornError([&] { run(log.append(entry("B"))); }, VornError::Code::ioError, lockOpen);
    test::expectVornError([&] { run(log.clear()); }, VornError::Code::ioError, lockOpen);
    EXPECT_EQ(methods(run(log.entries())), std::vector<std::string>{"A"});

    fs::remove(file("agent-audit.jsonl.lock"));
    fs::remove(file());
    fs::create_symlink(elsewhere(), file());
    test::expectVornError([&] { run(log.append(entry("B"))); }, VornError::Code::ioError,
                          ::testing::StartsWith("Could not open " + file().string() + ": "));
    EXPECT_EQ(read(elsewhere()), "");
}

TEST_F(AuditLogTest, AnotherHolderOfTheLockMakesAppendTimeOutWhileReadingGoesOn) {
    const AuditLog log(file(), AuditLog::defaultMaxFileBytes, 4, 200ms);
    run(log.append(entry("A")));
    const auto lockPath = file("agent-audit.jsonl.lock").string();
    const pid_t holder = ::fork();
    if (holder == 0) {
        // Without forking, the lock's holder is this very process, which the test ends.
        ::execlp("flock", "flock", "--exclusive", "--no-fork", lockPath.c_str(), "sleep", "30",
                 static_cast<char*>(nullptr));
        ::_exit(127);
    }
    // Wait until the other process holds the lock.
    const int probe = ::open(lockPath.c_str(), O_RDWR | O_CLOEXEC);
    for (int i = 0; i < 1000 && ::flock(probe, LOCK_EX | LOCK_NB) == 0; ++i) {
        ::flock(probe, LOCK_UN);
        ::usleep(5'000);
    }
    ::close(probe);

    test::expectVornError(
        [&] { run(log.append(entry("B"))); },
        VornError::io("agent-audit.jsonl.lock stayed locked by another writer for 0.2 seconds; "
                      "try again"));
    test::expectVornError([&] { run(log.clear()); }, VornError::Code::ioError);
    EXPECT_EQ(methods(run(log.entries())), std::vector<std::string>{"A"});
    ::kill(holder, SIGKILL);
    ::waitpid(holder, nullptr, 0);
}

TEST_F(AuditLogTest, TwoProcessesAppendingWithRotationLoseNoLineAndCutNone) {
    constexpr int perProcess = 20'000;
    // Small files, so that the run rotates many times, but room enough for every line.
    const std::int64_t maxFileBytes = 512 * 1024;
    const int maxArchives = 40;
    const AuditLog log(file(), maxFileBytes, maxArchives);
    std::vector<pid_t> writers;
    for (int writer = 1; writer <= 2; ++writer) {
        const pid_t child = ::fork();
        if (child == 0) {
            int failures = 0;
            asio::io_context context;
            asio::co_spawn(
                context,
                [&]() -> asio::awaitable<void> {
                    for (int i = 0; i < perProcess; ++i) {
                        try {
                            co_await log.append(entry(std::to_string(i), writer));
                        } catch (...) {
                            ++failures;
                        }
                    }
                },
                asio::detached);
            context.run();
            ::_exit(failures == 0 ? 0 : 1);
        }
        writers.push_back(child);
    }
    for (const pid_t child : writers) {
        int status = 0;
        ::waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }

    const auto all = run(log.entries());
    ASSERT_EQ(all.size(), 2u * perProcess);
    std::set<std::pair<int, std::string>> seen;
    for (const auto& e : all) seen.emplace(e.client.pid, e.method);
    EXPECT_EQ(seen.size(), 2u * perProcess);
    EXPECT_TRUE(fs::exists(file("agent-audit.1.jsonl")));
    // Every line of every file is whole.
    for (const auto& path : fs::directory_iterator(folder())) {
        if (path.path().extension() != ".jsonl") continue;
        const auto content = read(path.path());
        ASSERT_TRUE(content.empty() || content.back() == '\n') << path.path();
        std::istringstream lines(content);
        for (std::string text; std::getline(lines, text);)
            EXPECT_NO_THROW(WireCoding::decode<AuditEntry>(text)) << text;
    }
}

} // namespace
} // namespace vorn
