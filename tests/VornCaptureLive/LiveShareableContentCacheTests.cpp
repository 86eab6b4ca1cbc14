#include "VornCapture/LiveShareableContentCache.hpp"
#include "VornCapture/ScreenCapturePermission.hpp"
#include "VornCore/VornError.hpp"

#include <asio/co_spawn.hpp>
#include <asio/io_context.hpp>

#include <gtest/gtest.h>

namespace vorn {
namespace {

LoadedContent load(LiveShareableContentCache& cache, bool force) {
    asio::io_context io;
    std::optional<LoadedContent> result;
    std::exception_ptr failure;
    auto body = [&]() -> asio::awaitable<void> { result = co_await cache.load(force); };
    asio::co_spawn(io, body(), [&](std::exception_ptr e) { failure = e; });
    io.run();
    if (failure) std::rethrow_exception(failure);
    return *result;
}

TEST(ShareableContentCachePolicyTest, IsFreshOnlyWithinTheTimeToLiveAndTheSameGeneration) {
    const ShareableContentCachePolicy policy{2};
    const Date t0{};
    using std::chrono::milliseconds;
    struct Case {
        milliseconds age;
        std::uint64_t generation;
        bool fresh;
    };
    for (const auto& c : std::vector<Case>{{milliseconds(0), 7, true},
                                           {milliseconds(1900), 7, true},
                                           {milliseconds(2000), 7, false},
                                           {milliseconds(-1), 7, false},
                                           {milliseconds(100), 8, false}})
        EXPECT_EQ(policy.isFresh(t0, 7, t0 + c.age, c.generation), c.fresh) << c.age.count();
}

TEST(DisplayReconfigurationMonitorTest, CountsEveryNotificationButTheBeginningOfAChange) {
    DisplayReconfigurationMonitor& monitor = DisplayReconfigurationMonitor::shared();
    const auto before = monitor.counter();
    monitor.notify(DisplayReconfigurationMonitor::beginConfigurationFlag);
    EXPECT_EQ(monitor.counter(), before);
    monitor.notify(0x10);
    EXPECT_EQ(monitor.counter(), before + 1);
}

struct CacheFixture {
    Date now{};
    std::uint64_t generation = 1;
    int fetches = 0;
    bool granted = true;
    bool failFetch = false;
    ScreenCaptureConfirmation confirmation;
    LiveShareableContentCache cache{LiveShareableContentCache::Dependencies{
        ShareableContentCachePolicy{2},
        [this] {
            ++fetches;
            if (failFetch) throw VornError(VornError::Code::internalError, "no content");
            LoadedContent loaded;
            loaded.scene.displays.push_back(DisplayInfo{});
            loaded.scene.displays.back().id = static_cast<std::uint32_t>(fetches);
            return loaded;
        },
        [this] { return generation; }, [this] { return granted; }, &confirmation,
        [this] { return now; }}};
};

TEST(LiveShareableContentCacheTest, ReusesFreshContentAndRefetchesWhenAgedChangedOrForced) {
    CacheFixture f;
    EXPECT_EQ(load(f.cache, false).scene.displays.front().id, 1u);
    f.now += std::chrono::milliseconds(1900);
    EXPECT_EQ(load(f.cache, false).scene.displays.front().id, 1u);
    EXPECT_EQ(f.fetches, 1);
    f.now += std::chrono::milliseconds(100); // 2.0 s old: stale by age only
    ASSERT_TRUE(f.cache.entryStaleByAge());
    EXPECT_TRUE(f.cache.cachedDisplays()); // display lists ignore the age
    EXPECT_EQ(load(f.cache, false).scene.displays.front().id, 2u);
    ++f.generation;
    EXPECT_FALSE(f.cache.entryStaleByAge());
    EXPECT_FALSE(f.cache.cachedDisplays());
    EXPECT_EQ(load(f.cache, false).scene.displays.front().id, 3u);
    EXPECT_EQ(load(f.cache, true).scene.displays.front().id, 4u);
    EXPECT_TRUE(f.confirmation.isConfirmed());
}

TEST(LiveShareableContentCacheTest, FailuresAndMissingPermissionLeaveNoEntry) {
    CacheFixture f;
    load(f.cache, false);
    f.failFetch = true;
    EXPECT_THROW(load(f.cache, true), VornError);
    EXPECT_FALSE(f.cache.cachedDisplays());

    CacheFixture refused;
    refused.granted = false;
    try {
        load(refused.cache, false);
        ADD_FAILURE() << "loaded without permission";
    } catch (const VornError& error) {
        EXPECT_EQ(error.code(), VornError::Code::permissionDenied);
    }
    EXPECT_EQ(refused.fetches, 0);
}

} // namespace
} // namespace vorn
