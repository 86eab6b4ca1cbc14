#include "VornCLIKit/AppConnector.hpp"

#include "Support/VornErrorExpectations.hpp"
#include "VornCLIKit/CLITestSupport.hpp"

#include <asio/bind_cancellation_slot.hpp>
#include <asio/cancellation_signal.hpp>
#include <asio/co_spawn.hpp>
#include <asio/io_context.hpp>

#include <gtest/gtest.h>

namespace vorn {
namespace {

using namespace std::chrono_literals;

class FakeLauncher final : public AppLaunching {
public:
    asio::awaitable<void> launchApp() override {
        ++launches;
        if (failure) throw *failure;
        co_return;
    }
    int launches = 0;
    std::optional<VornError> failure;
};

struct ConnectorFixture : ::testing::Test {
    std::filesystem::path socket = std::filesystem::temp_directory_path() /
                                   ("kivvo-connector-" + std::to_string(::getpid()) + ".sock");
    std::shared_ptr<FakeLauncher> launcher = std::make_shared<FakeLauncher>();
};

TEST_F(ConnectorFixture, SaysWhetherItMayLaunchWhenNobodyListens) {
    const std::string path = socket.string();
    test::expectVornError([&] { test::runToEnd(AppConnector(socket, nullptr).connect(true)); },
                          VornError::Code::appNotRunning,
                          "Kivvo Studio is not running (no listener at " + path +
                              "). Open Kivvo Studio and retry.");
    test::expectVornError([&] { test::runToEnd(AppConnector(socket, launcher).connect(false)); },
                          VornError::Code::appNotRunning,
                          "Kivvo Studio is not running (no listener at " + path + ").");
    EXPECT_EQ(launcher->launches, 0);
}

TEST_F(ConnectorFixture, PassesALaunchFailureOnWithoutWaiting) {
    launcher->failure = VornError(VornError::Code::appNotRunning, "Could not launch Kivvo Studio");
    test::expectVornError(
        [&] { test::runToEnd(AppConnector(socket, launcher, 60s).connect(true)); },
        VornError::Code::appNotRunning, "Could not launch Kivvo Studio");
    EXPECT_EQ(launcher->launches, 1);
}

TEST_F(ConnectorFixture, GivesUpAfterTheLaunchWait) {
    test::expectVornError(
        [&] { test::runToEnd(AppConnector(socket, launcher, 0s).connect(true)); },
        VornError::Code::appNotRunning,
        "Kivvo Studio was launched but did not open its agent socket within 0 s (" +
            socket.string() +
            "). If this is the first launch, finish onboarding in Kivvo Studio, then retry.");
}

TEST(AppConnectorTest, WritesTheLaunchWaitInSeconds) {
    EXPECT_EQ(AppConnector::seconds(8s), "8");
    EXPECT_EQ(AppConnector::seconds(2500ms), "2.5");
    EXPECT_EQ(AppConnector::seconds(0s), "0");
}

TEST_F(ConnectorFixture, CancellingTheWaitIsTheUsersCancellation) {
    asio::io_context io;
    asio::cancellation_signal cancel;
    std::exception_ptr failure;
    AppConnector connector(socket, launcher, 3600s);
    asio::co_spawn(io, connector.connect(true),
                   asio::bind_cancellation_slot(
                       cancel.slot(), [&](std::exception_ptr error, auto) { failure = error; }));
    while (launcher->launches == 0) io.run_one();
    io.poll();
    cancel.emit(asio::cancellation_type::terminal);
    io.run();
    test::expectVornError([&] { std::rethrow_exception(failure); },
                          VornError::Code::cancelledByUser,
                          "Cancelled while waiting for Kivvo Studio to start");
}

TEST(ExecutableLocatorTest, FindsTheAppBesideTheTool) {
    EXPECT_EQ(ExecutableLocator::appBeside("/opt/kivvo/bin/kivvo"), "/opt/kivvo/bin/kivvo-studio");
    EXPECT_EQ(ExecutableLocator::resolve("/nowhere/./a/../kivvo"), "/nowhere/kivvo");
}

} // namespace
} // namespace vorn
