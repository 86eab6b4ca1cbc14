#include "VornAutomation/POSIXSocket.hpp"
#include "VornAutomation/SocketConnection.hpp"

#include "AgentSocketTestSupport.hpp"
#include "Support/VornErrorExpectations.hpp"

#include "Platform/Concurrency/BlockingWait.hpp"
#include "Platform/Concurrency/ConcurrencyTestSupport.hpp"
#include "Platform/Concurrency/WorkPool.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <future>
#include <sys/socket.h>
#include <unistd.h>

namespace vorn {
namespace {

using namespace std::chrono_literals;
using Event = SocketConnection::Event;
using CloseReason = SocketConnection::CloseReason;

// A connection over one end of a socket pair; the test holds the other end.
class ConnectionFixture : public ::testing::Test {
protected:
    std::shared_ptr<SocketConnection>
    makeConnection(bool deliverEndOfInput, std::size_t maxFrameBytes = 64,
                   SocketConnection::Duration writeTimeout = 30s) {
        int ends[2];
        EXPECT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends), 0);
        POSIXSocket::setNonBlocking(ends[0]);
        ours = ends[0];
        peer = ends[1];
        return SocketConnection::make(ours, pool.executor(), writeTimeout, maxFrameBytes,
                                      deliverEndOfInput);
    }

    void start(const std::shared_ptr<SocketConnection>& connection) {
        connection->start(
            [this](Event event) {
                std::lock_guard lock(mutex);
                events.push_back(std::move(event));
            },
            [this](const CloseReason& reason) {
                std::lock_guard lock(mutex);
                reasons.push_back(reason);
                if (reasons.size() == 1) closed.set_value();
            });
    }

    std::vector<Event> eventsNow() {
        std::lock_guard lock(mutex);
        return events;
    }
    std::vector<CloseReason> waitForClose() {
        auto future = closed.get_future();
        platform::testing::waitOrAbort(future);
        std::lock_guard lock(mutex);
        return reasons;
    }
    void peerWrites(const std::string& bytes) {
        ASSERT_EQ(::write(peer, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }
    std::string peerReadsAll() {
        std::string all;
        char chunk[4096];
        for (;;) {
            const auto count = ::read(peer, chunk, sizeof chunk);
            if (count <= 0) return all;
            all.append(chunk, static_cast<std::size_t>(count));
        }
    }

    ~ConnectionFixture() override {
        if (peer >= 0) ::close(peer);
    }

    platform::WorkPool pool{2};
    int ours = -1;
    int peer = -1;
    std::mutex mutex;
    std::vector<Event> events;
    std::vector<CloseReason> reasons;
    std::promise<void> closed;
};

TEST(POSIXSocketTest, CountsTheBytesOfASocketPath) {
    struct Case {
        std::string path;
        std::string message; // empty: accepted
    };
    const std::string e = "\xC3\xA9"; // two bytes, one character
    std::string accents;
    for (int i = 0; i < 52; ++i) accents += e;
    const Case cases[] = {
        {std::string(103, 'p'), ""},
        {std::string(104, 'p'),
         "Socket path is 104 bytes; the limit is 103: " + std::string(104, 'p')},
        {accents, "Socket path is 104 bytes; the limit is 103: " + accents},
        {"", "Socket path is empty"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.size());
        if (c.message.empty())
            EXPECT_NO_THROW(POSIXSocket::checkAddress(c.path));
        else
            test::expectVornError([&] { POSIXSocket::checkAddress(c.path); },
                                  VornError::Code::invalidArgument, c.message);
    }
}

TEST(POSIXSocketTest, WordsAFailedCallWithItsErrorNumber) {
    EXPECT_EQ(POSIXSocket::errnoMessage("chmod(/p)", 1),
              "chmod(/p) failed: Operation not permitted (errno 1)");
}

TEST_F(ConnectionFixture, DeliversFramesInOrderThenTheOversizedOneAndNothingAfter) {
    auto connection = makeConnection(true, 8);
    start(connection);
    peerWrites("one\ntwo\n" + std::string(9, 'x') + "\nthree\n");
    peerWrites("four\n");
    ::shutdown(peer, SHUT_RDWR);
    waitForClose();
    EXPECT_EQ(eventsNow(), (std::vector<Event>{{.kind = Event::Kind::frame, .bytes = "one"},
                                               {.kind = Event::Kind::frame, .bytes = "two"},
                                               {.kind = Event::Kind::frameTooLarge, .limit = 8}}));
    EXPECT_EQ(reasons, std::vector<CloseReason>{CloseReason::frameTooLarge()});
}

TEST_F(ConnectionFixture, KeepsWritingAfterThePeerEndsItsInputAndClosesWhenItHangsUp) {
    auto connection = makeConnection(true);
    start(connection);
    peerWrites("ask\n");
    ::shutdown(peer, SHUT_WR);
    test::eventually([&] { return eventsNow().size() == 2; });
    platform::blockingWait(pool.executor(), connection->send("answer"));
    char reply[16] = {};
    ASSERT_EQ(::read(peer, reply, sizeof reply), 7);
    EXPECT_STREQ(reply, "answer\n");
    ::close(peer);
    peer = -1;
    EXPECT_EQ(waitForClose(), std::vector<CloseReason>{CloseReason::peerClosed()});
    EXPECT_EQ(eventsNow(), (std::vector<Event>{{.kind = Event::Kind::frame, .bytes = "ask"},
                                               {.kind = Event::Kind::endOfInput}}));
}

TEST_F(ConnectionFixture, ClosesAtOnceAtEndOfInputWhenNotAskedToDeliverIt) {
    auto connection = makeConnection(false);
    start(connection);
    ::shutdown(peer, SHUT_WR);
    EXPECT_EQ(waitForClose(), std::vector<CloseReason>{CloseReason::peerClosed()});
    EXPECT_TRUE(eventsNow().empty());
}

TEST_F(ConnectionFixture, KeepsTheFirstReasonAndWritesQueuedLinesBeforeClosing) {
    auto connection = makeConnection(true);
    start(connection);
    connection->enqueue("first");
    connection->enqueue("second");
    connection->close(CloseReason::writeError("mine"), false);
    connection->close(CloseReason::local(), false);
    connection->enqueue("dropped");
    test::expectVornError(
        [&] { platform::blockingWait(pool.executor(), connection->send("refused")); },
        VornError::Code::ioError, "Connection is closed");
    EXPECT_EQ(waitForClose(), std::vector<CloseReason>{CloseReason::writeError("mine")});
    EXPECT_EQ(peerReadsAll(), "first\nsecond\n");
}

TEST_F(ConnectionFixture, ClosedBeforeStartReportsItsReasonWithoutReading) {
    auto connection = makeConnection(true);
    connection->close(CloseReason::peerClosed(), false);
    peerWrites("never read\n");
    start(connection);
    EXPECT_EQ(waitForClose(), std::vector<CloseReason>{CloseReason::peerClosed()});
    EXPECT_TRUE(eventsNow().empty());
    EXPECT_EQ(::fcntl(ours, F_GETFD), -1); // the descriptor is closed
}

TEST_F(ConnectionFixture, ClosesTheDescriptorOfAConnectionNeverStarted) {
    makeConnection(true).reset();
    EXPECT_EQ(::fcntl(ours, F_GETFD), -1);
    EXPECT_EQ(peerReadsAll(), "");
}

TEST_F(ConnectionFixture, GivesUpOnAPeerThatStopsReading) {
    auto connection = makeConnection(true, 64, 20ms);
    start(connection);
    test::expectVornError(
        [&] {
            platform::blockingWait(pool.executor(), connection->send(std::string(8'000'000, 'x')));
        },
        VornError::Code::ioError, "Write failed: write timed out");
    EXPECT_EQ(waitForClose(), std::vector<CloseReason>{CloseReason::writeError("write timed out")});
}

} // namespace
} // namespace vorn
