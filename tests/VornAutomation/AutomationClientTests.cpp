#include "VornAutomation/AutomationClient.hpp"

#include "AgentSocketTestSupport.hpp"
#include "Support/VornErrorExpectations.hpp"

#include "Platform/Concurrency/ConcurrencyTestSupport.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <regex>

namespace vorn {
namespace {

using namespace std::chrono_literals;
using ::testing::HasSubstr;

const std::string interop = KIVVO_AGENT_INTEROP_DIR;

bool hasProgram(const std::string& name) {
    return std::system(("command -v " + name + " >/dev/null 2>&1").c_str()) == 0;
}

// The python3 stand-in for the app, serving one connection by a named scenario.
class StubServer {
public:
    StubServer(const std::filesystem::path& socket, const std::string& scenario) {
        const std::string command =
            "python3 " + interop + "/stub_server.py " + socket.string() + " " + scenario;
        m_output = ::popen(command.c_str(), "r");
        EXPECT_NE(m_output, nullptr);
        EXPECT_EQ(readLine(), "ready");
    }
    ~StubServer() {
        if (m_output) ::pclose(m_output);
    }

    // Every line the client sent, once the client has closed its connection.
    std::vector<std::string> received() {
        std::vector<std::string> lines;
        for (auto line = readLine(); !line.empty(); line = readLine()) lines.push_back(line);
        return lines;
    }

private:
    std::string readLine() {
        char buffer[65536];
        if (std::fgets(buffer, sizeof buffer, m_output) == nullptr) return {};
        std::string line(buffer);
        if (!line.empty() && line.back() == '\n') line.pop_back();
        return line;
    }

    FILE* m_output = nullptr;
};

class ClientTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!hasProgram("python3")) GTEST_SKIP() << "python3 is not installed";
    }

    std::shared_ptr<AutomationClient> connect(std::size_t maxMessageBytes = 33'554'432) {
        return AutomationClient::connect(socket, 60s, maxMessageBytes, pool.executor());
    }
    template <class T>
    T wait(asio::awaitable<T> work) {
        return platform::blockingWait(pool.executor(), std::move(work));
    }
    JSONValue call(const std::shared_ptr<AutomationClient>& client,
                   std::optional<AutomationClient::Duration> timeout = std::nullopt,
                   ConsentWait::Observers observers = {}) {
        return wait(client->callRaw("list_displays", JSONValue::object({{"n", 1}}), timeout,
                                    std::move(observers)));
    }

    platform::TemporaryFolder folder;
    platform::WorkPool pool{4};
    std::filesystem::path socket = folder.path() / "agent.sock";
};

const std::string cancelOfFirst = R"({"jsonrpc":"2.0","method":"cancel","params":{"requestID":1}})";

TEST_F(ClientTest, NamesTheAppWhenNobodyListens) {
    const auto stale = folder.path() / "stale.sock";
    {
        platform::TemporaryFolder other;
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::snprintf(address.sun_path, sizeof address.sun_path, "%s", stale.c_str());
        ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        ::close(fd);
    }
    for (const auto& path : {socket, stale}) {
        test::expectVornError([&] { AutomationClient::connect(path, 60s, 1024, pool.executor()); },
                              VornError::Code::appNotRunning,
                              "Kivvo Studio is not running (no listener at " + path.string() +
                                  "). Open Kivvo Studio and try again.");
    }
    test::expectVornError(
        [&] { AutomationClient::connect(std::string(104, 'p'), 60s, 1024, pool.executor()); },
        VornError::Code::invalidArgument, ::testing::StartsWith("Socket path is 104 bytes"));
}

TEST_F(ClientTest, CallsTheServerAndReadsItsNotifications) {
    test::RunningServer running;
    socket = running.socketPath;
    const auto client = connect();
    const auto hello = wait(client->hello("kivvo", "2.1"));
    EXPECT_EQ(hello.appVersion, "2.1");
    EXPECT_EQ(wait(client->callRaw("list_displays", JSONValue::object({{"echo", "x"}}))),
              JSONValue::object({{"echo", "x"}}));
    wait(client->callRaw("list_displays", JSONValue::object({{"progress", true}})));
    const auto progress = wait(client->nextNotification());
    ASSERT_TRUE(progress);
    EXPECT_EQ(progress->method, "progress");
    test::expectVornError([&] { wait(client->callRaw("ocr", std::nullopt)); }, "method_not_found",
                          "ocr is not implemented");
    test::expectVornError([&] { wait(client->callRaw("nope", std::nullopt)); }, "method_not_found",
                          "Unknown method nope");
    EXPECT_TRUE(client->isOpen());
    client->close();
    EXPECT_FALSE(client->isOpen());
    EXPECT_EQ(wait(client->nextNotification()), std::nullopt);
    test::expectVornError([&] { call(client); }, VornError::Code::ioError,
                          "Connection to Kivvo Studio closed");
}

TEST_F(ClientTest, ACancelledCallTellsTheServer) {
    test::RunningServer running;
    socket = running.socketPath;
    const auto client = connect();
    platform::testing::CancellableRun<JSONValue> run(
        pool.executor(), client->callRaw("list_displays", JSONValue::object({{"block", true}})));
    test::eventually([&] { return running.server->connectionCount() == 1; });
    std::this_thread::sleep_for(5ms); // any moment will do; this one usually finds it waiting
    run.cancel();
    test::expectVornError([&] { run.get(); }, VornError::Code::cancelledByUser,
                          "list_displays was cancelled");
    // Its id was freed on the server: the same connection goes on working.
    EXPECT_EQ(wait(client->callRaw("list_displays", JSONValue::object({{"echo", 2}}))),
              JSONValue::object({{"echo", 2}}));
}

TEST_F(ClientTest, StretchesTheDeadlineWhileTheUserIsAsked) {
    StubServer stub(socket, "consent");
    const auto client = connect();
    std::atomic<int> pending = 0;
    std::atomic<int> resolved = 0;
    // The answer comes a second after the prompt, well past the call's own limit.
    const auto result =
        call(client, 300ms,
             {.observer = [&](const ConsentPendingNotification&) { ++pending; },
              .resolvedObserver = [&](const ConsentResolvedNotification&) { ++resolved; }});
    EXPECT_EQ(result, JSONValue::object({{"granted", true}}));
    EXPECT_EQ(pending, 1);
    EXPECT_EQ(resolved, 1);
    client->close();
    EXPECT_EQ(stub.received().size(), 1U);
}

TEST_F(ClientTest, GivesUpOnAnUnansweredPromptAndSaysWhy) {
    StubServer stub(socket, "prompt");
    const auto client = connect();
    const auto error = test::expectVornError(
        [&] { call(client, 200ms); }, VornError::Code::timeout,
        ::testing::MatchesRegex("list_displays gave up after [1-9][0-9]* s: Kivvo Studio is still "
                                "waiting for you to answer its permission prompt \\(" +
                                std::string(activityDescription(ConsentScope::capture)) + "\\)"));
    ASSERT_TRUE(error);
    EXPECT_TRUE(AutomationClient::isWaitingForConsent(*error));
    client->close();
    const auto received = stub.received();
    ASSERT_EQ(received.size(), 2U);
    EXPECT_EQ(received[1], cancelOfFirst);
}

TEST_F(ClientTest, TimesOutSendsCancelAndDropsTheLateAnswer) {
    StubServer stub(socket, "late");
    const auto client = connect();
    test::expectVornError([&] { call(client, 100ms); }, VornError::Code::timeout,
                          "list_displays did not answer within 0.1 seconds");
    // The late answer to 1 arrives meanwhile and is dropped; 2 gets its own.
    std::this_thread::sleep_for(600ms);
    EXPECT_EQ(call(client), JSONValue::object({{"echo", JSONValue::object({{"n", 1}})}}));
    client->close();
    const auto received = stub.received();
    ASSERT_EQ(received.size(), 3U);
    EXPECT_EQ(received[1], cancelOfFirst);
}

TEST_F(ClientTest, AnErrorWithoutAnIdFailsThisAndEveryLaterCall) {
    StubServer stub(socket, "noid");
    const auto client = connect();
    for (int i = 0; i < 2; ++i)
        test::expectVornError([&] { call(client); }, VornError::Code::unsupported,
                              "Too many automation clients connected");
    EXPECT_FALSE(client->isOpen());
    client->close();
    EXPECT_EQ(stub.received().size(), 1U);
}

TEST_F(ClientTest, ALineOverTheLimitFailsTheCallsAndClosesTheConnection) {
    StubServer stub(socket, "huge");
    const auto client = connect(1024);
    test::expectVornError([&] { call(client); }, "message_too_large",
                          "Server sent a message over 1024 bytes");
    test::expectVornError([&] { call(client); }, VornError::Code::ioError,
                          "Connection to Kivvo Studio closed");
    stub.received();
}

TEST(ConsentWaitTest, SaysWhatTheAppWaitsForAndWhenThePromptGivesUp) {
    const std::string base = "Waiting for you to answer the Kivvo Studio permission prompt (" +
                             std::string(activityDescription(ConsentScope::record)) + ")\u2026";
    const std::pair<std::optional<double>, std::string> cases[] = {
        {std::nullopt, base},
        {0.0, base},
        {-3.0, base},
        {std::numeric_limits<double>::infinity(), base},
        {std::nan(""), base},
        {29.2, base + " denies automatically in 30 s"},
        {60.0, base + " denies automatically in 60 s"},
    };
    for (const auto& [seconds, text] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(ConsentWait::message({.requestID = 1,
                                        .scope = ConsentScope::record,
                                        .method = "record_start",
                                        .timeoutSeconds = seconds}),
                  text);
    }
}

TEST(AutomationClientTest, ClassifiesConsentWaitsAndRefusedConnections) {
    EXPECT_TRUE(AutomationClient::isSocketConnectDenied(
        VornError::permissionDenied("Not allowed to connect to /x")));
    EXPECT_FALSE(AutomationClient::isSocketConnectDenied(VornError::permissionDenied("other")));
    EXPECT_FALSE(AutomationClient::isWaitingForConsent(VornError::timeout("x did not answer")));
}

} // namespace
} // namespace vorn
