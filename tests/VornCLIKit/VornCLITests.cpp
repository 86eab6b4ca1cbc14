#include "VornCLIKit/VornCLI.hpp"

#include "VornCLIKit/CLITestSupport.hpp"
#include "VornCLIKit/Commands/StatusCommand.hpp"

#include "Platform/Concurrency/CancellationError.hpp"
#include "Platform/Concurrency/Sleep.hpp"

#include <asio/this_coro.hpp>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace vorn {
namespace {

using test::TestEnvironment;

std::vector<std::string> keysOf(const std::string& line) {
    const auto object = nlohmann::ordered_json::parse(line);
    std::vector<std::string> keys;
    for (const auto& [key, value] : object.items()) keys.push_back(key);
    return keys;
}

TEST(VornCLITest, WithoutACommandShowsHelpAsAUsageError) {
    TestEnvironment fixture;
    EXPECT_EQ(VornCLI::run({}, fixture.env), 64);
    EXPECT_EQ(fixture.output->text(), "");
    EXPECT_NE(fixture.errors->text().find("Exit codes: 0 ok"), std::string::npos);
}

TEST(VornCLITest, ParserOutcomesGoToTheirChannels) {
    struct Case {
        std::vector<std::string> arguments;
        int status;
        bool onStandardOutput;
    };
    const Case cases[] = {
        {{"--version"}, 0, true},      {{"--help"}, 0, true},
        {{"help", "status"}, 0, true}, {{"status", "--bogus", "--json"}, 64, false},
        {{"frobnicate"}, 64, false},   {{"status", "--timeout", "0"}, 64, false},
        {{"help", "nope"}, 64, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.empty() ? "" : c.arguments.front());
        TestEnvironment fixture;
        EXPECT_EQ(VornCLI::run(c.arguments, fixture.env), c.status);
        EXPECT_EQ(fixture.output->text().empty(), !c.onStandardOutput);
        EXPECT_EQ(fixture.errors->text().empty(), c.onStandardOutput);
        EXPECT_FALSE(fixture.output->text().starts_with('{'));
        EXPECT_TRUE(fixture.connector->launchRequests.empty());
    }
    TestEnvironment fixture;
    VornCLI::run({"--version"}, fixture.env);
    EXPECT_EQ(fixture.output->text(), "1.1.1\n");
}

TEST(VornCLITest, NotesDeprecatedNamesBeforeAnythingElse) {
    struct Case {
        std::map<std::string, std::string> variables;
        std::string note;
    };
    const Case cases[] = {
        {{{"VORN_SOCKET", "/s"}},
         "kivvo: note: VORN_SOCKET is now KIVVO_SOCKET; the old name still works for now.\n"},
        {{{"VORN_SOCKET", "/s"}, {"KIVVO_SOCKET", "/t"}}, ""},
        {{{"VORN_NO_LAUNCH", "1"}, {"VORNHOLD_OFFLINE", "1"}},
         "kivvo: note: VORN_NO_LAUNCH is now KIVVO_NO_LAUNCH, VORNHOLD_OFFLINE is now "
         "KIVVO_OFFLINE; the old names still work for now.\n"},
    };
    for (const auto& c : cases) {
        TestEnvironment fixture;
        fixture.env.variables = c.variables;
        VornCLI::run({"--version"}, fixture.env);
        EXPECT_EQ(fixture.errors->text(), c.note);
    }
}

TEST(StatusCommandTest, ReportsAnAppThatIsNotRunning) {
    TestEnvironment fixture;
    fixture.connector->failure =
        VornError(VornError::Code::appNotRunning, "Kivvo Studio is not running (no listener).");
    EXPECT_EQ(VornCLI::run({"status"}, fixture.env), 69);
    const auto line = fixture.output->text();
    EXPECT_EQ(keysOf(line), (std::vector<std::string>{"cliProtocolVersion", "cliVersion", "message",
                                                      "running", "socket"}));
    EXPECT_EQ(fixture.errors->text(), "");
    EXPECT_EQ(fixture.connector->launchRequests, std::vector<bool>{false});

    TestEnvironment terminal;
    terminal.env.stdoutIsTTY = true;
    terminal.connector->failure = fixture.connector->failure;
    EXPECT_EQ(VornCLI::run({"status", "--launch"}, terminal.env), 69);
    EXPECT_EQ(terminal.output->text(),
              "Kivvo Studio is not running.\nKivvo Studio is not running (no listener).\n");
    EXPECT_EQ(terminal.connector->launchRequests, std::vector<bool>{true});
}

TEST(StatusCommandTest, OtherConnectionErrorsGoToTheCore) {
    TestEnvironment fixture;
    fixture.connector->failure =
        VornError(VornError::Code::permissionDenied, "Not allowed to connect to /s");
    EXPECT_EQ(VornCLI::run({"status"}, fixture.env), 77);
    EXPECT_NE(fixture.output->text().find(R"("code":"permission_denied")"), std::string::npos);
    EXPECT_NE(fixture.errors->text().find("kivvo: error: Not allowed to connect to /s"),
              std::string::npos);
}

TEST(StatusCommandTest, ReportsTheAppThatAnswers) {
    TestEnvironment fixture;
    fixture.connector->calling = std::make_shared<test::FakeCalling>(
        [](const std::string&, const std::optional<JSONValue>&) { return test::helloAnswer(2); });
    EXPECT_EQ(VornCLI::run({"status", "--json"}, fixture.env), 0);
    const auto report = nlohmann::ordered_json::parse(fixture.output->text());
    EXPECT_EQ(report["running"], true);
    EXPECT_EQ(report["compatible"], false);
    EXPECT_EQ(report["app"]["protocolVersion"], 2);
    EXPECT_FALSE(report.contains("message"));
    EXPECT_TRUE(fixture.connector->calling->closed);
}

TEST(StatusCommandTest, AnAppWithoutHelloIsRunning) {
    TestEnvironment fixture;
    fixture.connector->calling = std::make_shared<test::FakeCalling>(
        [](const std::string&, const std::optional<JSONValue>&) -> JSONValue {
            throw VornError(VornError::Code("method_not_found"), "no");
        });
    EXPECT_EQ(VornCLI::run({"status"}, fixture.env), 0);
    EXPECT_EQ(keysOf(fixture.output->text()),
              (std::vector<std::string>{"cliProtocolVersion", "cliVersion", "running", "socket"}));
}

TEST(StatusCommandTest, WritesItsText) {
    HelloResult hello{.appName = "Kivvo Studio", .appVersion = "2.0", .protocolVersion = 2};
    StatusCommand::Status status{.running = true,
                                 .socket = "/s",
                                 .cliVersion = "1.1.1",
                                 .cliProtocolVersion = 1,
                                 .app = hello,
                                 .compatible = false};
    EXPECT_EQ(StatusCommand::human(status),
              "Kivvo Studio 2.0 is running (protocol 2).\n"
              "Warning: kivvo 1.1.1 speaks protocol 1. Update kivvo or the app so they match.\n"
              "Socket: /s\n"
              "Granted scopes: none yet (the app asks on first use)");

    status.app->protocolVersion = 1;
    status.compatible = true;
    status.app->grantedScopes = {ConsentScope::capture, ConsentScope::uiTree};
    status.app->client = ClientIdentity{.displayName = "Terminal"};
    EXPECT_EQ(StatusCommand::human(status),
              "Kivvo Studio 2.0 is running (protocol 1).\nSocket: /s\n"
              "Granted scopes: capture, ui_tree\nThis client: Terminal");

    status.app.reset();
    EXPECT_EQ(StatusCommand::human(status),
              "Kivvo Studio is running (socket /s), but it did not answer hello.");
}

// A command that waits for the app until it is cancelled.
class SilentCalling final : public AutomationCalling {
public:
    asio::awaitable<JSONValue> callRaw(std::string, std::optional<JSONValue>,
                                       std::optional<Duration>) override {
        co_await platform::sleepFor(std::chrono::hours(1));
        co_return JSONValue();
    }
    void close() override {}
};

template <class Calling>
class ConnectorTo final : public AppConnecting {
public:
    std::filesystem::path socketURL() const override { return "/s"; }
    asio::awaitable<std::shared_ptr<AutomationCalling>> connect(bool,
                                                                ConsentWait::Observers) override {
        co_return std::make_shared<Calling>();
    }
};

// A command that goes on waiting however often it is cancelled.
class StubbornCalling final : public AutomationCalling {
public:
    asio::awaitable<JSONValue> callRaw(std::string, std::optional<JSONValue>,
                                       std::optional<Duration>) override {
        for (;;) {
            try {
                co_await platform::sleepFor(std::chrono::hours(1));
            } catch (const platform::CancellationError&) {
            }
            co_await asio::this_coro::reset_cancellation_state();
        }
    }
    void close() override {}
};

TEST(VornCLITest, AnInterruptedRunEndsWith130) {
    TestEnvironment fixture;
    fixture.env.connector = std::make_shared<ConnectorTo<SilentCalling>>();
    fixture.env.interrupts = std::make_shared<InterruptSignal>(std::nullopt);
    fixture.env.interrupts->fire();
    EXPECT_EQ(VornCLI::run({"status"}, fixture.env), 130);
}

TEST(VornCLIDeathTest, ACommandThatOutlastsTheGracePeriodIsEnded) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            TestEnvironment fixture;
            fixture.env.connector = std::make_shared<ConnectorTo<StubbornCalling>>();
            fixture.env.interrupts =
                std::make_shared<InterruptSignal>(std::chrono::milliseconds(10));
            fixture.env.interrupts->fire();
            std::exit(VornCLI::run({"status"}, fixture.env) == 130 ? 3 : 4);
        },
        ::testing::ExitedWithCode(130), "");
}

} // namespace
} // namespace vorn
