#include "VornAX/AXFocus.hpp"

#include <deque>

namespace vorn::AXFocus {

using platform::Accessible;
using platform::AccessibleError;

Accessible focusedWindow(const Accessible& application) {
    try {
        const auto count = application.childCount();
        for (std::int64_t i = 0; i < count; ++i) {
            Accessible window = application.childAt(i);
            if (window && window.states().active) return window;
        }
    } catch (const AccessibleError&) {
    }
    return {};
}

Accessible focusedElement(const Accessible& application, std::int64_t limit) {
    const Accessible window = focusedWindow(application);
    if (!window) return {};
    std::deque<Accessible> queue{window};
    for (std::int64_t seen = 0; !queue.empty() && seen < limit; ++seen) {
        Accessible element = std::move(queue.front());
        queue.pop_front();
        try {
            const auto states = element.states();
            if (states.focused) return element;
            // Hidden parts of the window cannot hold the focus.
            if (!states.showing && !(element == window)) continue;
            const auto count = element.childCount();
            for (std::int64_t i = 0; i < count; ++i)
                if (Accessible child = element.childAt(i)) queue.push_back(std::move(child));
        } catch (const AccessibleError& error) {
            if (error.status() == platform::AccessibleStatus::cannotComplete) return {};
        }
    }
    return {};
}

Accessible application(std::optional<std::int32_t> processID, double timeout) {
    try {
        Accessible desktop = Accessible::desktop();
        desktop.setMessagingTimeout(timeout);
        const auto count = desktop.childCount();
        for (std::int64_t i = 0; i < count; ++i) {
            Accessible candidate = desktop.childAt(i);
            if (!candidate) continue;
            try {
                if (processID ? candidate.processID() == *processID
                              : bool(focusedWindow(candidate)))
                    return candidate;
            } catch (const AccessibleError&) {
            }
        }
    } catch (const AccessibleError&) {
    }
    return {};
}

} // namespace vorn::AXFocus
