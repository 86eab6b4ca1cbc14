#include "VornLibrary/LibraryChanges.hpp"

#include "Platform/Concurrency/BlockingWait.hpp"
#include "Platform/Concurrency/WorkPool.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace vorn {
namespace {

class LibraryChangesTest : public ::testing::Test {
protected:
    std::optional<LibraryChange> next(LibraryChangeStream& stream) {
        return platform::blockingWait(work.executor(), stream.next());
    }

    platform::WorkPool work{2};
};

TEST_F(LibraryChangesTest, DeliversOnlyNoticesSentAfterTheStreamWasMade) {
    LibraryChangeBroadcaster broadcaster;
    broadcaster.send(LibraryChange::added({"A"})); // no stream: nobody gets it
    auto stream = broadcaster.stream();
    broadcaster.send(LibraryChange::removed({"B"}));
    broadcaster.send(LibraryChange::collectionChanged("C"));
    EXPECT_EQ(next(stream), LibraryChange::removed({"B"}));
    EXPECT_EQ(next(stream), LibraryChange::collectionChanged("C"));
}

TEST_F(LibraryChangesTest, AStalledListenerGetsTheNewest64InOrder) {
    LibraryChangeBroadcaster broadcaster;
    auto stream = broadcaster.stream();
    for (int i = 0; i < 65; ++i) broadcaster.send(LibraryChange::updated({std::to_string(i)}));
    broadcaster.send(LibraryChange::collectionsChanged());
    std::vector<LibraryChange> received;
    for (std::size_t i = 0; i < LibraryChangeStream::bufferLimit; ++i)
        received.push_back(*next(stream));
    EXPECT_EQ(received.front(), LibraryChange::updated({"2"}));
    EXPECT_EQ(received[62], LibraryChange::updated({"64"}));
    EXPECT_EQ(received.back(), LibraryChange::collectionsChanged());
}

TEST_F(LibraryChangesTest, EveryStreamGetsEveryNoticeUntilItIsDropped) {
    LibraryChangeBroadcaster broadcaster;
    auto first = broadcaster.stream();
    auto second = std::make_unique<LibraryChangeStream>(broadcaster.stream());
    EXPECT_EQ(broadcaster.openStreamCount(), 2U);
    broadcaster.send(LibraryChange::added({"A"}));
    EXPECT_EQ(next(*second), LibraryChange::added({"A"}));
    second.reset();
    EXPECT_EQ(broadcaster.openStreamCount(), 1U);
    auto replaced = broadcaster.stream();
    replaced = broadcaster.stream(); // the first of the two stops
    EXPECT_EQ(broadcaster.openStreamCount(), 2U);
    broadcaster.send(LibraryChange::added({"B"}));
    EXPECT_EQ(next(first), LibraryChange::added({"A"}));
    EXPECT_EQ(next(first), LibraryChange::added({"B"}));
}

TEST_F(LibraryChangesTest, ReleasingTheBroadcasterEndsStreamsAfterWhatTheyBuffered) {
    auto broadcaster = std::make_unique<LibraryChangeBroadcaster>();
    auto stream = broadcaster->stream();
    broadcaster->send(LibraryChange::collectionDeleted("C"));
    broadcaster.reset();
    EXPECT_EQ(next(stream), LibraryChange::collectionDeleted("C"));
    EXPECT_EQ(next(stream), std::nullopt);
}

TEST_F(LibraryChangesTest, AWaitingListenerWakesForANoticeFromAnotherThread) {
    LibraryChangeBroadcaster broadcaster;
    auto stream = broadcaster.stream();
    std::thread sender([&] {
        for (int i = 0; i < 100; ++i) broadcaster.send(LibraryChange::added({std::to_string(i)}));
    });
    for (int i = 0; i < 64; ++i) {
        const auto change = next(stream);
        ASSERT_TRUE(change.has_value());
        EXPECT_EQ(change->kind, LibraryChange::Kind::added);
    }
    sender.join();
}

TEST(LibraryChangeTest, ComparesCaseAndPayloadInOrder) {
    struct Case {
        LibraryChange a, b;
        bool equal;
    };
    const Case cases[] = {
        {LibraryChange::added({"A"}), LibraryChange::added({"A"}), true},
        {LibraryChange::added({"A"}), LibraryChange::updated({"A"}), false},
        {LibraryChange::added({"A", "B"}), LibraryChange::added({"B", "A"}), false},
        {LibraryChange::collectionChanged("C"), LibraryChange::collectionChanged("C"), true},
        {LibraryChange::collectionChanged("C"), LibraryChange::collectionDeleted("C"), false},
        {LibraryChange::collectionsChanged(), LibraryChange::collectionsChanged(), true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.a == c.b, c.equal);
        if (c.equal) {
            EXPECT_EQ(std::hash<LibraryChange>{}(c.a), std::hash<LibraryChange>{}(c.b));
        }
    }
}

} // namespace
} // namespace vorn
