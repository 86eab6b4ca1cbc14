#include "AgentSocketTestSupport.hpp"

#include "Support/VornErrorExpectations.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <future>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

extern char** environ;

namespace vorn {
namespace {

namespace fs = std::filesystem;
using platform::TemporaryFolder;
using test::RawPeer;

struct stat statusOf(const fs::path& path) {
    struct stat info {};
    EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
    return info;
}

std::vector<std::string> namesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// A socket file nobody listens on any more.
void makeStaleSocket(const fs::path& path) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ::close(fd);
}

class ServerFiles : public ::testing::Test {
protected:
    std::shared_ptr<UnixSocketServer> makeServer(const fs::path& socket) {
        return UnixSocketServer::make(test::testConfiguration(socket), test::makeTestRouter(),
                                      test::liveResolver(), pool.executor());
    }
    void stop(const std::shared_ptr<UnixSocketServer>& server) {
        platform::blockingWait(pool.executor(), server->stop());
    }

    TemporaryFolder temporary;
    platform::WorkPool pool{4};
    fs::path support = temporary.path() / "support";
    fs::path socket = support / "agent.sock";
};

TEST_F(ServerFiles, ListensOnAPrivateSocketInAPrivateFolderAndRemovesItOnStop) {
    auto server = makeServer(socket);
    server->start();
    server->start(); // a second start changes nothing
    EXPECT_TRUE(server->isRunning());
    EXPECT_EQ(statusOf(support).st_mode & 07777, 0700U);
    const auto info = statusOf(socket);
    EXPECT_TRUE(S_ISSOCK(info.st_mode));
    EXPECT_EQ(info.st_mode & 07777, 0600U);
    // The hidden name it was bound under is gone; the start-up lock stays.
    EXPECT_EQ(namesIn(support), (std::vector<std::string>{"agent.sock", "agent.sock.lock"}));
    EXPECT_TRUE(UnixSocketServer::isListening(socket));
    stop(server);
    EXPECT_FALSE(server->isRunning());
    EXPECT_FALSE(fs::exists(fs::symlink_status(socket)));
    stop(server); // stopping again is harmless
}

TEST_F(ServerFiles, RefusesToReplaceWhatIsNotASocket) {
    fs::create_directories(support);
    const std::function<void()> makers[] = {
        [&] { std::ofstream(socket) << "mine"; },
        [&] { fs::create_directory(socket); },
    };
    for (const auto& make : makers) {
        make();
        auto server = makeServer(socket);
        test::expectVornError([&] { server->start(); }, VornError::Code::ioError,
                              socket.string() +
                                  " exists and is not a socket; refusing to replace it");
        EXPECT_FALSE(server->isRunning());
        EXPECT_TRUE(fs::exists(socket));
        fs::remove_all(socket);
    }
    std::ofstream(socket) << "mine";
    EXPECT_THROW(makeServer(socket)->start(), VornError);
    std::ifstream kept(socket);
    std::string text;
    kept >> text;
    EXPECT_EQ(text, "mine");
}

TEST_F(ServerFiles, NeverReplacesALiveListenerButReplacesAStaleSocket) {
    auto first = makeServer(socket);
    first->start();
    auto second = makeServer(socket);
    test::expectVornError([&] { second->start(); }, VornError::Code::ioError,
                          "Another process is already listening on " + socket.string());
    {
        RawPeer peer(socket);
        peer.writeLine(test::testRequest("1", R"({"echo":"first"})"));
        EXPECT_EQ(peer.readLine(), R"({"id":1,"jsonrpc":"2.0","result":{"echo":"first"}})");
    }
    stop(first);

    makeStaleSocket(socket);
    EXPECT_FALSE(UnixSocketServer::isListening(socket));
    second->start();
    EXPECT_TRUE(UnixSocketServer::isListening(socket));
    stop(second);
}

TEST_F(ServerFiles, RefusesALongPathBeforeTouchingTheDisk) {
    const auto deep = temporary.path() / std::string(120, 'd') / "agent.sock";
    test::expectVornError([&] { makeServer(deep)->start(); }, VornError::Code::invalidArgument,
                          ::testing::StartsWith("Socket path is " +
                                                std::to_string(deep.string().size()) +
                                                " bytes; the limit is 103: "));
    EXPECT_FALSE(fs::exists(deep.parent_path()));
}

TEST_F(ServerFiles, BindsDirectlyWhenTheHiddenNameWouldNotFit) {
    // The socket path takes 103 bytes; the hidden name beside it would take more.
    const auto base = temporary.path().string() + "/";
    const auto folder = fs::path(base + std::string(103 - base.size() - 3, 'f'));
    const auto path = folder / "ab";
    ASSERT_EQ(path.string().size(), 103U);
    auto server = makeServer(path);
    server->start();
    EXPECT_TRUE(UnixSocketServer::isListening(path));
    EXPECT_EQ(statusOf(path).st_mode & 07777, 0600U);
    stop(server);
}

TEST_F(ServerFiles, StopLeavesASocketThatAnotherProcessPutInItsPlace) {
    auto server = makeServer(socket);
    server->start();
    fs::remove(socket);
    makeStaleSocket(socket);
    const auto replaced = statusOf(socket).st_ino;
    stop(server);
    EXPECT_EQ(statusOf(socket).st_ino, replaced);
}

TEST_F(ServerFiles, StopWaitsForEveryConnection) {
    auto server = makeServer(socket);
    server->start();
    std::vector<std::unique_ptr<RawPeer>> peers;
    for (int i = 0; i < 5; ++i) peers.push_back(std::make_unique<RawPeer>(socket));
    peers[0]->writeLine(test::testRequest("1", R"({"block":true})"));
    stop(server);
    EXPECT_EQ(server->connectionCount(), 0);
    for (auto& peer : peers) {
        const auto lines = peer->readToEnd();
        EXPECT_LE(lines.size(), 1U); // at most the cancelled request's answer
    }
}

TEST_F(ServerFiles, ClosesOnlyTheConnectionsWithNothingRunning) {
    auto server = makeServer(socket);
    server->start();
    RawPeer idle(socket);
    RawPeer busy(socket);
    busy.writeLine(test::testRequest("1", R"({"block":true})"));
    busy.writeLine(test::testRequest("1", "{}")); // answered once 1 is surely running
    EXPECT_THAT(busy.readLine(), ::testing::Optional(::testing::HasSubstr("already in flight")));
    test::eventually([&] { return server->connectionCount() == 2; });
    EXPECT_EQ(server->closeIdleConnections(), 1);
    EXPECT_EQ(idle.readToEnd(), std::vector<std::string>{});
    busy.writeLine(test::testRequest("2", R"({"echo":"open"})"));
    EXPECT_EQ(busy.readLine(), R"({"id":2,"jsonrpc":"2.0","result":{"echo":"open"}})");
    stop(server);
}

TEST(UnixSocketServerTest, IsListeningOnlyWhereAServerAnswers) {
    TemporaryFolder temporary;
    const auto stale = temporary.path() / "stale.sock";
    makeStaleSocket(stale);
    EXPECT_FALSE(UnixSocketServer::isListening(temporary.path() / "missing.sock"));
    EXPECT_FALSE(UnixSocketServer::isListening(stale));
    EXPECT_FALSE(UnixSocketServer::isListening(std::string(110, 'p')));
    EXPECT_FALSE(UnixSocketServer::isListening(""));
}

TEST(UnixSocketServerTest, OfTwoProcessesStartingAtOnceExactlyOneListens) {
    TemporaryFolder temporary;
    const auto socket = temporary.path() / "support" / "agent.sock";
    struct Peer {
        pid_t pid = 0;
        int input = -1;  // its standard input: closing it ends the peer
        int output = -1; // its first line: "listening" or "error: …"
    };
    std::vector<Peer> peers(2);
    for (auto& peer : peers) {
        int toPeer[2];
        int fromPeer[2];
        ASSERT_EQ(::pipe2(toPeer, O_CLOEXEC), 0);
        ASSERT_EQ(::pipe2(fromPeer, O_CLOEXEC), 0);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, toPeer[0], 0);
        posix_spawn_file_actions_adddup2(&actions, fromPeer[1], 1);
        std::string program = KIVVO_AGENT_TEST_PEER;
        std::string serve = "serve";
        std::string path = socket.string();
        char* argv[] = {program.data(), serve.data(), path.data(), nullptr};
        ASSERT_EQ(::posix_spawn(&peer.pid, program.c_str(), &actions, nullptr, argv, environ), 0);
        posix_spawn_file_actions_destroy(&actions);
        ::close(toPeer[0]);
        ::close(fromPeer[1]);
        peer.input = toPeer[1];
        peer.output = fromPeer[0];
    }
    std::vector<std::string> firstLines;
    for (auto& peer : peers) {
        std::string line;
        char c = 0;
        while (::read(peer.output, &c, 1) == 1 && c != '\n') line += c;
        firstLines.push_back(line);
    }
    std::sort(firstLines.begin(), firstLines.end());
    EXPECT_EQ(firstLines, (std::vector<std::string>{
                              "error: Another process is already listening on " + socket.string(),
                              "listening"}));
    for (auto& peer : peers) {
        ::close(peer.input);
        int status = 0;
        ::waitpid(peer.pid, &status, 0);
        ::close(peer.output);
    }
    EXPECT_FALSE(fs::exists(fs::symlink_status(socket)));
}

} // namespace
} // namespace vorn
