#include "VornAX/LiveArticleElementSource.hpp"

#include "Platform/Concurrency/Sleep.hpp"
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
    auto role = LiveAXElementSource::field([&] { return target.role(); });
    if (!role) return read;
    read.role = std::move(*role);
    if (auto subrole = LiveAXElementSource::field([&] { return target.subrole(); }))
        read.subrole = *subrole;
    read.title = LiveAXElementSource::field([&] { return target.name(); });
    read.label = LiveAXElementSource::field([&] { return target.description(); });
    read.domID = LiveAXElementSource::field([&] { return target.accessibleID(); });
    if (auto extents = LiveAXElementSource::field([&] { return target.extents(); });
        extents && *extents) {
        const auto& rect = **extents;
        read.frame = ScreenRect{rect.x, rect.y, rect.width, rect.height};
    }
    if (read.role == "AXWebArea") {
        // Gecko names the page's address "DocURL", Chromium "URI".
        read.url = LiveAXElementSource::field([&] {
                       return target.documentAttribute("DocURL");
                   }).value_or(std::nullopt);
        if (!read.url)
            read.url = LiveAXElementSource::field([&] {
                           return target.documentAttribute("URI");
                       }).value_or(std::nullopt);
    }
    if (auto count = LiveAXElementSource::field([&] { return target.childCount(); })) {
        for (std::int64_t i = 0; i < *count; ++i) {
            auto child = LiveAXElementSource::field([&] { return target.childAt(i); });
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
    return LiveAXElementSource::field(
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
