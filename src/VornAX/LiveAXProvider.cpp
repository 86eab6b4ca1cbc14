#include "VornAX/LiveAXProvider.hpp"

#include "Platform/Accessibility/Accessible.hpp"
#include "Platform/Concurrency/WorkPool.hpp"
#include "VornAX/AXBusErrors.hpp"
#include "VornAX/AXDeadline.hpp"
#include "VornAX/AXGuidance.hpp"
#include "VornAX/AXTreeBuilder.hpp"
#include "VornAX/AXWindowMatcher.hpp"
#include "VornAX/AXWork.hpp"
#include "VornAX/LiveAXElementSource.hpp"
#include "VornCore/Identity/VornLog.hpp"

#include <spdlog/logger.h>

#include <cmath>
#include <unistd.h>

namespace vorn {

using platform::Accessible;

namespace {

const std::shared_ptr<spdlog::logger>& logger() {
    static const auto instance = VornLog::logger("VornAX");
    return instance;
}

constexpr std::int64_t windowListLimit = 200;

std::int32_t ownProcessID() { return static_cast<std::int32_t>(::getpid()); }

// Any bus failure as the error the builder reports for it; "nothing there" answers as none.
template <class Work>
auto mapped(Work work) -> decltype(work()) {
    try {
        return work();
    } catch (const AXReadFailure& failure) {
        throw AXTreeBuilding::error(failure);
    }
}

bool contains(const platform::AccessibleRect& rect, ScreenPoint point) {
    return ScreenRect{rect.x, rect.y, rect.width, rect.height}.contains(point);
}

// The deepest element under the point: the bus answers with the direct child only, so the
// question is asked again of each answer.
Accessible deepestAt(const Accessible& start, ScreenPoint point, const AXDeadline& deadline) {
    Accessible current = start;
    for (int level = 0; level < 64 && !deadline.hasPassed(); ++level) {
        const auto ask = [&] { return current.accessibleAt(point.x, point.y); };
        // The first answer tells whether the bus can be asked at all; a failure further down
        // only ends the descent at the deepest element found.
        const auto next = level == 0 ? std::optional(ask()) : AXBusErrors::attempt(ask);
        if (!next || !*next || *next == current) break;
        current = *next;
    }
    return current;
}

// The top-level window under the point among the applications on the bus, the active window
// first because the bus knows no stacking order; own windows are passed over.
Accessible windowAt(ScreenPoint point, float timeout, std::optional<std::int32_t> processID) {
    Accessible desktop = Accessible::desktop();
    desktop.setMessagingTimeout(timeout);
    LiveAXElementSource source(timeout);
    std::vector<Accessible> inactive;
    const AXChildList<Accessible> applications = source.children(desktop, 1000);
    for (const Accessible& application : applications.elements) {
        const auto pid = AXBusErrors::attempt([&] { return application.processID(); });
        if (!pid || (processID ? *pid != *processID : *pid == ownProcessID())) continue;
        for (const Accessible& window : source.windows(application, windowListLimit).elements) {
            // Whether the window is active, none when it is not under the point or unreadable.
            const auto active = AXBusErrors::attempt([&]() -> std::optional<bool> {
                                    const auto extents = window.extents();
                                    if (!extents || !contains(*extents, point)) return std::nullopt;
                                    return window.states().active;
                                }).value_or(std::nullopt);
            if (!active) continue;
            if (*active) return window;
            inactive.push_back(window);
        }
    }
    if (inactive.empty()) return {};
    return inactive.front();
}

} // namespace

LiveAXProvider::LiveAXProvider() : LiveAXProvider(platform::WorkPool::shared().executor()) {}

LiveAXProvider::LiveAXProvider(asio::any_io_executor executor) : m_executor(std::move(executor)) {}

bool LiveAXProvider::isTrusted() const { return Accessible::isBusEnabled(); }

bool LiveAXProvider::requestTrust() const { return isTrusted(); }

Accessible LiveAXProvider::applicationElement(std::int32_t processID, float messagingTimeout) {
    Accessible desktop = Accessible::desktop();
    desktop.setMessagingTimeout(messagingTimeout);
    const LiveAXElementSource source(messagingTimeout);
    for (const Accessible& application :
         mapped([&] { return source.children(desktop, 1000); }).elements) {
        if (AXBusErrors::attempt([&] { return application.processID(); }) == processID)
            return application;
    }
    return {};
}

Accessible LiveAXProvider::windowElement(const AXTreeTarget& target,
                                         const LiveAXElementSource& source) {
    const std::int32_t processID = target.processID();
    const Accessible application = applicationElement(processID, source.messagingTimeout());
    const auto windows = [&] {
        if (!application) return AXChildList<Accessible>{};
        return mapped([&] { return source.windows(application, windowListLimit); });
    };
    const WindowInfo* info = target.windowInfo();
    if (info == nullptr) {
        // The focused window is the active one; failures here only mean "look further".
        const auto list = windows();
        for (const Accessible& window : list.elements)
            if (AXBusErrors::attempt([&] { return window.states().active; }).value_or(false))
                return window;
        if (list.elements.empty())
            throw VornError(VornError::Code::windowNotFound,
                            "process " + std::to_string(processID) +
                                " has no windows Accessibility can see");
        return list.elements.front();
    }
    const auto list = windows();
    std::vector<AXWindowMatcher::Candidate> candidates;
    for (const Accessible& window : list.elements) {
        auto [frame, title] = source.frame(window);
        candidates.push_back({frame, title});
    }
    if (auto index = AXWindowMatcher::bestMatch(*info, candidates)) return list.elements[*index];
    throw VornError(VornError::Code::windowNotFound,
                    "window " + std::to_string(info->id) +
                        " has no Accessibility counterpart in process " +
                        std::to_string(processID));
}

asio::awaitable<AXTree> LiveAXProvider::elementTree(AXTreeTarget target,
                                                    AXTreeOptions options) const {
    options = options.clamped();
    // Named first: g++ 12 destroys a capturing lambda temporary twice inside a co_await.
    auto work = [target = std::move(target), options]() {
        if (!Accessible::isBusEnabled()) throw AXGuidance::notTrusted();
        const AXDeadline deadline = AXDeadline::after(options.timeBudget);
        LiveAXElementSource source(static_cast<float>(options.messagingTimeout));
        const Accessible window = windowElement(target, source);
        const AXTreeBuilder builder(source, options, [deadline] { return deadline.hasPassed(); });
        AXTree tree = builder.tree(window);
        logger()->debug("AX tree: {} nodes, truncated {}", tree.nodeCount(), tree.truncated);
        return tree;
    };
    co_return co_await runAXWork<AXTree>(m_executor, std::move(work));
}

asio::awaitable<std::optional<AXElementHit>>
LiveAXProvider::element(ScreenPoint point, std::optional<std::int32_t> processID,
                        AXTreeOptions options) const {
    options = options.clamped();
    if (!std::isfinite(point.x) || !std::isfinite(point.y))
        throw VornError::invalidArgument("the point must be finite");
    auto work = [point, processID, options]() -> std::optional<AXElementHit> {
        if (!Accessible::isBusEnabled()) throw AXGuidance::notTrusted();
        if (processID && *processID == ownProcessID()) return std::nullopt;
        const AXDeadline deadline = AXDeadline::after(options.timeBudget);
        const auto timeout = static_cast<float>(options.messagingTimeout);
        // Unsupported or empty answers leave nothing there.
        const Accessible found = mapped([&] {
            return AXBusErrors::checked(Accessible(), [&] {
                const Accessible window = windowAt(point, timeout, processID);
                if (!window) return Accessible();
                return deepestAt(window, point, deadline);
            });
        });
        if (!found) return std::nullopt;
        // An unknown process is not ours: the hit test goes on.
        if (AXBusErrors::attempt([&] { return found.processID(); }) == ownProcessID())
            return std::nullopt;
        LiveAXElementSource source(timeout);
        const AXTreeBuilder builder(source, options, [deadline] { return deadline.hasPassed(); });
        return builder.hit(found);
    };
    co_return co_await runAXWork<std::optional<AXElementHit>>(m_executor, std::move(work));
}

} // namespace vorn
