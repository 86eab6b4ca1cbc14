#include "AgentSocketTestSupport.hpp"

#include "VornAutomation/ServerConnection.hpp"

#include <gtest/gtest.h>

#include <sys/wait.h>

namespace vorn {
namespace {

using test::RawPeer;
using test::RunningServer;
using test::testRequest;
using namespace std::chrono_literals;

std::string errorLine(const std::string& id, int number, const std::string& code,
                      const std::string& message) {
    return R"({"error":{"code":)" + std::to_string(number) + R"(,"data":{"code":")" + code +
           R"("},"message":")" + message + R"("},"id":)" + id + R"(,"jsonrpc":"2.0"})";
}

// Sends `count` requests that run until cancelled, ids first..first+count-1, then proves they
// were all admitted: a repeated id is refused only once its first use is in flight.
void occupy(RawPeer& peer, int first, int count) {
    for (int id = first; id < first + count; ++id)
        peer.writeLine(testRequest(std::to_string(id), R"({"block":true})"));
    peer.writeLine(testRequest(std::to_string(first), R"({"echo":1})"));
    EXPECT_EQ(peer.readLine(), errorLine(std::to_string(first), -32600, "protocol_error",
                                         "Request id " + std::to_string(first) +
                                             " is already in flight on this connection"));
}

TEST(ServerConnectionTest, AnswersHelloAndTheTestMethodWithTheirIds) {
    RunningServer running;
    RawPeer peer(running.socketPath);
    peer.writeLine(
        R"({"jsonrpc":"2.0","id":"h","method":"hello","params":{"clientName":"t","clientVersion":"9","protocolVersion":1}})");
    EXPECT_EQ(
        peer.readLine(),
        R"({"id":"h","jsonrpc":"2.0","result":{"appName":"Kivvo Studio test peer","appVersion":"9","capabilities":[],"grantedScopes":[],"methods":["hello","list_displays"],"protocolVersion":1}})");
    peer.writeLine(testRequest("2", R"({"echo":"a/b"})"));
    EXPECT_EQ(peer.readLine(), R"({"id":2,"jsonrpc":"2.0","result":{"echo":"a/b"}})");
}

TEST(ServerConnectionTest, RefusesBadLinesAndUnknownMethodsAndStaysOpen) {
    RunningServer running;
    RawPeer peer(running.socketPath);
    const std::pair<std::string, std::string> cases[] = {
        {R"({"jsonrpc":"2.0","id":3,"method":"no_such_method"})",
         errorLine("3", -32601, "method_not_found", "Unknown method no_such_method")},
        {R"({"jsonrpc":"2.0","id":4,"method":"hello","params":[]})",
         R"({"error":{"code":-32602,"data":{"code":"invalid_argument"},"message":"Invalid params: wrong type at params"},"id":4,"jsonrpc":"2.0"})"},
    };
    for (const auto& [line, answer] : cases) {
        SCOPED_TRACE(line);
        peer.writeLine(line);
        EXPECT_EQ(peer.readLine(), answer);
    }
    // The parser's own refusals keep their texts; the connection still answers afterwards.
    peer.writeLine("{not json");
    const auto parseError = peer.readLine();
    ASSERT_TRUE(parseError);
    EXPECT_NE(parseError->find(R"("code":-32700)"), std::string::npos) << *parseError;
    EXPECT_NE(parseError->find(R"("id":null)"), std::string::npos) << *parseError;
    peer.writeLine(testRequest("5", R"({"echo":true})"));
    EXPECT_EQ(peer.readLine(), R"({"id":5,"jsonrpc":"2.0","result":{"echo":true}})");
}

TEST(ServerConnectionTest, RefusesADuplicateIdOnlyWhileTheFirstRuns) {
    RunningServer running;
    RawPeer peer(running.socketPath);
    RawPeer other(running.socketPath);
    occupy(peer, 7, 1);
    // Another connection has ids of its own.
    other.writeLine(testRequest("7", R"({"echo":0})"));
    EXPECT_EQ(other.readLine(), R"({"id":7,"jsonrpc":"2.0","result":{"echo":0}})");
    // Cancelling ends the first; the id is free again.
    peer.writeLine(R"({"jsonrpc":"2.0","method":"cancel","params":{"requestID":7}})");
    EXPECT_EQ(peer.readLine(),
              errorLine("7", -32008, "cancelled_by_user", "Request was cancelled"));
    peer.writeLine(testRequest("7", R"({"echo":2})"));
    EXPECT_EQ(peer.readLine(), R"({"id":7,"jsonrpc":"2.0","result":{"echo":2}})");
}

TEST(ServerConnectionTest, KeepsTheHelloOfARequestRefusedAsADuplicate) {
    RunningServer running;
    RawPeer peer(running.socketPath);
    peer.writeLine(testRequest("1", R"({"whoami":true})"));
    EXPECT_EQ(peer.readLine(), R"({"id":1,"jsonrpc":"2.0","result":null})");
    occupy(peer, 9, 1);
    peer.writeLine(
        R"({"jsonrpc":"2.0","id":9,"method":"hello","params":{"clientName":"dup","clientVersion":"1","protocolVersion":1}})");
    EXPECT_EQ(peer.readLine(), errorLine("9", -32600, "protocol_error",
                                         "Request id 9 is already in flight on this connection"));
    peer.writeLine(testRequest("2", R"({"whoami":true})"));
    EXPECT_EQ(peer.readLine(), R"({"id":2,"jsonrpc":"2.0","result":"dup"})");
}

TEST(ServerConnectionTest, IgnoresACancelThatNamesNoRunningRequest) {
    RunningServer running;
    RawPeer peer(running.socketPath);
    occupy(peer, 1, 1);
    for (const char* line : {R"({"jsonrpc":"2.0","method":"cancel"})",
                             R"({"jsonrpc":"2.0","method":"cancel","params":{"requestID":"1"}})",
                             R"({"jsonrpc":"2.0","method":"cancel","params":{"requestID":9}})",
                             R"({"jsonrpc":"2.0","method":"progress","params":{"requestID":1}})"})
        peer.writeLine(line);
    // Nothing was answered and request 1 still runs: its id is still taken.
    peer.writeLine(testRequest("1", "{}"));
    EXPECT_EQ(peer.readLine(), errorLine("1", -32600, "protocol_error",
                                         "Request id 1 is already in flight on this connection"));
}

TEST(ServerConnectionTest, LimitsRequestsPerConnectionAndPerClient) {
    RunningServer running;
    RawPeer first(running.socketPath);
    RawPeer second(running.socketPath);
    RawPeer third(running.socketPath);
    occupy(first, 1, 16);
    first.writeLine(testRequest("17", "{}"));
    EXPECT_EQ(first.readLine(), errorLine("17", -32014, "too_many_requests",
                                          "16 requests are already running on this connection"));
    occupy(second, 1, 16);
    third.writeLine(testRequest("\"x\"", "{}"));
    EXPECT_EQ(third.readLine(),
              errorLine("\"x\"", -32014, "too_many_requests",
                        "This client already has its maximum number of requests running; wait "
                        "for one to finish"));
    // Closing a connection gives its places back at once.
    first.shutdownWriting();
    ::shutdown(first.descriptor(), SHUT_RDWR);
    test::eventually([&] { return running.server->connectionCount() == 2; });
    third.writeLine(testRequest("\"y\"", R"({"echo":"room"})"));
    EXPECT_EQ(third.readLine(), R"({"id":"y","jsonrpc":"2.0","result":{"echo":"room"}})");
}

TEST(ServerConnectionTest, RefusesAPeerBeforeAdmittingIt) {
    struct Case {
        std::function<void(UnixSocketServer::Configuration&)> adjust;
        int openFirst;
        std::string answer;
    };
    const auto uid = std::to_string(::getuid());
    const Case cases[] = {
        {[](auto& c) { c.uidPolicy.allowedUID = ::getuid() + 1; }, 0,
         errorLine("null", -32001, "permission_denied",
                   "Clients must run as the same user as Kivvo Studio (peer uid " + uid + ")")},
        {[](auto& c) { c.maxConnections = 0; }, 0,
         errorLine("null", -32010, "unsupported", "Too many automation clients connected")},
        {{},
         16,
         errorLine("null", -32014, "too_many_requests",
                   "This client already has 16 connections open; reuse one")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        RunningServer running(c.adjust);
        std::vector<std::unique_ptr<RawPeer>> open;
        for (int i = 0; i < c.openFirst; ++i)
            open.push_back(std::make_unique<RawPeer>(running.socketPath));
        RawPeer refused(running.socketPath);
        EXPECT_EQ(refused.readToEnd(), std::vector<std::string>{c.answer});
    }
}

TEST(ServerConnectionTest, AnotherProcessIsNotCountedWithThisOne) {
    RunningServer running;
    std::vector<std::unique_ptr<RawPeer>> open;
    for (int i = 0; i < 16; ++i) open.push_back(std::make_unique<RawPeer>(running.socketPath));
    const pid_t child = ::fork();
    if (child == 0) {
        // Only system calls here: this process is a fork of a threaded one.
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::snprintf(address.sun_path, sizeof address.sun_path, "%s", running.socketPath.c_str());
        if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) ::_exit(3);
        const char request[] =
            "{\"jsonrpc\":\"2.0\",\"id\":1,\"method\":\"list_displays\",\"params\":{}}\n";
        if (::write(fd, request, sizeof request - 1) < 0) ::_exit(4);
        char answer[256];
        const auto count = ::read(fd, answer, sizeof answer - 1);
        if (count <= 0) ::_exit(5);
        answer[count] = 0;
        ::_exit(std::strstr(answer, "\"result\":{}") != nullptr ? 0 : 6);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(ServerConnectionTest, AnswersAPeerThatShutDownItsSendingSideThenCloses) {
    RunningServer running;
    RawPeer peer(running.socketPath);
    peer.writeLine(testRequest("1", R"({"echo":"last"})"));
    peer.shutdownWriting();
    EXPECT_EQ(peer.readToEnd(),
              std::vector<std::string>{R"({"id":1,"jsonrpc":"2.0","result":{"echo":"last"}})"});
}

TEST(ServerConnectionTest, RefusesAnOversizedLineAfterAnsweringTheEarlierOnes) {
    RunningServer running;
    RawPeer peer(running.socketPath);
    peer.writeLine(testRequest("1", R"({"echo":"before"})"));
    // Once the line passes the limit the server may close, even before its line feed arrives.
    peer.write(std::string(4'194'305, 'x') + "\n" + testRequest("2", R"({"echo":"after"})") + "\n",
               true);
    auto lines = peer.readToEnd();
    std::sort(lines.begin(), lines.end());
    EXPECT_EQ(lines,
              (std::vector<std::string>{
                  errorLine("null", -32013, "message_too_large", "Message exceeds 4194304 bytes"),
                  R"({"id":1,"jsonrpc":"2.0","result":{"echo":"before"}})"}));
}

TEST(ServerConnectionTest, ReplacesAResultOverTheLimitByAnError) {
    // The frame around a result of N "x": {"id":1,"jsonrpc":"2.0","result":"…"} is N + 36.
    struct Case {
        std::size_t limit;
        std::size_t resultBytes;
        bool sent;
    };
    const Case cases[] = {{200, 164, true}, {200, 165, false}, {33'554'432, 33'554'397, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.resultBytes);
        RunningServer running(
            [&](auto& configuration) { configuration.maxMessageBytes = c.limit; });
        RawPeer peer(running.socketPath);
        peer.writeLine(testRequest("1", R"({"bytes":)" + std::to_string(c.resultBytes) + "}"));
        const auto line = peer.readLine();
        ASSERT_TRUE(line);
        if (c.sent) {
            EXPECT_EQ(line->size(), c.limit);
            EXPECT_EQ(*line, R"({"id":1,"jsonrpc":"2.0","result":")" +
                                 std::string(c.resultBytes, 'x') + "\"}");
        } else {
            EXPECT_EQ(*line, errorLine("1", -32013, "message_too_large",
                                       "Result is " + std::to_string(c.resultBytes + 36) +
                                           " bytes; the limit is " + std::to_string(c.limit) +
                                           ". Omit inline or lower maxDimension."));
        }
    }
}

TEST(ServerConnectionTest, SendsProgressOnTheRequestsConnection) {
    RunningServer running;
    RawPeer peer(running.socketPath);
    peer.writeLine(testRequest("\"p\"", R"({"progress":true})"));
    EXPECT_EQ(
        peer.readLine(),
        R"({"jsonrpc":"2.0","method":"progress","params":{"fraction":0.5,"message":"half","requestID":"p"}})");
    EXPECT_EQ(peer.readLine(), R"({"id":"p","jsonrpc":"2.0","result":{"done":true}})");
}

TEST(ServerConnectionTest, ClosesAnIdleConnectionButNotOneWithARequestRunning) {
    RunningServer running([](auto& configuration) { configuration.idleTimeout = 20ms; });
    RawPeer idle(running.socketPath);
    RawPeer busy(running.socketPath);
    occupy(busy, 1, 1);
    EXPECT_EQ(idle.readToEnd(), std::vector<std::string>{});
    // The busy one outlived the idle one's close; it still answers.
    busy.writeLine(testRequest("2", R"({"echo":"still"})"));
    EXPECT_EQ(busy.readLine(), R"({"id":2,"jsonrpc":"2.0","result":{"echo":"still"}})");
}

TEST(ServerConnectionTest, DropsAPeerThatStopsReadingOnceTheWriteTimesOut) {
    RunningServer running([](auto& configuration) { configuration.writeTimeout = 20ms; });
    RawPeer peer(running.socketPath);
    // Far more than the socket buffers hold, and the peer never reads.
    peer.writeLine(testRequest("1", R"({"bytes":16000000})"));
    test::eventually([&] { return running.server->connectionCount() == 0; });
}

TEST(ServerConnectionTest, ResultFramesSpliceTheEncodedBytes) {
    const EncodedJSON result(R"({"b":1,"a":[2]})");
    EXPECT_EQ(ServerConnection::resultFrame(RPCID(-3), result),
              R"({"id":-3,"jsonrpc":"2.0","result":{"b":1,"a":[2]}})");
    EXPECT_EQ(ServerConnection::resultFrame(RPCID("q\""), result),
              R"({"id":"q\"","jsonrpc":"2.0","result":{"b":1,"a":[2]}})");
}

} // namespace
} // namespace vorn
