// A stand-in for the app in the command-line tool's tests, on the real agent socket server:
//   KivvoStandIn SOCKET [--after-ms N] [--hello answer|silent|consent|unknown] [--protocol N]
//                [--scopes a,b] [--client NAME[,BUNDLE]] [--log FILE]
// It starts listening N ms after it starts, answers "hello" as told (silent: never; consent:
// reports a pending consent prompt, then never answers; unknown: as an app without the
// method), appends one line per request to the log ("hello", "hello cancelled"), and runs
// until SIGTERM or SIGINT.

#include "VornAutomation/AutomationRouter.hpp"
#include "VornAutomation/HelloMessages.hpp"
#include "VornAutomation/LiveProcessInspector.hpp"
#include "VornAutomation/ProtocolNotifications.hpp"
#include "VornAutomation/UnixSocketServer.hpp"

#include "Platform/Concurrency/BlockingWait.hpp"
#include "Platform/Concurrency/CancellationError.hpp"
#include "Platform/Concurrency/Sleep.hpp"
#include "Platform/Concurrency/WorkPool.hpp"

#include <csignal>
#include <cstdio>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>

#include <unistd.h>

namespace {

using namespace vorn;
using namespace std::chrono_literals;

struct Settings {
    std::string socket;
    int afterMilliseconds = 0;
    std::string hello = "answer";
    std::int64_t protocol = AutomationProtocol::version;
    std::vector<ConsentScope> scopes;
    std::optional<ClientIdentity> client;
    std::string log;
};

std::vector<std::string> split(const std::string& text) {
    std::vector<std::string> parts;
    std::stringstream stream(text);
    for (std::string part; std::getline(stream, part, ',');) parts.push_back(part);
    return parts;
}

std::mutex logMutex;
void logLine(const Settings& settings, const std::string& line) {
    if (settings.log.empty()) return;
    std::lock_guard lock(logMutex);
    std::ofstream(settings.log, std::ios::app) << line << std::endl;
}

std::shared_ptr<AutomationRouter> makeRouter(const Settings& settings) {
    auto router = std::make_shared<AutomationRouter>();
    if (settings.hello == "unknown") return router;
    router->registerHandler<Methods::Hello>(
        [settings](HelloParams params, const AutomationRequest& request,
                   std::shared_ptr<ConnectionContext> context) -> asio::awaitable<HelloResult> {
            logLine(settings, "hello " + params.clientName + " " + params.clientVersion);
            if (settings.hello == "answer")
                co_return HelloResult{.appName = "Kivvo Studio",
                                      .appVersion = "9.9.9",
                                      .protocolVersion = settings.protocol,
                                      .methods = {"hello"},
                                      .grantedScopes = settings.scopes,
                                      .client = settings.client};
            if (settings.hello == "consent")
                co_await context->notify(std::string(AutomationNotificationName::consentPending),
                                         ConsentPendingNotification{.requestID = request.id,
                                                                    .scope = ConsentScope::capture,
                                                                    .method = "hello",
                                                                    .timeoutSeconds = 30.0});
            try {
                for (;;) co_await platform::sleepFor(1h);
            } catch (const platform::CancellationError&) {
                logLine(settings, "hello cancelled");
                throw;
            }
        });
    return router;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: KivvoStandIn SOCKET [options]\n");
        return 2;
    }
    Settings settings;
    settings.socket = argv[1];
    for (int i = 2; i + 1 < argc; i += 2) {
        const std::string name = argv[i];
        const std::string value = argv[i + 1];
        if (name == "--after-ms")
            settings.afterMilliseconds = std::stoi(value);
        else if (name == "--hello")
            settings.hello = value;
        else if (name == "--protocol")
            settings.protocol = std::stoll(value);
        else if (name == "--scopes") {
            for (const auto& raw : split(value))
                if (auto scope = consentScopeFromRawValue(raw)) settings.scopes.push_back(*scope);
        } else if (name == "--client") {
            const auto parts = split(value);
            settings.client = ClientIdentity{.displayName = parts.at(0)};
            if (parts.size() > 1) settings.client->bundleIdentifier = parts[1];
        } else if (name == "--log")
            settings.log = value;
        else {
            std::fprintf(stderr, "unknown option %s\n", name.c_str());
            return 2;
        }
    }

    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    std::this_thread::sleep_for(std::chrono::milliseconds(settings.afterMilliseconds));
    platform::WorkPool pool(2);
    auto resolver = std::make_shared<const ClientIdentityResolver>(
        std::make_shared<LiveProcessInspector>(), std::set<std::string, std::less<>>{}, 4);
    auto server = UnixSocketServer::make(
        {.socketURL = settings.socket,
         .maxMessageBytes = 33'554'432,
         .maxRequestBytes = UnixSocketServer::Configuration::defaultMaxRequestBytes,
         .uidPolicy = {.allowedUID = ::getuid()},
         .writeTimeout = 30s,
         .maxConnections = 64,
         .maxInFlightPerConnection = 16,
         .maxConnectionsPerClient = 16,
         .maxInFlightPerClient = 32,
         .idleTimeout = 900s},
        makeRouter(settings), resolver, pool.executor());
    try {
        server->start();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "error: %s\n", error.what());
        return 1;
    }
    logLine(settings, "listening");
    int received = 0;
    sigwait(&stopSignals, &received);
    platform::blockingWait(pool.executor(), server->stop());
    return 0;
}
