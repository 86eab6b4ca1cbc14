#include "VornAX/LiveArticleElementSource.hpp"

#include "Platform/Concurrency/Sleep.hpp"
#include "VornAX/AXBusErrors.hpp"
#include "VornAX/AXProviding.hpp"
#include "VornAX/LiveAXElementSource.hpp"
#include "VornAX/LiveAXProvider.hpp"

#include <chrono>

namespace vorn {

using platform::Accessible;

ArticleElementAttributes<Accessible>
LiveArticleElementSource::attributes(const Accessible& element, float messagingTimeout) const {
    const Accessible target = LiveAXElementSource::prepared(element, messagingTimeout);
    ArticleElementAttributes<Accessible> read;
    // When even the role cannot be read, nothing of the element can.
    auto role = AXBusErrors::attempt([&] { return target.role(); });
    if (!role) return read;
    read.role = std::move(*role);
    if (auto subrole = AXBusErrors::attempt([&] { return target.subrole(); }))
        read.subrole = *subrole;
    read.title = AXBusErrors::attempt([&] { return target.name(); });
    read.label = AXBusErrors::attempt([&] { return target.description(); });
    read.domID = AXBusErrors::attempt([&] { return target.accessibleID(); });
    if (auto extents = AXBusErrors::attempt([&] { return target.extents(); });
        extents && *extents) {
        const auto& rect = **extents;
        read.frame = ScreenRect{rect.x, rect.y, rect.width, rect.height};
    }
    if (read.role == "AXWebArea") {
        // Gecko names the page's address "DocURL", Chromium "URI".
        read.url = AXBusErrors::attempt([&] {
                       return target.documentAttribute("DocURL");
                   }).value_or(std::nullopt);
        if (!read.url)
            read.url = AXBusErrors::attempt([&] {
                           return target.documentAttribute("URI");
                       }).value_or(std::nullopt);
    }
    if (auto count = AXBusErrors::attempt([&] { return target.childCount(); })) {
        for (std::int64_t i = 0; i < *count; ++i) {
            auto child = AXBusErrors::attempt([&] { return target.childAt(i); });
            if (child && *child) read.children.push_back(std::move(*child));
        }
    }
    return read;
}

std::optional<ArticleAXValue> LiveArticleElementSource::value(const Accessible& element,
                                                              float messagingTimeout) const {
    if (auto text =
            LiveAXElementSource::text(LiveAXElementSource::prepared(element, messagingTimeout)))
        return ArticleAXValue(*text);
    return std::nullopt;
}

std::optional<std::int64_t> LiveArticleElementSource::childCount(const Accessible& element,
                                                                 float messagingTimeout) const {
    return AXBusErrors::attempt(
        [&] { return LiveAXElementSource::prepared(element, messagingTimeout).childCount(); });
}

bool LiveArticleElementSource::isTrusted() const { return Accessible::isBusEnabled(); }

Accessible LiveArticleElementSource::windowElement(const WindowInfo& window) const {
    // The window lookup keeps its own short time-out whatever the read's options say.
    const LiveAXElementSource lookup(0.5f);
    return LiveAXProvider::windowElement(AXTreeTarget::window(window), lookup);
}

asio::awaitable<void> LiveArticleElementSource::pause(double seconds) const {
    co_await platform::sleepFor(std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double>(seconds)));
}

} // namespace vorn
