#include "VornAX/AXProviding.hpp"

#include "VornCore/VornError.hpp"

#include <algorithm>
#include <limits>

namespace vorn {

asio::awaitable<std::vector<UINode>> AXProviding::find(UIElementQuery query, AXTreeTarget target,
                                                       AXTreeOptions options,
                                                       std::int64_t limit) const {
    if (query.isEmpty())
        throw VornError::invalidArgument(
            "an Accessibility query needs at least one of role, title, identifier, value");
    const AXTree tree = co_await elementTree(std::move(target), options);
    if (limit < 1) co_return std::vector<UINode>{};
    const auto cappedLimit =
        static_cast<int>(std::min<std::int64_t>(limit, std::numeric_limits<int>::max()));
    co_return tree.root.find(query, cappedLimit);
}

asio::awaitable<AXTree> AXProviding::elementTree(AXTreeTarget target) const {
    co_return co_await elementTree(std::move(target), AXTreeOptions{});
}

asio::awaitable<std::optional<AXElementHit>>
AXProviding::element(ScreenPoint point, std::optional<std::int32_t> processID) const {
    co_return co_await element(point, processID, AXTreeOptions::hitTest);
}

asio::awaitable<std::vector<UINode>> AXProviding::find(UIElementQuery query,
                                                       AXTreeTarget target) const {
    co_return co_await find(std::move(query), std::move(target), AXTreeOptions{},
                            std::numeric_limits<std::int64_t>::max());
}

} // namespace vorn
