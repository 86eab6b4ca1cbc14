#pragma once

#include "VornAX/AXTree.hpp"
#include "VornAX/AXTreeOptions.hpp"
#include "VornCore/Accessibility/UIElementQuery.hpp"
#include "VornCore/Geometry/ScreenPoint.hpp"

#include <asio/awaitable.hpp>

#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

namespace vorn {

// The one way features read other applications' accessibility trees. Implementations are
// shared by many features at once; each call is independent. The asynchronous operations fail
// only with VornError.
class AXProviding {
public:
    virtual ~AXProviding() = default;

    // Whether this process may use the accessibility service now; never prompts.
    virtual bool isTrusted() const = 0;
    // Asks the platform to let this process in where it can, and answers isTrusted().
    virtual bool requestTrust() const = 0;
    virtual asio::awaitable<AXTree> elementTree(AXTreeTarget target,
                                                AXTreeOptions options) const = 0;
    // The element at a point; `processID` absent asks the whole desktop. Nothing there: nullopt.
    virtual asio::awaitable<std::optional<AXElementHit>>
    element(ScreenPoint point, std::optional<std::int32_t> processID,
            AXTreeOptions options) const = 0;
    // The first `limit` nodes of the target's tree that the query matches, in depth-first order,
    // each without children. An empty query fails with invalid_argument before anything is read.
    virtual asio::awaitable<std::vector<UINode>> find(UIElementQuery query, AXTreeTarget target,
                                                      AXTreeOptions options,
                                                      std::int64_t limit) const;

    asio::awaitable<AXTree> elementTree(AXTreeTarget target) const;
    asio::awaitable<std::optional<AXElementHit>>
    element(ScreenPoint point, std::optional<std::int32_t> processID) const;
    asio::awaitable<std::vector<UINode>> find(UIElementQuery query, AXTreeTarget target) const;
};

} // namespace vorn
