#pragma once

#include "VornCore/Geometry/ScreenRect.hpp"

#include <cstdint>
#include <functional>
#include <optional>

namespace vorn {

// Where the text caret (or selection) of the focused text element is on screen.
class CaretLocating {
public:
    virtual ~CaretLocating() = default;
    virtual std::optional<ScreenRect> caretRect() const = 0;
    virtual std::optional<ScreenRect>
    caretRect(std::optional<std::int32_t> processIdentifier) const {
        (void)processIdentifier;
        return caretRect();
    }
};

// Reads the caret over the accessibility bus. Synchronous: call it off any thread that must not
// block. Never fails; every failure is an absent rectangle.
class LiveCaretLocator final : public CaretLocating {
public:
    LiveCaretLocator(std::function<bool()> isTrusted, float messagingTimeout)
        : m_isTrusted(std::move(isTrusted)), m_messagingTimeout(messagingTimeout) {}

    std::optional<ScreenRect> caretRect() const override { return caretRect(std::nullopt); }
    std::optional<ScreenRect>
    caretRect(std::optional<std::int32_t> processIdentifier) const override;

    // A usable rectangle from platform bounds: none for a non-finite origin, a height that is not
    // finite and positive, or an origin exactly at (0, 0); the width raised to 1 when at most 1.
    static std::optional<ScreenRect> validated(double x, double y, double width, double height);

private:
    std::function<bool()> m_isTrusted;
    float m_messagingTimeout;
};

} // namespace vorn
