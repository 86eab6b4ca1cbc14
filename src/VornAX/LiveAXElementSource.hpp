#pragma once

#include "Platform/Accessibility/Accessible.hpp"
#include "VornAX/AXElementSource.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace vorn {

// The element source over the accessibility bus: what a tree builder reads when it walks
// another application's window. A plain value; every call blocks its thread for the
// application's answer, at most `messagingTimeout` per request.
class LiveAXElementSource {
public:
    using Element = platform::Accessible;
    using Identity = std::string;

    explicit LiveAXElementSource(float messagingTimeout) : m_messagingTimeout(messagingTimeout) {}

    float messagingTimeout() const { return m_messagingTimeout; }

    // Throws AXReadFailure when the element cannot be read at all; a missing attribute only
    // leaves its field absent. The value is asked for only when `readValue` allows it.
    AXRawElement read(const Element& element, const AXReadValueRule& readValue) const;
    AXChildList<Element> children(const Element& element, std::int64_t limit) const;
    std::optional<Element> parent(const Element& element) const;
    std::vector<std::string> actionNames(const Element& element) const;
    Identity identity(const Element& element) const { return element.identity(); }

    // The windows of an application element, in its order (at most `limit`), with their total.
    AXChildList<Element> windows(const Element& application, std::int64_t limit) const;
    // A window's frame and title, its value never asked; (none, none) when it cannot be read.
    std::pair<std::optional<ScreenRect>, std::optional<std::string>>
    frame(const Element& window) const;

    // The element's value as text: the text of a text element, the number of a value element;
    // none for anything else.
    static std::optional<std::string> text(const Element& element);

    // A copy of the element whose requests wait at most `messagingTimeout` each.
    static Element prepared(const Element& element, float messagingTimeout);

private:
    Element prepared(const Element& element) const { return prepared(element, m_messagingTimeout); }

    float m_messagingTimeout;
};

} // namespace vorn
