#pragma once

#include "VornAX/SelectionProbe.hpp"

#include <asio/any_io_executor.hpp>

#include <chrono>

namespace vorn {

// Reads another application's selection with its context over the accessibility bus: the
// focused window's title, whether the focused element is a password field, the selected text,
// its screen rectangle, the quote context around it and, inside a web document, the page's
// address and title. Reads run on `executor` (by default the shared work pool).
class LiveAXSelectionSource final : public AXSelectionSource {
public:
    LiveAXSelectionSource(float messagingTimeout, std::chrono::duration<double> budget);
    LiveAXSelectionSource(float messagingTimeout, std::chrono::duration<double> budget,
                          asio::any_io_executor executor);

    bool isTrusted() const override;
    // Always false: X11 has no system-wide secure input mode; password entries are still never
    // read, because the focused element's role is checked on every read.
    bool secureInputEnabled() const override { return false; }
    asio::awaitable<AXSelectionRead> readSelection(std::int32_t processID) const override;

    // The read itself, synchronous; blocks its thread.
    AXSelectionRead readNow(std::int32_t processID) const;

private:
    float m_messagingTimeout;
    std::chrono::duration<double> m_budget;
    asio::any_io_executor m_executor;
};

} // namespace vorn
