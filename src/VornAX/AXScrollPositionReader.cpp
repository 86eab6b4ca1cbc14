#include "VornAX/AXScrollPositionReader.hpp"

#include "Platform/Accessibility/Accessible.hpp"
#include "Platform/Concurrency/WorkPool.hpp"
#include "VornAX/AXBusErrors.hpp"
#include "VornAX/AXWork.hpp"

#include <asio/strand.hpp>

#include <algorithm>
#include <cmath>

namespace vorn::AXScrollPositionReader {

using platform::Accessible;

namespace {

constexpr double messagingTimeout = 0.2;
constexpr int elementsExamined = 16;

const asio::strand<asio::any_io_executor>& strand() {
    static const auto instance = asio::make_strand(platform::WorkPool::shared().executor());
    return instance;
}

// The deepest element under the point in any application's showing window.
Accessible elementAt(ScreenPoint point) {
    Accessible desktop = Accessible::desktop();
    desktop.setMessagingTimeout(messagingTimeout);
    const auto applications = desktop.childCount();
    for (std::int64_t a = 0; a < applications; ++a) {
        const Accessible application = desktop.childAt(a);
        if (!application) continue;
        const auto windows = AXBusErrors::attempt([&] { return application.childCount(); });
        for (std::int64_t w = 0; windows && w < *windows; ++w) {
            // The deepest element of this window, none when the point is outside it or the
            // window cannot be read.
            auto found =
                AXBusErrors::attempt([&]() -> std::optional<Accessible> {
                    Accessible current = application.childAt(w);
                    const auto frame = current ? current.extents() : std::nullopt;
                    if (!frame || point.x < frame->x || point.y < frame->y ||
                        point.x >= frame->x + frame->width || point.y >= frame->y + frame->height)
                        return std::nullopt;
                    for (int level = 0; level < 64; ++level) {
                        Accessible next = current.accessibleAt(point.x, point.y);
                        if (!next || next == current) break;
                        current = next;
                    }
                    return current;
                }).value_or(std::nullopt);
            if (found) return std::move(*found);
        }
    }
    return {};
}

std::optional<Accessible> scrollBar(const Accessible& element, bool vertical) {
    const auto count = element.childCount();
    for (std::int64_t i = 0; i < count; ++i) {
        Accessible child = element.childAt(i);
        // Toolkits wrap scroll bars in a container of their own; look one level into it.
        for (int depth = 0; child && depth < 2; ++depth) {
            if (child.role() == "AXScrollBar") {
                const auto states = child.states();
                if (vertical ? states.vertical : states.horizontal) return child;
                break;
            }
            if (child.childCount() != 1) break;
            child = child.childAt(0);
        }
    }
    return std::nullopt;
}

std::optional<double> read(ScreenPoint point, bool vertical) {
    return AXBusErrors::attempt([&]() -> std::optional<double> {
               if (!Accessible::isBusEnabled()) return std::nullopt;
               Accessible current = elementAt(point);
               for (int examined = 0; current && examined < elementsExamined; ++examined) {
                   current.setMessagingTimeout(messagingTimeout);
                   if (const auto bar = scrollBar(current, vertical)) {
                       const auto range = bar->valueRange();
                       if (!range) return std::nullopt;
                       return fraction(range->current, range->minimum, range->maximum);
                   }
                   current = current.parent();
               }
               return std::nullopt;
           })
        .value_or(std::nullopt);
}

asio::awaitable<std::optional<double>> position(ScreenPoint point, bool vertical) {
    if (!std::isfinite(point.x) || !std::isfinite(point.y)) co_return std::nullopt;
    auto work = [point, vertical] { return read(point, vertical); };
    co_return co_await runAXWork<std::optional<double>>(strand(), std::move(work));
}

} // namespace

std::optional<double> fraction(double current, double minimum, double maximum) {
    const double span = maximum - minimum;
    if (!std::isfinite(current) || !std::isfinite(span) || span <= 0) return std::nullopt;
    return std::clamp((current - minimum) / span, 0.0, 1.0);
}

asio::awaitable<std::optional<double>> verticalPosition(ScreenPoint point) {
    co_return co_await position(point, true);
}

asio::awaitable<std::optional<double>> horizontalPosition(ScreenPoint point) {
    co_return co_await position(point, false);
}

} // namespace vorn::AXScrollPositionReader
