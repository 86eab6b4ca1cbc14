#pragma once

#include "VornAX/AXElementSource.hpp"

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace vorn::fakes {

// An application's elements held in memory: each element is a number with its attributes,
// children and the failures its reads should meet.
class FakeElementSource {
public:
    using Element = int;
    using Identity = int;

    struct Node {
        AXRawElement raw;
        std::vector<int> children;
        std::optional<int> parent;
        std::vector<std::string> actions;
        std::optional<AXReadFailure> readFailure;
        std::optional<AXReadFailure> childrenFailure;
    };

    std::map<int, Node> nodes;
    mutable std::vector<int> reads;
    mutable std::set<int> valueReads;
    mutable std::vector<std::pair<int, std::int64_t>> childRequests;

    Node& add(int id, AXRawElement raw, std::optional<int> parent = std::nullopt) {
        Node& node = nodes[id];
        node.raw = std::move(raw);
        node.parent = parent;
        if (parent) nodes[*parent].children.push_back(id);
        return node;
    }

    AXRawElement read(int element, const AXReadValueRule& readValue) const {
        reads.push_back(element);
        const Node& node = nodes.at(element);
        if (node.readFailure) throw *node.readFailure;
        AXRawElement raw = node.raw;
        if (readValue(raw.role, raw.subrole)) {
            valueReads.insert(element);
        } else if (!returnsValueAnyway) {
            raw.value.reset();
        }
        return raw;
    }
    AXChildList<int> children(int element, std::int64_t limit) const {
        childRequests.emplace_back(element, limit);
        const Node& node = nodes.at(element);
        if (node.childrenFailure) throw *node.childrenFailure;
        AXChildList<int> list;
        list.total = static_cast<std::int64_t>(node.children.size());
        for (std::size_t i = 0; i < node.children.size() && static_cast<std::int64_t>(i) < limit;
             ++i)
            list.elements.push_back(node.children[i]);
        return list;
    }
    std::optional<int> parent(int element) const { return nodes.at(element).parent; }
    std::vector<std::string> actionNames(int element) const { return nodes.at(element).actions; }
    int identity(int element) const { return element; }

    // Models a source that hands back a secure field's value although it was not asked for.
    bool returnsValueAnyway = false;
};

inline AXRawElement rawElement(std::string role, std::optional<ScreenRect> frame = std::nullopt,
                               std::optional<std::string> title = std::nullopt) {
    AXRawElement raw;
    raw.role = std::move(role);
    raw.frame = frame;
    raw.title = std::move(title);
    return raw;
}

} // namespace vorn::fakes
