// A separate process for the agent socket tests: "serve PATH" runs a server with the test
// handlers until its standard input closes, printing "listening" or "error: <message>" first.
// Two of them started at once show that exactly one listens; the interop scripts play their
// transcripts against one.

#include "Support/AgentTestHandler.hpp"

#include "VornAutomation/LiveProcessInspector.hpp"
#include "VornAutomation/UnixSocketServer.hpp"

#include "Platform/Concurrency/BlockingWait.hpp"
#include "Platform/Concurrency/WorkPool.hpp"

#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>

#include <unistd.h>

int main(int argc, char** argv) {
    using namespace vorn;
    using namespace std::chrono_literals;
    if (argc != 3 || std::strcmp(argv[1], "serve") != 0) {
        std::fprintf(stderr, "usage: AgentTestPeer serve SOCKET\n");
        return 2;
    }
    platform::WorkPool pool(4);
    auto resolver = std::make_shared<const ClientIdentityResolver>(
        std::make_shared<LiveProcessInspector>(), std::set<std::string, std::less<>>{}, 4);
    auto server = UnixSocketServer::make(
        {.socketURL = argv[2],
         .maxMessageBytes = 33'554'432,
         .maxRequestBytes = UnixSocketServer::Configuration::defaultMaxRequestBytes,
         .uidPolicy = {.allowedUID = ::getuid()},
         .writeTimeout = 30s,
         .maxConnections = 64,
         .maxInFlightPerConnection = 16,
         .maxConnectionsPerClient = 16,
         .maxInFlightPerClient = 32,
         .idleTimeout = 900s},
        test::makeTestRouter(), resolver, pool.executor());
    try {
        server->start();
    } catch (const std::exception& error) {
        std::cout << "error: " << error.what() << std::endl;
        return 1;
    }
    std::cout << "listening" << std::endl;
    std::string ignored;
    while (std::getline(std::cin, ignored)) {
    }
    platform::blockingWait(pool.executor(), server->stop());
    return 0;
}
