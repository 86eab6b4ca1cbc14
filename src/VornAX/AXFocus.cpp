#include "VornAX/AXFocus.hpp"

#include "VornAX/AXBusErrors.hpp"

#include <deque>

namespace vorn::AXFocus {

using platform::Accessible;

Accessible focusedWindow(const Accessible& application) {
    return AXBusErrors::attempt([&] {
               const auto count = application.childCount();
               for (std::int64_t i = 0; i < count; ++i) {
                   Accessible window = application.childAt(i);
                   if (window && window.states().active) return window;
               }
               return Accessible();
           })
        .value_or(Accessible());
}

Accessible focusedElement(const Accessible& application, std::int64_t limit) {
    const Accessible window = focusedWindow(application);
    if (!window) return {};
    std::deque<Accessible> queue{window};
    for (std::int64_t seen = 0; !queue.empty() && seen < limit; ++seen) {
        Accessible element = std::move(queue.front());
        queue.pop_front();
        bool focused = false;
        const auto failure = AXBusErrors::failureOf([&] {
            const auto states = element.states();
            focused = states.focused;
            // Hidden parts of the window cannot hold the focus.
            if (focused || (!states.showing && !(element == window))) return;
            const auto count = element.childCount();
            for (std::int64_t i = 0; i < count; ++i)
                if (Accessible child = element.childAt(i)) queue.push_back(std::move(child));
        });
        if (focused) return element;
        // An application that stopped answering will not answer for the next element either.
        if (failure == platform::AccessibleStatus::cannotComplete) return {};
    }
    return {};
}

Accessible application(std::optional<std::int32_t> processID, double timeout) {
    return AXBusErrors::attempt([&] {
               Accessible desktop = Accessible::desktop();
               desktop.setMessagingTimeout(timeout);
               const auto count = desktop.childCount();
               for (std::int64_t i = 0; i < count; ++i) {
                   Accessible candidate = desktop.childAt(i);
                   if (!candidate) continue;
                   const bool matches = AXBusErrors::attempt([&] {
                                            return processID ? candidate.processID() == *processID
                                                             : bool(focusedWindow(candidate));
                                        }).value_or(false);
                   if (matches) return candidate;
               }
               return Accessible();
           })
        .value_or(Accessible());
}

} // namespace vorn::AXFocus
