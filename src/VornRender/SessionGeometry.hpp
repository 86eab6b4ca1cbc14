#pragma once

#include "Platform/Graphics/Geometry.hpp"
#include "VornCore/Geometry/PixelPoint.hpp"
#include "VornCore/Geometry/PixelRect.hpp"
#include "VornDocument/Markup/AnchorEdge.hpp"
#include "VornDocument/Markup/Item.hpp"
#include "VornDocument/Markup/ItemKindName.hpp"
#include "VornDocument/Markup/ItemRedact.hpp"
#include "VornDocument/Markup/Position.hpp"
#include "VornDocument/Markup/Region.hpp"
#include "VornRender/CoverCheck.hpp"

#include <cstddef>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace vorn {

class RenderSession;

// Where the items of one render lie, in image pixels: regions, anchors and point lists
// resolved, the fit rectangle, the recognised text lines, redaction coverage, and what the
// items placed so far ask later ones to avoid.
//
// Failures throw render_invalid_geometry, or anchor_not_resolved when an anchor meets no
// resolver; resolver errors pass unchanged. Same thread as its session, which must outlive it.
class SessionGeometry {
public:
    explicit SessionGeometry(RenderSession& session) : m_session(session) {}

    // The item being drawn or measured; its placements become obstacles for later items only
    // while `isObstacle`. Anchor notes are reported once per item.
    void beginItem(std::string id, bool isObstacle);
    void endItem();
    const std::optional<std::string>& currentItemID() const { return m_currentItemID; }

    // A region's rectangle, standardised; "rect is not finite", "rect has zero size".
    PixelRect rect(const Region& region, bool circumscribing);
    // The frame of an anchored position's anchor, standardised; none for a pixel position or
    // an anchor the resolver does not find. "anchor frame is not finite".
    std::optional<PixelRect> anchorFrame(const Position& position);
    // A position's point: a pixel position as is, an anchored one through the resolver (with
    // its ambiguity notes reported once per item).
    PixelPoint resolvePoint(const Position& position, AnchorEdge defaultEdge,
                            const std::optional<PixelRect>& toward = std::nullopt, double gap = 0);
    // "path has non-finite points", then "path needs at least 2 points".
    static std::vector<platform::Point> points(const std::vector<PixelPoint>& points);
    // The rectangle items are kept inside (RenderOptions::itemFit), none when fitting is off.
    std::optional<PixelRect> fitBounds() const;
    // The resolver's recognised text lines, with labels only when there is one per line.
    const std::vector<TextLine>& textLines();
    std::vector<PixelRect> textObstacles();
    // A redaction that is drawn: not hidden, or hidden items are drawn.
    bool isVisibleRedaction(const Item& item) const;
    // The runs a redaction covers, cached per item index; "redaction covers no pixels".
    const std::vector<PixelRect>& redactRuns(const ItemRedact& redact, std::size_t index);
    // Every visible redaction's runs; redactions that cannot be placed contribute nothing.
    const std::vector<PixelRect>& redactedAreas();
    // The bands over the recognised words of a text-only item, or none (cover the rectangle).
    std::optional<std::vector<PixelRect>> textOnlyBands(const PixelRect& rect, ItemKindName kind,
                                                        bool textOnly);
    // The placed marks of this render and the checks against them and the text lines. Marks
    // are recorded only for the current item while it is an obstacle.
    CoverCheck& coverCheck();

    // Callout bodies and text pills placed so far, which connectors and tails steer around.
    const std::vector<PixelRect>& placedBodies() const { return m_placedBodies; }
    // Records a body for the current item while it is an obstacle; a non-finite one is ignored.
    void placeBody(const PixelRect& body);

private:
    // Turns the resolver's notes on the anchor into "anchor_ambiguous" warnings.
    void noteAnchor(const VornAnchor& anchor);

    RenderSession& m_session;
    std::optional<std::string> m_currentItemID;
    bool m_currentItemIsObstacle = false;
    std::set<std::pair<std::string, std::string>> m_reportedAnchorNotes; // (item id, note)
    std::vector<PixelRect> m_placedBodies;
    std::map<std::size_t, std::vector<PixelRect>> m_redactCoverage; // by item index, never empty
    std::optional<std::vector<TextLine>> m_cachedTextLines;
    std::optional<std::vector<PixelRect>> m_cachedRedactedAreas;
    std::optional<CoverCheck> m_coverCheck;
};

} // namespace vorn
