#include "VornApp/Agent/AgentOutputRegistry.hpp"

#include "VornApp/Agent/MemoryPressureSignal.hpp"

#include "VornCore/VornError.hpp"

#include "Platform/Concurrency/ManualExecutor.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

namespace vorn {
namespace {

using namespace std::chrono_literals;

const Date start = std::chrono::sys_days{std::chrono::year{2026} / 12 / 18};

std::string item(int n) {
    char text[37];
    std::snprintf(text, sizeof text, "00000000-0000-4000-8000-%012d", n);
    return text;
}

AgentOutput recordOf(const std::string& id, Date createdAt,
                     std::optional<std::string> sourceID = std::nullopt,
                     std::optional<std::string> promoted = std::nullopt,
                     std::string client = "client") {
    return {.id = id,
            .clientKey = std::move(client),
            .createdAt = createdAt,
            .promotedItemID = std::move(promoted),
            .sourceID = std::move(sourceID)};
}

AgentFullResolution imageOf(int width, int height) {
    return {.image = platform::Image(width, height, platform::PixelFormat::argb32Premultiplied),
            .metadata = CaptureMetadata(CaptureTarget::display(1), ScreenPoint{}, 1,
                                        PixelSize{width, height}, start)};
}

class FakePressure final : public MemoryPressureSignal {
public:
    std::shared_ptr<void> observe(std::function<void()> onPressure) override {
        auto token = std::make_shared<std::function<void()>>(std::move(onPressure));
        m_observer = token;
        return token;
    }
    void warn() {
        if (auto observer = m_observer.lock()) (*observer)();
    }

private:
    std::weak_ptr<std::function<void()>> m_observer;
};

class AgentOutputRegistryTest : public ::testing::Test {
protected:
    AgentOutputRegistry makeRegistry(AgentOutputRegistry::Limits limits = {}) {
        return AgentOutputRegistry(
            limits, std::nullopt, [this] { return clock; }, executor.executor(), &pressure);
    }

    platform::ManualExecutor executor;
    FakePressure pressure;
    Date clock = start;
};

TEST_F(AgentOutputRegistryTest, KeepsTheLatestImagesByCountAndBytes) {
    auto registry = makeRegistry({.maxCachedBytes = 64 * 64 * 4});
    registry.record(recordOf("a", clock), imageOf(8, 8));
    registry.record(recordOf("b", clock), imageOf(8, 8));
    registry.record(recordOf("c", clock), imageOf(8, 8));
    EXPECT_FALSE(registry.fullResolution("a"));
    EXPECT_TRUE(registry.fullResolution("b"));
    EXPECT_TRUE(registry.fullResolution("c"));
    for (const char* id : {"a", "b", "c"}) EXPECT_TRUE(registry.output(id));

    // Exactly the byte limit is cached; one row more is not, but its record is kept.
    registry.record(recordOf("fits", clock), imageOf(64, 64));
    EXPECT_TRUE(registry.fullResolution("fits"));
    registry.record(recordOf("over", clock), imageOf(64, 65));
    EXPECT_FALSE(registry.fullResolution("over"));
    EXPECT_TRUE(registry.output("over"));
    EXPECT_TRUE(registry.fullResolution("fits"));

    // Two large images together pass the byte limit: the earlier one goes.
    registry.record(recordOf("d", clock), imageOf(48, 48));
    EXPECT_FALSE(registry.fullResolution("fits"));
    EXPECT_TRUE(registry.fullResolution("d"));
}

TEST_F(AgentOutputRegistryTest, ForgetsImagesAndRecordsPastTheirLifetimes) {
    auto registry = makeRegistry();
    registry.record(recordOf("a", clock), imageOf(4, 4));
    clock = start + 900s;
    EXPECT_TRUE(registry.fullResolution("a"));
    clock = start + 901s;
    EXPECT_FALSE(registry.fullResolution("a"));
    clock = start;
    EXPECT_FALSE(registry.fullResolution("a")) << "an expired entry is removed, not hidden";

    clock = start + 86'400s;
    EXPECT_TRUE(registry.output("a"));
    clock = start + 86'401s;
    EXPECT_FALSE(registry.output("a"));
}

TEST_F(AgentOutputRegistryTest, APackedImageComesBackAndALateCompactionChangesNothing) {
    auto registry = makeRegistry();
    const auto first = imageOf(16, 16);
    const auto second = imageOf(16, 16);
    registry.record(recordOf("a", clock), first);
    registry.record(recordOf("a", clock), second);
    // The first image's packing ends after its entry was replaced.
    ASSERT_TRUE(executor.runOne(1s));
    const auto kept = registry.fullResolution("a");
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->image.pixels(), second.image.pixels());

    executor.runPending();
    const auto unpacked = registry.fullResolution("a");
    ASSERT_TRUE(unpacked);
    EXPECT_NE(unpacked->image.pixels(), second.image.pixels());
    EXPECT_EQ(unpacked->image.width(), 16);
}

TEST_F(AgentOutputRegistryTest, MemoryPressureEmptiesOnlyTheImageCache) {
    auto registry = makeRegistry();
    registry.record(recordOf("a", clock), imageOf(4, 4));
    pressure.warn();
    EXPECT_FALSE(registry.fullResolution("a"));
    EXPECT_TRUE(registry.output("a"));
}

TEST_F(AgentOutputRegistryTest, FindsSavedDescendantsAlongSourceLinks) {
    auto registry = makeRegistry();
    registry.record(recordOf("A", clock), std::nullopt);
    registry.record(recordOf("C", clock + 2s, "B", item(3)), std::nullopt);
    registry.record(recordOf("B", clock + 1s, "A", item(2), "someone-else"), std::nullopt);
    registry.record(recordOf("D", clock + 3s, "A", item(4), "someone-else"), std::nullopt);

    const auto found = registry.promotedDescendants("A", "client");
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].output.id, "C");
    EXPECT_EQ(found[0].nearer, std::vector{item(2)});

    registry.markPromoted("B", item(2));
    const auto mine = registry.promotedDescendants("A", "someone-else");
    ASSERT_EQ(mine.size(), 2u);
    EXPECT_EQ(mine[0].output.id, "B");
    EXPECT_TRUE(mine[0].nearer.empty());
    EXPECT_EQ(mine[1].output.id, "D");
}

TEST_F(AgentOutputRegistryTest, FollowsAtMostThirtyTwoLinksAndStopsAtCycles) {
    auto registry = makeRegistry();
    // n0 <- n1 <- ... <- n33: n32 lies 32 links below n0, n33 lies 33 below.
    for (int n = 1; n <= 33; ++n)
        registry.record(recordOf("n" + std::to_string(n), clock + std::chrono::seconds(n),
                                 "n" + std::to_string(n - 1),
                                 n >= 32 ? std::optional(item(n)) : std::nullopt),
                        std::nullopt);
    const auto found = registry.promotedDescendants("n0", "client");
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].output.id, "n32");

    registry.record(recordOf("x", clock, "y", item(100)), std::nullopt);
    registry.record(recordOf("y", clock, "x", item(101)), std::nullopt);
    EXPECT_TRUE(registry.promotedDescendants("outside", "client").empty());
}

TEST_F(AgentOutputRegistryTest, RunsOnePromotionPerKeyAtATime) {
    auto registry = makeRegistry();
    std::atomic<int> runs = 0;
    std::promise<void> started;
    std::promise<void> release;
    auto releaseFuture = release.get_future().share();
    auto first = std::async(std::launch::async, [&] {
        return registry.promotion("a", [&] {
            ++runs;
            started.set_value();
            releaseFuture.wait();
            return item(1);
        });
    });
    started.get_future().wait();
    std::atomic<bool> secondEntered = false;
    auto second = std::async(std::launch::async, [&] {
        secondEntered = true;
        return registry.promotion("a", [&] {
            ++runs;
            return item(2);
        });
    });
    while (!secondEntered) std::this_thread::yield();
    // The second caller is in promotion() or about to be; let it reach the shared wait.
    std::this_thread::sleep_for(20ms);
    release.set_value();
    EXPECT_EQ(first.get(), item(1));
    EXPECT_EQ(second.get(), item(1));
    EXPECT_EQ(runs, 1);

    EXPECT_EQ(registry.promotion("a", [] { return item(3); }), item(3));
    EXPECT_THROW(registry.promotion("b", []() -> std::string { throw VornError::io("disk"); }),
                 VornError);
}

} // namespace
} // namespace vorn
