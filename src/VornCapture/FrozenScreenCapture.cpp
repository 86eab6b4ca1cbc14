// The freezing operations of FrozenScreen: every display picture of a freeze is taken at once.
#include "VornCapture/FrozenScreen.hpp"

#include "Platform/Concurrency/CancellationError.hpp"
#include "Platform/Concurrency/Continuation.hpp"
#include "Platform/Concurrency/Strand.hpp"
#include "VornCapture/CaptureProviding.hpp"
#include "VornCapture/DesktopTargetDetector.hpp"
#include "VornCore/VornError.hpp"

#include <asio/bind_cancellation_slot.hpp>
#include <asio/cancellation_signal.hpp>
#include <asio/co_spawn.hpp>
#include <asio/post.hpp>
#include <asio/this_coro.hpp>

#include <functional>
#include <mutex>
#include <stop_token>

namespace vorn {
namespace {

using Pictures = std::vector<CapturedImage>;

// One capture per request, all running at once on one strand; the first failure cancels the
// others, and the whole ends only when every capture has ended, so nothing outlives it.
struct CaptureGroup {
    CaptureGroup(platform::Strand s, std::shared_ptr<CaptureProviding> p, std::size_t count)
        : strand(std::move(s)), provider(std::move(p)), slots(count), running(count, true) {
        for (std::size_t i = 0; i < count; ++i)
            signals.push_back(std::make_unique<asio::cancellation_signal>());
    }

    // On the strand, like everything below.
    void cancelRunning() {
        for (std::size_t i = 0; i < signals.size(); ++i)
            if (running[i]) signals[i]->emit(asio::cancellation_type::all);
    }

    void ended(std::size_t index, std::exception_ptr error) {
        running[index] = false;
        --remaining;
        if (error && !firstError) {
            firstError = error;
            cancelRunning();
        }
        if (remaining > 0 || !waiter) return;
        if (firstError) {
            // Asio's own cancellation form does not cross to the waiter's executor.
            if (platform::isCancellation(firstError))
                waiter->fail(platform::CancellationError());
            else
                waiter->fail(firstError);
        } else {
            Pictures pictures;
            for (auto& slot : slots)
                if (slot) pictures.push_back(std::move(*slot));
            waiter->resume(std::move(pictures));
        }
        waiter.reset();
        stopCallback.reset();
    }

    platform::Strand strand;
    std::shared_ptr<CaptureProviding> provider;
    std::vector<std::optional<CapturedImage>> slots;
    std::vector<bool> running;
    std::vector<std::unique_ptr<asio::cancellation_signal>> signals;
    std::size_t remaining = slots.size();
    std::exception_ptr firstError;
    std::optional<platform::Continuation<Pictures>> waiter;
    std::optional<std::stop_callback<std::function<void()>>> stopCallback;
};

asio::awaitable<void> captureInto(std::shared_ptr<CaptureGroup> group, std::size_t index,
                                  CaptureRequest request) {
    auto picture = co_await group->provider->capture(std::move(request));
    group->slots[index] = std::move(picture);
}

// The pictures in request order.
asio::awaitable<Pictures> captureAll(std::vector<CaptureRequest> requests,
                                     std::shared_ptr<CaptureProviding> provider) {
    if (requests.empty()) co_return Pictures{};
    auto group =
        std::make_shared<CaptureGroup>(platform::makeStrand(co_await asio::this_coro::executor),
                                       std::move(provider), requests.size());
    auto start = [group, requests = std::move(requests)](platform::Continuation<Pictures> waiter) {
        asio::post(group->strand, [group, requests, waiter] {
            group->waiter = waiter;
            // A cancelled caller stops the captures; they still end before the group does.
            group->stopCallback.emplace(waiter.stopToken(), std::function<void()>([group] {
                                            asio::post(group->strand,
                                                       [group] { group->cancelRunning(); });
                                        }));
            for (std::size_t i = 0; i < requests.size(); ++i)
                asio::co_spawn(group->strand, captureInto(group, i, requests[i]),
                               asio::bind_cancellation_slot(group->signals[i]->slot(),
                                                            [group, i](std::exception_ptr error) {
                                                                group->ended(i, error);
                                                            }));
        });
    };
    co_return co_await platform::withContinuation<Pictures>(std::move(start));
}

std::vector<CaptureRequest> displayRequests(const std::vector<DisplayInfo>& displays,
                                            const FrozenScreen::CaptureSettings& settings,
                                            const std::set<CleanDeskItem>& items) {
    std::vector<CaptureRequest> requests;
    for (const auto& display : displays)
        requests.push_back(FrozenScreen::displayRequest(display.id, settings, items));
    return requests;
}

} // namespace

struct FrozenScreen::PendingFrames::State {
    explicit State(platform::Strand s) : strand(std::move(s)) {}

    void finish(std::optional<Pictures> pictures, std::exception_ptr failure) {
        std::vector<platform::Continuation<Pictures>> waiting;
        {
            std::lock_guard lock(mutex);
            done = true;
            value = std::move(pictures);
            error = std::move(failure);
            waiting.swap(waiters);
        }
        for (const auto& waiter : waiting) deliver(waiter);
    }

    void deliver(const platform::Continuation<Pictures>& waiter) const {
        if (error)
            waiter.fail(error);
        else
            waiter.resume(*value);
    }

    platform::Strand strand;
    asio::cancellation_signal signal; // on strand only
    bool ended = false;               // on strand only

    std::mutex mutex;
    bool done = false; // guarded by mutex; value and error are fixed once set
    std::optional<Pictures> value;
    std::exception_ptr error;
    std::vector<platform::Continuation<Pictures>> waiters; // guarded by mutex
};

namespace {

asio::awaitable<void> runPending(std::shared_ptr<FrozenScreen::PendingFrames::State> state,
                                 std::vector<CaptureRequest> requests,
                                 std::shared_ptr<CaptureProviding> provider) {
    std::optional<Pictures> pictures;
    std::exception_ptr failure;
    try {
        pictures = co_await captureAll(std::move(requests), std::move(provider));
    } catch (...) {
        failure = std::current_exception();
        if (platform::isCancellation(failure))
            failure = std::make_exception_ptr(platform::CancellationError());
    }
    state->finish(std::move(pictures), failure);
}

FrozenScreen::PendingFrames startPending(const asio::any_io_executor& executor,
                                         std::vector<CaptureRequest> requests,
                                         std::shared_ptr<CaptureProviding> provider) {
    auto state =
        std::make_shared<FrozenScreen::PendingFrames::State>(platform::makeStrand(executor));
    asio::co_spawn(state->strand, runPending(state, std::move(requests), std::move(provider)),
                   asio::bind_cancellation_slot(
                       state->signal.slot(), [state](std::exception_ptr) { state->ended = true; }));
    return FrozenScreen::PendingFrames(state);
}

} // namespace

asio::awaitable<std::vector<CapturedImage>> FrozenScreen::PendingFrames::result() const {
    auto state = m_state;
    auto start = [state](platform::Continuation<Pictures> waiter) {
        {
            std::lock_guard lock(state->mutex);
            if (!state->done) {
                state->waiters.push_back(std::move(waiter));
                return;
            }
        }
        state->deliver(waiter);
    };
    co_return co_await platform::withContinuation<Pictures>(std::move(start));
}

void FrozenScreen::PendingFrames::cancel() const {
    auto state = m_state;
    asio::post(state->strand, [state] {
        if (!state->ended) state->signal.emit(asio::cancellation_type::all);
    });
}

asio::awaitable<FrozenScreen>
FrozenScreen::capture(std::shared_ptr<CaptureProviding> provider,
                      std::optional<std::vector<std::uint32_t>> displayIDs,
                      CaptureSettings settings, std::set<CleanDeskItem> cleanDesk,
                      bool asIsVariant) {
    const auto available = co_await provider->displays();
    std::vector<DisplayInfo> chosen;
    if (!displayIDs) {
        chosen = available;
    } else {
        for (const auto id : *displayIDs) {
            const auto found = std::find_if(available.begin(), available.end(),
                                            [id](const DisplayInfo& d) { return d.id == id; });
            if (found == available.end())
                throw VornError(VornError::Code::displayNotFound,
                                "No display with id " + std::to_string(id) + ".");
            chosen.push_back(*found);
        }
    }
    const bool withAsIs = asIsVariant && !cleanDesk.empty();
    auto requests = displayRequests(chosen, settings, cleanDesk);
    if (withAsIs) {
        const auto asIs = displayRequests(chosen, settings, {});
        requests.insert(requests.end(), asIs.begin(), asIs.end());
    }
    auto pictures = co_await captureAll(std::move(requests), provider);

    FrozenScreen frozen;
    const auto n = chosen.size();
    frozen.frames.assign(pictures.begin(), pictures.begin() + static_cast<std::ptrdiff_t>(n));
    if (withAsIs)
        frozen.variants.emplace(
            Variant::asIs,
            Pictures(pictures.begin() + static_cast<std::ptrdiff_t>(n), pictures.end()));
    frozen.displays = std::move(chosen);
    frozen.cleanDesk = std::move(cleanDesk);
    co_return frozen;
}

asio::awaitable<FrozenScreen::Deferred>
FrozenScreen::captureDeferringAsIs(std::shared_ptr<CaptureProviding> provider,
                                   CaptureSettings settings, std::set<CleanDeskItem> cleanDesk) {
    auto displays = co_await provider->displays();
    Deferred out;
    if (cleanDesk.empty()) {
        out.frozen.frames = co_await captureAll(displayRequests(displays, settings, {}), provider);
        out.frozen.displays = std::move(displays);
        co_return out;
    }
    // Started first, never waited for here: the overlay needs only the clean pictures.
    auto asIs = startPending(co_await asio::this_coro::executor,
                             displayRequests(displays, settings, {}), provider);
    std::exception_ptr failure;
    try {
        out.frozen.frames =
            co_await captureAll(displayRequests(displays, settings, cleanDesk), provider);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        asIs.cancel();
        std::rethrow_exception(failure);
    }
    out.frozen.displays = std::move(displays);
    out.frozen.cleanDesk = std::move(cleanDesk);
    out.asIs = std::move(asIs);
    co_return out;
}

asio::awaitable<std::optional<std::vector<CapturedImage>>>
FrozenScreen::desktopKeptFrames(FrozenScreen frozen, std::shared_ptr<CaptureProviding> provider,
                                CaptureSettings settings) {
    std::set<CleanDeskItem> items;
    for (const auto item : frozen.cleanDesk)
        if (!DesktopTargetDetector::keptForDesktop().contains(item)) items.insert(item);
    if (frozen.cleanDesk.empty() || !frozen.variants.contains(Variant::asIs) || items.empty())
        co_return std::nullopt;
    co_return co_await captureAll(displayRequests(frozen.displays, settings, items), provider);
}

} // namespace vorn
