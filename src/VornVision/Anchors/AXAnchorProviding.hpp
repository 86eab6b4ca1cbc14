#pragma once

#include "VornCore/Accessibility/UIElementQuery.hpp"
#include "VornCore/Accessibility/UINode.hpp"
#include "VornCore/Geometry/ScreenRect.hpp"
#include "VornDocument/Markup/VornAnchor.hpp"

#include <functional>
#include <vector>

namespace vorn {

// Where the anchor resolver gets the screen frames of the accessibility elements an anchor
// names. The occurrence is the resolver's business: a source lists every match, in its order.
class AXAnchorProviding {
public:
    virtual ~AXAnchorProviding() = default;

    // Global screen frames (top-left origin) of the matching elements. Throws VornError.
    virtual std::vector<ScreenRect> frames(const VornAnchor::AXQuery& query) const = 0;
};

// Any lookup function as a source; its errors pass through unchanged. The function must be
// callable from any thread.
class AXFrameLookup final : public AXAnchorProviding {
public:
    using Lookup = std::function<std::vector<ScreenRect>(const VornAnchor::AXQuery&)>;

    explicit AXFrameLookup(Lookup lookup) : m_lookup(std::move(lookup)) {}

    std::vector<ScreenRect> frames(const VornAnchor::AXQuery& query) const override {
        return m_lookup(query);
    }

private:
    Lookup m_lookup;
};

// Searches accessibility trees captured with the image, root after root, depth first.
class UITreeAnchorProvider final : public AXAnchorProviding {
public:
    explicit UITreeAnchorProvider(std::vector<UINode> trees) : m_trees(std::move(trees)) {}
    explicit UITreeAnchorProvider(UINode tree) : m_trees{std::move(tree)} {}

    static UIElementQuery query(const VornAnchor::AXQuery& query);

    // The matching nodes with a usable frame: present, and an area that is finite and not zero
    // (a negative area is kept).
    std::vector<UINode> matches(const VornAnchor::AXQuery& query) const;

    // Throws invalid_argument "an ax anchor needs at least one of role, title, identifier,
    // value" for a query without any of them.
    std::vector<ScreenRect> frames(const VornAnchor::AXQuery& query) const override;

    const std::vector<UINode>& trees() const { return m_trees; }

private:
    std::vector<UINode> m_trees;
};

} // namespace vorn
