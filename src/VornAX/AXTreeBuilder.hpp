#pragma once

#include "VornAX/AXElementSource.hpp"
#include "VornAX/AXTree.hpp"
#include "VornAX/AXTreeOptions.hpp"
#include "VornCore/VornError.hpp"

#include <cstdint>
#include <functional>
#include <optional>
#include <unordered_set>
#include <utility>
#include <vector>

namespace vorn {

// The parts of the tree builder that do not depend on the element source.
namespace AXTreeBuilding {

// The value rule: false for a secure text field (role or subrole "AXSecureTextField"), so its
// value is never requested.
bool mayReadValue(const std::optional<std::string>& role,
                  const std::optional<std::string>& subrole);
// A node without actions and children, each text cut to its length.
UINode makeNode(const AXRawElement& raw, std::int64_t maxValueLength);
VornError error(const AXReadFailure& failure);
// Whether a non-root node with this frame stays beside a root with `rootFrame`.
bool isVisible(const std::optional<ScreenRect>& frame, const std::optional<ScreenRect>& rootFrame);

} // namespace AXTreeBuilding

// Turns a source's elements into a window tree or the path to one element, under the options'
// limits. Runs synchronously on the caller's thread; each request may block up to the source's
// messaging time-out. Expects clamped options. `isExpired` is asked before each element.
template <AXElementSource Source>
class AXTreeBuilder {
public:
    using Element = typename Source::Element;

    AXTreeBuilder(
        Source& source, AXTreeOptions options,
        std::function<bool()> isExpired = [] { return false; })
        : m_source(source), m_options(options), m_isExpired(std::move(isExpired)) {}

    AXTree tree(const Element& root) const;
    AXElementHit hit(const Element& element) const;

    UINode makeNode(const AXRawElement& raw) const {
        return AXTreeBuilding::makeNode(raw, m_options.maxValueLength);
    }
    static VornError error(const AXReadFailure& failure) { return AXTreeBuilding::error(failure); }

private:
    struct Pending {
        Element element;
        std::int64_t depth = 0;
        std::int64_t parent = -1;
    };

    AXRawElement read(const Element& element) const {
        return m_source.read(element, AXTreeBuilding::mayReadValue);
    }

    Source& m_source;
    AXTreeOptions m_options;
    std::function<bool()> m_isExpired;
};

template <AXElementSource Source>
AXTree AXTreeBuilder<Source>::tree(const Element& root) const {
    std::vector<Pending> queue{Pending{root, 0, -1}};
    std::size_t head = 0;
    std::vector<UINode> nodes;
    std::vector<std::vector<std::size_t>> childIndexes;
    std::unordered_set<typename Source::Identity> seen{m_source.identity(root)};
    bool truncated = false;
    std::optional<ScreenRect> rootFrame;

    while (head < queue.size()) {
        if (static_cast<std::int64_t>(nodes.size()) >= m_options.maxNodes) {
            truncated = true;
            break;
        }
        // The root is read even when the budget is already spent.
        if (!nodes.empty() && m_isExpired()) {
            truncated = true;
            break;
        }
        const Pending entry = queue[head++];
        AXRawElement raw;
        try {
            raw = read(entry.element);
        } catch (const AXReadFailure& failure) {
            if (entry.parent == -1) throw error(failure);
            if (failure.kind() == AXReadFailure::Kind::cannotComplete ||
                failure.kind() == AXReadFailure::Kind::apiDisabled) {
                truncated = true;
                break;
            }
            continue; // this element and everything below it are gone
        }
        UINode node = makeNode(raw);
        if (entry.parent == -1) {
            rootFrame = node.frame;
        } else if (!m_options.includeInvisible &&
                   !AXTreeBuilding::isVisible(node.frame, rootFrame)) {
            continue;
        }
        if (m_options.includeActions) {
            auto actions = m_source.actionNames(entry.element);
            if (!actions.empty()) node.actions = std::move(actions);
        }
        const std::size_t index = nodes.size();
        nodes.push_back(std::move(node));
        childIndexes.emplace_back();
        if (entry.parent != -1)
            childIndexes[static_cast<std::size_t>(entry.parent)].push_back(index);

        if (entry.depth < m_options.maxDepth) {
            const std::int64_t limit = std::max<std::int64_t>(
                0, m_options.maxNodes - static_cast<std::int64_t>(nodes.size()));
            try {
                auto children = m_source.children(entry.element, limit);
                if (static_cast<std::int64_t>(children.elements.size()) < children.total)
                    truncated = true;
                for (auto& child : children.elements) {
                    if (!seen.insert(m_source.identity(child)).second)
                        continue; // a second path or a cycle
                    queue.push_back(Pending{std::move(child), entry.depth + 1,
                                            static_cast<std::int64_t>(index)});
                }
            } catch (const AXReadFailure&) {
                // The element keeps no children; not a cut of the tree.
            }
        } else {
            try {
                if (m_source.children(entry.element, 0).total > 0) truncated = true;
            } catch (const AXReadFailure&) {
            }
        }
    }

    // Recursion depth is bounded by maxDepth + 1 levels.
    std::function<UINode(std::size_t)> assemble = [&](std::size_t index) {
        UINode node = std::move(nodes[index]);
        node.children.reserve(childIndexes[index].size());
        for (std::size_t child : childIndexes[index]) node.children.push_back(assemble(child));
        return node;
    };
    return AXTree{assemble(0), truncated || head < queue.size()};
}

template <AXElementSource Source>
AXElementHit AXTreeBuilder<Source>::hit(const Element& element) const {
    AXRawElement raw;
    try {
        raw = read(element);
    } catch (const AXReadFailure& failure) {
        throw error(failure);
    }
    std::unordered_set<typename Source::Identity> seen{m_source.identity(element)};
    std::vector<UINode> ancestors;
    std::optional<Element> current = m_source.parent(element);
    while (current) {
        if (ancestors.size() > 63) break;
        if (m_isExpired()) break;
        if (!seen.insert(m_source.identity(*current)).second) break;
        AXRawElement ancestor;
        try {
            ancestor = read(*current);
        } catch (const AXReadFailure&) {
            break;
        }
        if (ancestor.role && *ancestor.role == "AXApplication") break;
        ancestors.push_back(makeNode(ancestor));
        current = m_source.parent(*current);
    }
    return AXElementHit{makeNode(raw), std::move(ancestors)};
}

} // namespace vorn
