#include "VornCapture/ShareableContentCache.hpp"

#include "CaptureFakes.hpp"
#include "Support/ValueSemantics.hpp"
#include "Support/VornErrorExpectations.hpp"
#include "VornCapture/CaptureErrorMapper.hpp"
#include "VornCapture/DisplayReconfigurationMonitor.hpp"
#include "VornCapture/ScreenCapturePermission.hpp"
#include "VornCore/VornError.hpp"

#include <asio/co_spawn.hpp>
#include <asio/io_context.hpp>
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <mutex>

namespace vorn {
namespace {

using namespace std::chrono_literals;

// Content that a test sets; fetches are answered at once or held back until the test answers.
class FakeContentSource final : public ShareableContentSource {
public:
    ShareableContent content;
    std::map<std::uint32_t, DisplayDetails> details;
    bool holdBack = false;
    std::exception_ptr failure;
    int fetches = 0;
    std::vector<Completion> pending;

    void fetchContent(Completion completion) override {
        ++fetches;
        if (holdBack) {
            pending.push_back(std::move(completion));
            return;
        }
        answer(completion);
    }
    DisplayDetails displayDetails(std::uint32_t displayID) override {
        const auto found = details.find(displayID);
        return found == details.end() ? DisplayDetails{} : found->second;
    }
    void answerPending() {
        auto waiting = std::move(pending);
        pending.clear();
        for (auto& completion : waiting) answer(completion);
    }

private:
    void answer(const Completion& completion) {
        if (failure)
            completion(std::nullopt, failure);
        else
            completion(content, nullptr);
    }
};

class FakeNaming final : public DisplayNaming {
public:
    std::map<std::uint32_t, std::string> answer;
    std::vector<std::uint32_t> asked;
    asio::awaitable<std::map<std::uint32_t, std::string>>
    names(std::vector<std::uint32_t> displayIDs) override {
        asked = displayIDs;
        co_return answer;
    }
};

ShareableContent::Window contentWindow(std::uint32_t id, std::int32_t pid) {
    return {id,
            "Window " + std::to_string(id),
            ShareableContent::Application{pid, "com.example.app" + std::to_string(pid), "App"},
            ScreenRect{0, 0, 100, 100},
            0,
            true};
}

struct CacheFixture : ::testing::Test {
    asio::io_context io;
    std::shared_ptr<FakeContentSource> source = std::make_shared<FakeContentSource>();
    std::shared_ptr<FakeWindowServer> windowServer = std::make_shared<FakeWindowServer>();
    std::shared_ptr<FakeNaming> naming;
    ScreenCaptureConfirmation confirmation;
    DisplayReconfigurationMonitor monitor;
    bool preflight = true;
    Date now = Date{} + 1000s;

    CacheFixture() {
        source->content.displays = {{1, {0, 0, 800, 600}}};
        source->content.windows = {contentWindow(7, 70)};
    }

    ShareableContentCache makeCache() {
        return ShareableContentCache({2}, 10, "com.kivvo",
                                     {source, windowServer, naming, &confirmation, &monitor,
                                      [this] { return preflight; }, [this] { return now; }});
    }

    // Starts a load; its result lands in `out` once the io context has run it.
    template <class T>
    void spawn(asio::awaitable<T> work, std::optional<T>& out,
               std::exception_ptr* error = nullptr) {
        asio::co_spawn(io, std::move(work), [&out, error](std::exception_ptr e, T value) {
            if (e && error) *error = e;
            if (!e) out = std::move(value);
        });
    }
    template <class T>
    T run(asio::awaitable<T> work) {
        std::optional<T> out;
        std::exception_ptr error;
        spawn(std::move(work), out, &error);
        io.restart();
        io.run();
        if (error) std::rethrow_exception(error);
        return std::move(*out);
    }
    // The io context stops whenever it runs out of work; restart it for every round.
    void poll() {
        io.restart();
        io.poll();
    }
    void runAll() {
        io.restart();
        io.run();
    }
    void changeDisplays() {
        DisplayReconfigurationMonitor::reconfigurationCallback(1, 0, &monitor);
    }
};

TEST(ShareableContentCachePolicyTest, IsFreshOnlyWithinTheTimeToLiveAndTheSameGeneration) {
    const ShareableContentCachePolicy policy{2};
    const Date loaded = Date{} + 100s;
    struct Case {
        std::chrono::milliseconds age;
        std::uint64_t currentGeneration;
        bool fresh;
    };
    const Case cases[] = {
        {0ms, 3, true},   {1900ms, 3, true}, {2000ms, 3, false},
        {-1ms, 3, false}, {0ms, 4, false},   {2500ms, 3, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.age.count());
        EXPECT_EQ(policy.isFresh(loaded, 3, loaded + c.age, c.currentGeneration), c.fresh);
    }
}

struct CachePolicySamples {
    using Value = ShareableContentCachePolicy;
    static std::vector<ShareableContentCachePolicy> distinct() { return {{2}, {3}}; }
};
INSTANTIATE_TYPED_TEST_SUITE_P(ShareableContentCachePolicy, ValueSemanticsTest, CachePolicySamples);

TEST(DisplayReconfigurationMonitorTest, CountsOnlyNotificationsAfterAChange) {
    DisplayReconfigurationMonitor monitor;
    DisplayReconfigurationMonitor::reconfigurationCallback(
        1, DisplayReconfigurationMonitor::beginConfigurationFlag, &monitor);
    EXPECT_EQ(monitor.counter(), 0u);
    DisplayReconfigurationMonitor::reconfigurationCallback(1, 0x10, &monitor);
    EXPECT_EQ(monitor.counter(), 1u);
    DisplayReconfigurationMonitor::reconfigurationCallback(1, 0x10, nullptr);
    EXPECT_EQ(monitor.counter(), 1u);
    EXPECT_EQ(&DisplayReconfigurationMonitor::shared(), &DisplayReconfigurationMonitor::shared());
}

TEST_F(CacheFixture, ConcurrentLoadsShareOneFetchAndItsScene) {
    auto cache = makeCache();
    source->holdBack = true;
    std::optional<CaptureScene> first, second;
    spawn(cache.scene(false), first);
    spawn(cache.scene(false), second);
    poll();
    EXPECT_EQ(source->fetches, 1);
    source->answerPending();
    runAll();
    ASSERT_TRUE(first && second);
    EXPECT_EQ(*first, *second);
    EXPECT_EQ(first->windows.size(), 1u);
    EXPECT_EQ(source->fetches, 1);
    EXPECT_TRUE(confirmation.isConfirmed());
}

TEST_F(CacheFixture, ReusesAnEntryUntilItsTimeToLiveOrADisplayChange) {
    auto cache = makeCache();
    run(cache.load(false));
    now += 1900ms;
    run(cache.load(false));
    EXPECT_EQ(source->fetches, 1);
    now += 100ms; // 2.0 seconds old
    run(cache.load(false));
    EXPECT_EQ(source->fetches, 2);
    changeDisplays();
    run(cache.load(false));
    EXPECT_EQ(source->fetches, 3);
    run(cache.load(true));
    EXPECT_EQ(source->fetches, 4);
    cache.invalidate();
    run(cache.load(false));
    EXPECT_EQ(source->fetches, 5);
}

TEST_F(CacheFixture, ADisplayChangeDuringAFetchLeavesTheStoredEntryStale) {
    auto cache = makeCache();
    source->holdBack = true;
    std::optional<LoadedContent> loaded;
    spawn(cache.load(false), loaded);
    poll();
    changeDisplays();
    source->answerPending();
    runAll();
    ASSERT_TRUE(loaded);
    source->holdBack = false;
    run(cache.load(false));
    EXPECT_EQ(source->fetches, 2);
}

TEST_F(CacheFixture, AForcedRefreshWaitsForARunningFetchAndThenFetchesItself) {
    auto cache = makeCache();
    source->holdBack = true;
    std::optional<LoadedContent> plain, forced;
    spawn(cache.load(false), plain);
    spawn(cache.load(true), forced);
    poll();
    EXPECT_EQ(source->fetches, 1);
    source->content.windows.push_back(contentWindow(8, 80));
    source->answerPending(); // the first fetch answers with the newer windows too
    poll();
    EXPECT_TRUE(plain);
    EXPECT_FALSE(forced);
    EXPECT_EQ(source->fetches, 2);
    source->answerPending();
    runAll();
    ASSERT_TRUE(forced);
}

TEST_F(CacheFixture, WithoutPermissionEveryLoadFailsAndNoEntryStays) {
    auto cache = makeCache();
    run(cache.load(false));
    preflight = false; // and the confirmation flag: set by the fetch above
    confirmation.revoke();
    for (bool force : {false, true}) {
        test::expectVornError([&] { run(cache.load(force)); }, VornError::Code::permissionDenied);
    }
    EXPECT_EQ(source->fetches, 1);
    now += 5s;
    EXPECT_FALSE(cache.entryStaleByAge());
    preflight = true;
    run(cache.load(false));
    EXPECT_EQ(source->fetches, 2);
}

TEST_F(CacheFixture, AConfirmedFetchAllowsLoadingWhenThePreflightSaysNo) {
    auto cache = makeCache();
    preflight = false;
    confirmation.confirm();
    EXPECT_NO_THROW(run(cache.load(false)));
}

TEST_F(CacheFixture, AFailedFetchDropsTheEntryMapsTheErrorAndWakesTheWaiters) {
    auto cache = makeCache();
    run(cache.load(false));
    now += 3s;
    source->holdBack = true;
    source->failure = std::make_exception_ptr(
        PlatformError(std::string(CaptureErrorMapper::screenCaptureKitDomain),
                      CaptureErrorMapper::SCKCode::userDeclined, "declined"));
    std::optional<LoadedContent> first, second;
    std::exception_ptr firstError, secondError;
    spawn(cache.load(false), first, &firstError);
    spawn(cache.load(false), second, &secondError);
    poll();
    EXPECT_EQ(source->fetches, 2);
    source->answerPending();
    poll();
    // The waiter fetches for itself once the first fetch has failed.
    EXPECT_EQ(source->fetches, 3);
    ASSERT_TRUE(firstError);
    test::expectVornError([&] { std::rethrow_exception(firstError); },
                          VornError::Code::permissionDenied);
    EXPECT_FALSE(confirmation.isConfirmed());
    EXPECT_FALSE(cache.entryStaleByAge());
    source->failure = nullptr;
    source->answerPending();
    runAll();
    EXPECT_TRUE(second);
    EXPECT_FALSE(secondError);
}

TEST_F(CacheFixture, AnEmptyAnswerFailsAsAnInternalError) {
    class Empty final : public ShareableContentSource {
    public:
        void fetchContent(Completion completion) override { completion(std::nullopt, nullptr); }
        DisplayDetails displayDetails(std::uint32_t) override { return {}; }
    };
    ShareableContentCache cache({2}, 10, std::nullopt,
                                {std::make_shared<Empty>(), windowServer, nullptr, &confirmation,
                                 &monitor, [] { return true; }, [this] { return now; }});
    test::expectVornError([&] { run(cache.load(false)); }, VornError::Code::internalError);
}

TEST_F(CacheFixture, DisplaysIgnoreTheAgeButNotTheGenerationOrAnEmptyList) {
    auto cache = makeCache();
    EXPECT_EQ(run(cache.displays()).size(), 1u);
    now += 10s;
    EXPECT_EQ(run(cache.displays()).size(), 1u);
    EXPECT_EQ(source->fetches, 1);
    changeDisplays();
    run(cache.displays());
    EXPECT_EQ(source->fetches, 2);

    source->content.displays.clear();
    run(cache.load(true));
    EXPECT_EQ(source->fetches, 3);
    EXPECT_TRUE(run(cache.displays()).empty());
    EXPECT_EQ(source->fetches, 3); // fresh: the load took the cached empty list
    now += 3s;
    run(cache.displays());
    EXPECT_EQ(source->fetches, 4);
}

TEST_F(CacheFixture, AnEntryIsStaleByAgeOnlyPastItsTimeToLiveWithTheSameGeneration) {
    auto cache = makeCache();
    EXPECT_FALSE(cache.entryStaleByAge());
    run(cache.load(false));
    EXPECT_FALSE(cache.entryStaleByAge()); // fresh
    now += 2s;
    const auto stale = cache.entryStaleByAge();
    ASSERT_TRUE(stale);
    EXPECT_EQ(stale->content, source->content);
    changeDisplays();
    EXPECT_FALSE(cache.entryStaleByAge());
}

TEST_F(CacheFixture, BuildsTheSceneFromTheContentAndTheWindowServer) {
    naming = std::make_shared<FakeNaming>();
    naming->answer = {{3, "  Studio Display "}, {2, "   "}};
    source->content.displays = {{2, {-1920, 0, 1920, 1080}},
                                {3, {1440, -200, 1920, 1080}},
                                {1, {0, 0, 1440, 900}},
                                {4, {1440, 880, 800, 600}}};
    source->details = {
        {1, {{0, 0, 1440, 900}, 2880, 1440, true, true}},
        {2, {{-1920, 0, 1920, 1080}, std::nullopt, std::nullopt, false, false}},
        {3, {{}, 1920, 0, false, false}}, // no bounds: the content's frame; no finite scale
        {4, {{1440, 880, 800, 600}, 1600, 800, false, false}},
    };
    ShareableContent::Window orphan{9, std::nullopt, std::nullopt, {5, 5, 10, 10}, -2, false};
    source->content.windows = {contentWindow(7, 70), contentWindow(8, 80), orphan};
    windowServer->answer = WindowServerSnapshot({WindowServerWindow(8, 80, "App", 0, {}, 0.5, true),
                                                 WindowServerWindow(7, 70, "App", 0, {}, 1, true)},
                                                std::nullopt);
    auto cache = makeCache();
    const auto scene = run(cache.scene(false));

    ASSERT_EQ(scene.displays.size(), 4u);
    EXPECT_EQ(scene.displays[0], (DisplayInfo{1, "Built-in Display", {0, 0, 1440, 900}, 2, true}));
    EXPECT_EQ(scene.displays[1], (DisplayInfo{2, "Display 2", {-1920, 0, 1920, 1080}, 1, false}));
    EXPECT_EQ(scene.displays[2],
              (DisplayInfo{3, "Studio Display", {1440, -200, 1920, 1080}, 1, false}));
    EXPECT_EQ(scene.displays[3], (DisplayInfo{4, "Display 4", {1440, 880, 800, 600}, 2, false}));
    EXPECT_EQ(naming->asked, (std::vector<std::uint32_t>{1, 2, 3, 4}));

    ASSERT_EQ(scene.windows.size(), 3u);
    EXPECT_EQ(scene.windows[0].id, 8u);
    EXPECT_EQ(scene.windows[0].alpha, 0.5);
    EXPECT_EQ(scene.windows[0].bundleIdentifier, "com.example.app80");
    EXPECT_EQ(scene.windows[1].id, 7u);
    EXPECT_EQ(scene.windows[2].id, 9u);
    EXPECT_EQ(scene.windows[2].processID, -1);
    EXPECT_FALSE(scene.windows[2].alpha);
    EXPECT_FALSE(scene.windows[2].appName);
    EXPECT_EQ(scene.windows[2].layer, -2);
    EXPECT_EQ(scene.ownProcessID, 10);
    EXPECT_EQ(scene.ownBundleIdentifier, "com.kivvo");
    EXPECT_EQ(scene.ownWindows, OwnWindows::none);
}

TEST(ShareableContentCacheSortTest, TheMainDisplayComesFirstThenLeftEdgeThenTopEdge) {
    std::vector<DisplayInfo> displays = {{1, "a", {100, 50, 10, 10}, 1, false},
                                         {2, "b", {-500, 0, 10, 10}, 1, false},
                                         {3, "c", {100, -50, 10, 10}, 1, false},
                                         {4, "d", {300, 0, 10, 10}, 1, true}};
    ShareableContentCache::sortDisplays(displays);
    std::vector<std::uint32_t> ids;
    for (const auto& d : displays) ids.push_back(d.id);
    EXPECT_EQ(ids, (std::vector<std::uint32_t>{4, 2, 3, 1}));
}

} // namespace
} // namespace vorn
