#include "VornCapture/FrozenScreen.hpp"

#include "Platform/Concurrency/BlockingWait.hpp"
#include "Platform/Concurrency/CancellationError.hpp"
#include "Platform/Concurrency/Continuation.hpp"
#include "Support/VornErrorExpectations.hpp"
#include "VornCapture/CaptureProviding.hpp"
#include "VornCore/VornError.hpp"

#include <asio/thread_pool.hpp>
#include <gtest/gtest.h>

#include <chrono>
#include <mutex>

namespace vorn {
namespace {

using namespace std::chrono_literals;
using Variant = FrozenScreen::Variant;
using Items = std::set<CleanDeskItem>;

const Date freezeTime = Date{} + 1000s;

// Pictures each display at its scale, a report of the items as applied, the time advancing by
// a second per picture. As-is pictures (no items) can be held back until cancelled.
class FakeProvider final : public CaptureProviding {
public:
    std::vector<DisplayInfo> screens = {{1, "A", {0, 0, 100, 50}, 1, true},
                                        {2, "B", {100, 0, 100, 50}, 2, false}};
    std::optional<std::uint32_t> failingDisplay;
    bool holdAsIs = false;

    std::vector<CaptureRequest> requests() {
        std::lock_guard lock(m_mutex);
        return m_requests;
    }

    asio::awaitable<ScreenCapturePermission> permissionStatus() override {
        co_return ScreenCapturePermission::granted;
    }
    asio::awaitable<std::vector<DisplayInfo>> displays() override { co_return screens; }
    asio::awaitable<std::vector<WindowInfo>> windows(WindowListOptions) override {
        co_return std::vector<WindowInfo>{};
    }
    asio::awaitable<CapturedImage> capture(CaptureRequest request) override {
        int index;
        {
            std::lock_guard lock(m_mutex);
            m_requests.push_back(request);
            index = static_cast<int>(m_requests.size());
        }
        const auto id = std::get<CaptureTarget::Display>(request.target.value()).id;
        if (holdAsIs && request.cleanDesk.empty()) {
            auto start = [this](platform::Continuation<void> c) {
                std::lock_guard lock(m_mutex);
                m_held.push_back(std::move(c));
            };
            co_await platform::withContinuation<void>(std::move(start));
        }
        if (failingDisplay == id) throw VornError::displayNotFound(id);
        const auto& d = *std::find_if(screens.begin(), screens.end(),
                                      [id](const DisplayInfo& s) { return s.id == id; });
        const PixelSize size = d.pixelSize();
        CaptureMetadata metadata(request.target, d.frame.origin(), d.scale, size,
                                 freezeTime + std::chrono::seconds(index), "com.front");
        if (!request.cleanDesk.empty())
            metadata.cleanDesk =
                CleanDeskReport{{request.cleanDesk.begin(), request.cleanDesk.end()}, {}};
        co_return CapturedImage(platform::Image(static_cast<int>(size.width),
                                                static_cast<int>(size.height),
                                                platform::PixelFormat::argb32Premultiplied),
                                std::move(metadata), false);
    }

    // Ends every held-back picture with CancellationError.
    void dropHeld() {
        std::vector<platform::Continuation<void>> held;
        std::lock_guard lock(m_mutex);
        held.swap(m_held);
    }

private:
    std::mutex m_mutex;
    std::vector<CaptureRequest> m_requests;
    std::vector<platform::Continuation<void>> m_held;
};

struct FrozenFixture : ::testing::Test {
    asio::thread_pool pool{2};
    std::shared_ptr<FakeProvider> provider = std::make_shared<FakeProvider>();
    FrozenScreen::CaptureSettings settings{.showsCursor = true,
                                           .excludedBundleIDs = {"com.secret"}};

    ~FrozenFixture() override {
        provider->dropHeld();
        pool.join();
    }

    template <class T>
    T wait(asio::awaitable<T> work) {
        return platform::blockingWait(pool.get_executor(), std::move(work));
    }
    FrozenScreen freeze(std::optional<std::vector<std::uint32_t>> ids, Items items, bool asIs) {
        return wait(FrozenScreen::capture(provider, std::move(ids), settings, items, asIs));
    }
};

std::vector<std::uint32_t> displayIDs(const std::vector<CapturedImage>& pictures) {
    std::vector<std::uint32_t> ids;
    for (const auto& p : pictures)
        ids.push_back(std::get<CaptureTarget::Display>(p.metadata.target.value()).id);
    return ids;
}

TEST_F(FrozenFixture, FreezesTheChosenDisplaysInTheirOrder) {
    const auto frozen = freeze(std::vector<std::uint32_t>{2, 1}, {}, true);
    ASSERT_EQ(frozen.displays.size(), 2u);
    EXPECT_EQ(frozen.displays[0].id, 2u);
    EXPECT_EQ(displayIDs(frozen.frames), (std::vector<std::uint32_t>{2, 1}));
    EXPECT_TRUE(frozen.variants.empty()); // no clean desk: nothing to vary
    const auto request = provider->requests().front();
    EXPECT_TRUE(request.showsCursor);
    EXPECT_EQ(request.excludedBundleIDs, std::set<std::string>{"com.secret"});
    EXPECT_EQ(request.windowShadow, WindowShadow::exclude);

    const auto none = freeze(std::vector<std::uint32_t>{}, {CleanDeskItem::dock}, true);
    EXPECT_TRUE(none.displays.empty());
    EXPECT_TRUE(none.frames.empty());
    EXPECT_EQ(none.variants.at(Variant::asIs).size(), 0u);

    test::expectVornError(
        [&] {
            freeze(std::vector<std::uint32_t>{1, 7}, {}, false);
        },
        VornError::Code::displayNotFound, "No display with id 7.");
}

TEST_F(FrozenFixture, TakesTheAsIsVariantInTheSameGo) {
    const Items items = {CleanDeskItem::desktopIcons, CleanDeskItem::notifications};
    const auto frozen = freeze(std::nullopt, items, true);
    const auto requests = provider->requests();
    ASSERT_EQ(requests.size(), 4u);
    int clean = 0;
    for (const auto& r : requests) clean += r.cleanDesk == items ? 1 : 0;
    EXPECT_EQ(clean, 2);
    EXPECT_EQ(displayIDs(frozen.frames), (std::vector<std::uint32_t>{1, 2}));
    for (const auto& p : frozen.frames) EXPECT_TRUE(p.metadata.cleanDesk);
    ASSERT_TRUE(frozen.variants.contains(Variant::asIs));
    EXPECT_EQ(displayIDs(frozen.variants.at(Variant::asIs)), (std::vector<std::uint32_t>{1, 2}));
    for (const auto& p : frozen.variants.at(Variant::asIs)) EXPECT_FALSE(p.metadata.cleanDesk);
    EXPECT_TRUE(frozen.hasCleanDeskVariants());
}

TEST_F(FrozenFixture, OneFailingDisplayFailsTheWholeFreeze) {
    provider->failingDisplay = 2;
    EXPECT_THROW(freeze(std::nullopt, {CleanDeskItem::dock}, true), VornError);
}

TEST_F(FrozenFixture, DefersTheAsIsPicturesToABackgroundTask) {
    const auto plain = wait(FrozenScreen::captureDeferringAsIs(provider, settings, {}));
    EXPECT_FALSE(plain.asIs);
    EXPECT_EQ(plain.frozen.frames.size(), 2u);

    const Items items = {CleanDeskItem::dock};
    auto deferred = wait(FrozenScreen::captureDeferringAsIs(provider, settings, items));
    ASSERT_TRUE(deferred.asIs);
    EXPECT_TRUE(deferred.frozen.variants.empty());
    EXPECT_EQ(deferred.frozen.cleanDesk, items);
    const auto asIs = wait(deferred.asIs->result());
    EXPECT_EQ(displayIDs(asIs), (std::vector<std::uint32_t>{1, 2}));
    EXPECT_EQ(wait(deferred.asIs->result()).size(), 2u); // every caller gets the pictures
    const auto full = deferred.frozen.adding(Variant::asIs, asIs);
    EXPECT_TRUE(full.hasCleanDeskVariants());
}

TEST_F(FrozenFixture, CancellingTheBackgroundTaskEndsItsWaitersWithCancellation) {
    provider->holdAsIs = true;
    auto deferred =
        wait(FrozenScreen::captureDeferringAsIs(provider, settings, {CleanDeskItem::dock}));
    ASSERT_TRUE(deferred.asIs);
    deferred.asIs->cancel();
    EXPECT_THROW(wait(deferred.asIs->result()), platform::CancellationError);
}

TEST_F(FrozenFixture, AFailedCleanCaptureCancelsTheAsIsTask) {
    provider->holdAsIs = true;
    provider->failingDisplay = 1;
    EXPECT_THROW(
        wait(FrozenScreen::captureDeferringAsIs(provider, settings, {CleanDeskItem::dock})),
        VornError);
}

TEST_F(FrozenFixture, TakesDesktopKeptPicturesOnlyWhenTheyDifferAndTheAsIsOnesArrived) {
    const Items iconsAndWidgets = {CleanDeskItem::desktopIcons, CleanDeskItem::widgets};
    auto keptNothing = freeze(std::nullopt, iconsAndWidgets, true);
    EXPECT_FALSE(wait(FrozenScreen::desktopKeptFrames(keptNothing, provider, settings)));

    const Items items = {CleanDeskItem::desktopIcons, CleanDeskItem::notifications};
    auto withoutAsIs = freeze(std::nullopt, items, false);
    EXPECT_FALSE(wait(FrozenScreen::desktopKeptFrames(withoutAsIs, provider, settings)));

    auto frozen = freeze(std::nullopt, items, true);
    const auto before = provider->requests().size();
    const auto kept = wait(FrozenScreen::desktopKeptFrames(frozen, provider, settings));
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->size(), 2u);
    const auto requests = provider->requests();
    EXPECT_EQ(requests.size(), before + 2);
    EXPECT_EQ(requests.back().cleanDesk, Items{CleanDeskItem::notifications});
}

TEST_F(FrozenFixture, ResolvesVariantsToThePicturesThatExist) {
    const Items items = {CleanDeskItem::desktopIcons, CleanDeskItem::notifications};
    const auto clean = freeze(std::nullopt, items, false);
    EXPECT_EQ(clean.resolved(Variant::desktopKept), Variant::clean);
    EXPECT_EQ(clean.items(Variant::asIs), items);
    // A clean list, or one of the wrong length, is ignored.
    EXPECT_TRUE(clean.adding(Variant::clean, clean.frames).variants.empty());
    EXPECT_TRUE(clean.adding(Variant::asIs, {clean.frames[0]}).variants.empty());

    const auto asIs = clean.adding(Variant::asIs, clean.frames);
    EXPECT_EQ(asIs.resolved(Variant::desktopKept), Variant::asIs);
    EXPECT_EQ(asIs.items(Variant::asIs), Items{});
    EXPECT_EQ(asIs.items(Variant::desktopKept), Items{});
    const auto all = asIs.adding(Variant::desktopKept, clean.frames);
    EXPECT_EQ(all.resolved(Variant::desktopKept), Variant::desktopKept);
    EXPECT_EQ(all.items(Variant::desktopKept), Items{CleanDeskItem::notifications});
    EXPECT_EQ(all.items(Variant::clean), items);

    EXPECT_TRUE(all.image(2, Variant::asIs));
    EXPECT_FALSE(all.image(9, Variant::clean));
    for (const auto v : FrozenScreen::allVariants)
        EXPECT_EQ(frozenScreenVariantFromRawValue(rawValue(v)), v);
    EXPECT_FALSE(frozenScreenVariantFromRawValue("Clean"));
}

TEST_F(FrozenFixture, CropsLikeALiveRegionCapture) {
    const auto frozen = freeze(std::nullopt, {}, false);
    // Across the standard and the high-density display: the canvas takes the higher density.
    const auto across = frozen.crop({50, 0, 100, 50}, std::nullopt, Variant::clean, "turned_off");
    EXPECT_EQ(across.image.width(), 200);
    EXPECT_EQ(across.image.height(), 100);
    EXPECT_EQ(across.metadata.scale, 2);
    EXPECT_EQ(across.metadata.screenOrigin, (ScreenPoint{50, 0}));
    EXPECT_EQ(across.metadata.capturedAt, freezeTime + 1s);
    EXPECT_FALSE(across.metadata.cleanDesk);

    const auto fitted = frozen.crop({50, 0, 100, 50}, 100, Variant::clean, "turned_off");
    EXPECT_EQ(fitted.image.width(), 100);
    EXPECT_EQ(fitted.metadata.scale, 1);

    struct Case {
        ScreenRect rect;
        std::optional<std::int64_t> maxDimension;
        std::string message;
    };
    const Case cases[] = {
        {{0, 0, 0, 10}, std::nullopt, "Region must have a positive, finite size."},
        {{0, 0, 10, 10}, 0, "max_dimension must be greater than 0 (got 0)."},
    };
    for (const auto& c : cases) {
        test::expectVornError([&] { frozen.crop(c.rect, c.maxDimension, Variant::clean, ""); },
                              VornError::Code::invalidArgument, c.message);
    }
    EXPECT_THROW(frozen.crop({1000, 1000, 10, 10}, std::nullopt, Variant::clean, ""), VornError);
}

TEST_F(FrozenFixture, ReportsTheItemsAVariantLeavesVisibleAsSkipped) {
    const Items items = {CleanDeskItem::desktopIcons, CleanDeskItem::notifications};
    auto frozen = freeze(std::nullopt, items, true);
    const auto kept = wait(FrozenScreen::desktopKeptFrames(frozen, provider, settings));
    frozen = frozen.adding(Variant::desktopKept, *kept);
    const ScreenRect rect{10, 10, 20, 20};

    const auto clean = frozen.crop(rect, std::nullopt, Variant::clean, "turned_off");
    EXPECT_EQ(clean.metadata.cleanDesk, frozen.frames.front().metadata.cleanDesk);
    const auto asIs = frozen.crop(rect, std::nullopt, Variant::asIs, "turned_off");
    EXPECT_EQ(asIs.metadata.cleanDesk,
              (CleanDeskReport{{},
                               {{CleanDeskItem::desktopIcons, "turned_off"},
                                {CleanDeskItem::notifications, "turned_off"}}}));
    const auto desktop = frozen.crop(rect, std::nullopt, Variant::desktopKept, "desktop_is_target");
    EXPECT_EQ(desktop.metadata.cleanDesk,
              (CleanDeskReport{{CleanDeskItem::notifications},
                               {{CleanDeskItem::desktopIcons, "desktop_is_target"}}}));
    // The moment of the freeze, though the desktop-kept pictures were taken later.
    EXPECT_EQ(desktop.metadata.capturedAt, clean.metadata.capturedAt);
}

} // namespace
} // namespace vorn
