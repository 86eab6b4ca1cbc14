#include "VornCLIKit/CLIEnvironment.hpp"
#include "VornCLIKit/CLIOptions.hpp"
#include "VornCLIKit/CommandContext.hpp"

#include "Support/VornErrorExpectations.hpp"
#include "VornCLIKit/CLITestSupport.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

namespace vorn {
namespace {

TEST(CLIEnvironmentTest, MakesTypedPathsAbsolute) {
    test::TestEnvironment fixture;
    const std::pair<const char*, const char*> cases[] = {
        {"~", "/home/ada"},
        {"~/a/../b.png", "/home/ada/b.png"},
        {"shots/x.png", "/w/shots/x.png"},
        {"/tmp/./x", "/tmp/x"},
        {"~other/x", "/w/~other/x"},
        {"../up", "/up"},
    };
    for (const auto& [typed, absolute] : cases) {
        SCOPED_TRACE(typed);
        EXPECT_EQ(fixture.env.absoluteURL(typed), absolute);
    }
}

TEST(CLIEnvironmentTest, ReadsSwitchesStrictly) {
    for (const char* on : {"1", "true", "TRUE", "Yes"}) EXPECT_TRUE(CLIEnvironment::isSwitchOn(on));
    for (const char* off : {"0", "no", "on", " 1", ""})
        EXPECT_FALSE(CLIEnvironment::isSwitchOn(off));
}

TEST(OutputSinkTest, BufferKeepsWritesInOrder) {
    BufferSink sink;
    sink.line("a");
    sink.write("b");
    EXPECT_EQ(sink.text(), "a\nb");
    sink.reset();
    EXPECT_EQ(sink.text(), "");
}

TEST(OutputSinkTest, DescriptorWritesEverythingOrReportsFailure) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    EXPECT_TRUE(FileDescriptorSink::writeAll("hello", fds[1]));
    EXPECT_TRUE(FileDescriptorSink::writeAll("", fds[1]));
    char buffer[8] = {};
    EXPECT_EQ(::read(fds[0], buffer, sizeof buffer), 5);
    ::close(fds[0]);
    ::close(fds[1]);
    EXPECT_FALSE(FileDescriptorSink::writeAll("x", fds[1]));
}

TEST(GlobalOptionsTest, RoundsSecondsToWholeMilliseconds) {
    const std::pair<double, std::int64_t> cases[] = {
        {2.0004, 2000}, {2.0006, 2001}, {0.0025, 3}, {0.0004, 0}, {0.001, 1}, {86400, 86400000}};
    for (const auto& [seconds, milliseconds] : cases) {
        SCOPED_TRACE(seconds);
        EXPECT_EQ(GlobalOptions::duration(seconds).count(), milliseconds);
    }
}

TEST(GlobalOptionsTest, AcceptsTimeoutsAboveZeroUpToADay) {
    for (double good : {86400.0, 0.001, 5.0}) {
        SCOPED_TRACE(good);
        EXPECT_NO_THROW((GlobalOptions{.json = std::nullopt, .timeout = good}.validate()));
    }
    for (double bad : {0.0, -1.0, 86400.5, std::numeric_limits<double>::infinity(),
                       std::numeric_limits<double>::quiet_NaN()}) {
        SCOPED_TRACE(bad);
        test::expectVornError(
            [&] { GlobalOptions{.json = std::nullopt, .timeout = bad}.validate(); },
            VornError::Code::invalidArgument, "--timeout must be between 0 and 86400 seconds");
    }
}

TEST(CommandContextTest, ChoosesOutputFormAndTimeLimits) {
    struct Case {
        std::optional<bool> json;
        bool terminal;
        std::optional<double> timeout;
        bool expectJSON;
        std::int64_t expectTimeout;
        std::int64_t expectOffline;
    };
    const Case cases[] = {
        {std::nullopt, false, std::nullopt, true, 60000, 180000},
        {std::nullopt, true, 5, false, 5000, 5000},
        {false, false, std::nullopt, false, 60000, 180000},
        {true, true, 2.0006, true, 2001, 2001},
    };
    for (const auto& c : cases) {
        test::TestEnvironment fixture;
        fixture.env.stdoutIsTTY = c.terminal;
        const CommandContext ctx({.json = c.json, .timeout = c.timeout}, fixture.env);
        EXPECT_EQ(ctx.json, c.expectJSON);
        EXPECT_EQ(ctx.timeout.count(), c.expectTimeout);
        EXPECT_EQ(ctx.offlineTimeout.count(), c.expectOffline);
    }
}

TEST(CommandContextTest, SaysHelloWithTheToolsNameAndTimeout) {
    test::TestEnvironment fixture;
    fixture.connector->calling = std::make_shared<test::FakeCalling>(
        [](const std::string&, const std::optional<JSONValue>&) { return test::helloAnswer(); });
    const CommandContext ctx({.json = std::nullopt, .timeout = 5}, fixture.env);
    const AppSession session = test::runToEnd(ctx.session(true));
    ASSERT_TRUE(session.hello);
    EXPECT_EQ(session.hello->appName, "Kivvo Studio");
    const auto& calling = *fixture.connector->calling;
    EXPECT_EQ(calling.methods, std::vector<std::string>{"hello"});
    EXPECT_EQ(calling.timeouts.at(0), std::chrono::milliseconds(5000));
    const auto& params = *calling.sentParams.at(0);
    EXPECT_EQ(*params["clientName"], JSONValue("kivvo"));
    EXPECT_EQ(*params["clientVersion"], JSONValue("1.1.1"));
    EXPECT_EQ(*params["protocolVersion"], JSONValue(1));
    EXPECT_EQ(fixture.connector->launchRequests, std::vector<bool>{true});
}

TEST(CommandContextTest, AnAppWithoutHelloStillServes) {
    test::TestEnvironment fixture;
    fixture.connector->calling = std::make_shared<test::FakeCalling>(
        [](const std::string&, const std::optional<JSONValue>&) -> JSONValue {
            throw VornError(VornError::Code("method_not_found"), "Unknown method hello");
        });
    const CommandContext ctx({}, fixture.env);
    const AppSession session = test::runToEnd(ctx.session(false));
    EXPECT_EQ(session.hello, std::nullopt);
    EXPECT_FALSE(fixture.connector->calling->closed);
}

TEST(CommandContextTest, AFailedHelloClosesTheConnectionFirst) {
    test::TestEnvironment fixture;
    fixture.connector->calling = std::make_shared<test::FakeCalling>(
        [](const std::string&, const std::optional<JSONValue>&) -> JSONValue {
            throw VornError(VornError::Code::consentDenied, "denied");
        });
    const CommandContext ctx({}, fixture.env);
    test::expectVornError([&] { test::runToEnd(ctx.session(false)); },
                          VornError::Code::consentDenied, "denied");
    EXPECT_TRUE(fixture.connector->calling->closed);
}

TEST(CommandContextTest, AResultOfTheWrongShapeIsAProtocolError) {
    test::TestEnvironment fixture;
    fixture.connector->calling = std::make_shared<test::FakeCalling>(
        [](const std::string&, const std::optional<JSONValue>&) { return JSONValue(3); });
    const CommandContext ctx({}, fixture.env);
    test::expectVornError([&] { test::runToEnd(ctx.session(false)); },
                          VornError::Code("protocol_error"),
                          "Unexpected hello result from Kivvo Studio");
}

} // namespace
} // namespace vorn
