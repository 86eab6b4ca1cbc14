#pragma once

#include "VornAX/AXProviding.hpp"

#include <asio/any_io_executor.hpp>

namespace vorn {

class LiveAXElementSource;
namespace platform {
class Accessible;
}

// The provider over the accessibility bus. Reads run on `executor` (by default the shared work
// pool, whose threads may block on other applications), never on the caller's thread. Holds no
// state between calls; copies share the executor.
class LiveAXProvider final : public AXProviding {
public:
    LiveAXProvider();
    explicit LiveAXProvider(asio::any_io_executor executor);

    // The bus is reachable and accessibility is switched on for the session.
    bool isTrusted() const override;
    // The desktop has no prompt to show: this answers isTrusted().
    bool requestTrust() const override;
    asio::awaitable<AXTree> elementTree(AXTreeTarget target, AXTreeOptions options) const override;
    asio::awaitable<std::optional<AXElementHit>> element(ScreenPoint point,
                                                         std::optional<std::int32_t> processID,
                                                         AXTreeOptions options) const override;
    using AXProviding::element;
    using AXProviding::elementTree;

    // The accessibility element of the target's window; throws VornError. Blocks.
    static platform::Accessible windowElement(const AXTreeTarget& target,
                                              const LiveAXElementSource& source);
    // The application element of a process, or a null element when it is not on the bus.
    static platform::Accessible applicationElement(std::int32_t processID, float messagingTimeout);

private:
    asio::any_io_executor m_executor;
};

} // namespace vorn
