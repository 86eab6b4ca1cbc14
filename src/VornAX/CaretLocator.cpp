#include "VornAX/CaretLocator.hpp"

#include "VornAX/AXBusErrors.hpp"
#include "VornAX/AXFocus.hpp"

#include <cmath>

namespace vorn {

using platform::Accessible;

std::optional<ScreenRect> LiveCaretLocator::validated(double x, double y, double width,
                                                      double height) {
    if (!std::isfinite(x) || !std::isfinite(y)) return std::nullopt;
    if (!std::isfinite(height) || height == 0) return std::nullopt;
    if (x == 0 && y == 0) return std::nullopt;
    width = std::abs(width);
    return ScreenRect{x, y, width <= 1 ? 1 : width, std::abs(height)};
}

std::optional<ScreenRect>
LiveCaretLocator::caretRect(std::optional<std::int32_t> processIdentifier) const {
    if (!m_isTrusted()) return std::nullopt;
    const Accessible application = AXFocus::application(processIdentifier, m_messagingTimeout);
    if (!application) return std::nullopt;
    const Accessible focused = AXFocus::focusedElement(application);
    if (!focused) return std::nullopt;
    return AXBusErrors::attempt([&]() -> std::optional<ScreenRect> {
               // The selected range, or the bare caret as an empty range.
               std::optional<platform::AccessibleRect> bounds;
               if (const auto selection = focused.selection()) {
                   bounds = focused.rangeExtents(selection->first, selection->second);
               } else if (const auto caret = focused.caretOffset()) {
                   bounds = focused.characterExtents(*caret);
                   if (bounds) bounds->width = 0;
               }
               if (!bounds) return std::nullopt;
               return validated(bounds->x, bounds->y, bounds->width, bounds->height);
           })
        .value_or(std::nullopt);
}

} // namespace vorn
