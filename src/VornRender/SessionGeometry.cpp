#include "VornRender/SessionGeometry.hpp"

#include "VornDocument/Markup/AnchorDiagnosing.hpp"
#include "VornDocument/Markup/TextObstacleProviding.hpp"
#include "VornDocument/Markup/TextOnlyCoverage.hpp"
#include "VornDocument/Markup/TextWordProviding.hpp"
#include "VornRender/DocumentLayout.hpp"
#include "VornRender/RedactionBurn.hpp"
#include "VornRender/RenderConversions.hpp"
#include "VornRender/RenderSession.hpp"

#include <cmath>

namespace vorn {

using namespace render;

namespace {

[[noreturn]] void throwNoResolver() {
    throw VornError(VornError::Code::anchorNotResolved,
                    "the document uses anchors but no anchor resolver was given");
}

} // namespace

void SessionGeometry::beginItem(std::string id, bool isObstacle) {
    m_currentItemID = std::move(id);
    m_currentItemIsObstacle = isObstacle;
}

void SessionGeometry::endItem() {
    m_currentItemID.reset();
    m_currentItemIsObstacle = false;
}

void SessionGeometry::placeBody(const PixelRect& body) {
    if (m_currentItemIsObstacle && isFinite(body)) m_placedBodies.push_back(body);
}

PixelRect SessionGeometry::rect(const Region& region, bool circumscribing) {
    PixelRect result;
    if (const auto fixed = region.pixelRect()) {
        result = *fixed;
    } else {
        if (!m_session.resolver) throwNoResolver();
        result = circumscribing ? region.resolveCircumscribing(*m_session.resolver)
                                : region.resolve(*m_session.resolver);
        noteAnchor(*region.anchoredTo());
    }
    if (!isFinite(result)) RenderErrors::throwInvalidGeometry("rect is not finite");
    const PixelRect standard = toPixelRect(toRect(result));
    if (!(standard.width > 0 && standard.height > 0))
        RenderErrors::throwInvalidGeometry("rect has zero size");
    return standard;
}

std::optional<PixelRect> SessionGeometry::anchorFrame(const Position& position) {
    if (position.pixelPoint()) return std::nullopt;
    if (!m_session.resolver) throwNoResolver();
    const auto frame = position.anchorFrame(*m_session.resolver);
    if (!frame) return std::nullopt;
    if (!isFinite(*frame)) RenderErrors::throwInvalidGeometry("anchor frame is not finite");
    return toPixelRect(toRect(*frame));
}

PixelPoint SessionGeometry::resolvePoint(const Position& position, AnchorEdge defaultEdge,
                                         const std::optional<PixelRect>& toward, double gap) {
    if (const auto point = position.pixelPoint()) return *point;
    if (!m_session.resolver) throwNoResolver();
    const PixelPoint point = position.resolve(*m_session.resolver, defaultEdge, toward, gap);
    noteAnchor(*position.anchoredTo());
    return point;
}

void SessionGeometry::noteAnchor(const VornAnchor& anchor) {
    const auto* diagnosing = dynamic_cast<const AnchorDiagnosing*>(m_session.resolver);
    if (!diagnosing) return;
    for (const std::string& note : diagnosing->warnings(anchor)) {
        // Once per item and note: an anchor resolved again by the same item says nothing new.
        if (m_reportedAnchorNotes.emplace(m_currentItemID.value_or(""), note).second)
            m_session.warn(std::string(RenderWarning::Code::anchorAmbiguous), m_currentItemID,
                           note);
    }
}

std::vector<platform::Point> SessionGeometry::points(const std::vector<PixelPoint>& input) {
    std::vector<platform::Point> out;
    out.reserve(input.size());
    for (const PixelPoint& point : input) {
        if (!std::isfinite(point.x) || !std::isfinite(point.y))
            RenderErrors::throwInvalidGeometry("path has non-finite points");
        out.push_back({point.x, point.y});
    }
    if (out.size() < 2) RenderErrors::throwInvalidGeometry("path needs at least 2 points");
    return out;
}

std::optional<PixelRect> SessionGeometry::fitBounds() const {
    switch (m_session.options.itemFit.kind) {
    case RenderOptions::ItemFit::Kind::within:
        return toPixelRect(toRect(m_session.options.itemFit.rect));
    case RenderOptions::ItemFit::Kind::visibleCanvas:
        return m_session.options.appliesCrop ? m_session.layout.crop
                                             : DocumentLayout::itemFitRect(m_session.document);
    case RenderOptions::ItemFit::Kind::off:
        return std::nullopt;
    }
    return std::nullopt;
}

const std::vector<TextLine>& SessionGeometry::textLines() {
    if (m_cachedTextLines) return *m_cachedTextLines;
    std::vector<TextLine> lines;
    if (const auto* provider = dynamic_cast<const TextObstacleProviding*>(m_session.resolver)) {
        const std::vector<PixelRect> obstacles = provider->textObstacles();
        const std::vector<std::string> labels = provider->textObstacleLabels();
        // Labels are trusted only when there is exactly one per obstacle.
        const bool labelled = labels.size() == obstacles.size();
        for (std::size_t i = 0; i < obstacles.size(); ++i) {
            if (!isFinite(obstacles[i])) continue;
            lines.push_back({toPixelRect(toRect(obstacles[i])),
                             labelled ? std::optional<std::string>(labels[i]) : std::nullopt});
        }
    }
    m_cachedTextLines = std::move(lines);
    return *m_cachedTextLines;
}

std::vector<PixelRect> SessionGeometry::textObstacles() {
    std::vector<PixelRect> frames;
    for (const TextLine& line : textLines()) frames.push_back(line.frame);
    return frames;
}

bool SessionGeometry::isVisibleRedaction(const Item& item) const {
    return item.kind.as<ItemRedact>() && (!item.isHidden || m_session.options.drawsHiddenItems);
}

const std::vector<PixelRect>& SessionGeometry::redactRuns(const ItemRedact& redact,
                                                          std::size_t index) {
    if (const auto cached = m_redactCoverage.find(index); cached != m_redactCoverage.end())
        return cached->second;
    const PixelRect area = rect(redact.rect, false);
    std::vector<PixelRect> runs =
        RedactionBurn::runs(redact, area, m_session.resolver,
                            TextOnlyCoverage::padding(m_session.document.canvas.scale));
    std::erase_if(runs, [](const PixelRect& run) { return run.isEmpty(); });
    if (runs.empty()) RenderErrors::throwInvalidGeometry("redaction covers no pixels");
    return m_redactCoverage.emplace(index, std::move(runs)).first->second;
}

const std::vector<PixelRect>& SessionGeometry::redactedAreas() {
    if (m_cachedRedactedAreas) return *m_cachedRedactedAreas;
    std::vector<PixelRect> areas;
    for (std::size_t index = 0; index < m_session.document.items.size(); ++index) {
        const Item& item = m_session.document.items[index];
        if (!isVisibleRedaction(item)) continue;
        try {
            const auto& runs = redactRuns(*item.kind.as<ItemRedact>(), index);
            areas.insert(areas.end(), runs.begin(), runs.end());
        } catch (const std::exception&) {
            // Reported when the draw pass draws that redaction.
        }
    }
    m_cachedRedactedAreas = std::move(areas);
    return *m_cachedRedactedAreas;
}

std::optional<std::vector<PixelRect>>
SessionGeometry::textOnlyBands(const PixelRect& area, ItemKindName kind, bool textOnly) {
    if (!textOnly) return std::nullopt;
    const auto* words = dynamic_cast<const TextWordProviding*>(m_session.resolver);
    const auto selection =
        kind == ItemKindName::blur || kind == ItemKindName::pixelate || kind == ItemKindName::redact
            ? TextOnlyCoverage::Selection::touching
            : TextOnlyCoverage::Selection::mostlyInside;
    const auto outcome = TextOnlyCoverage::outcome(
        area, words ? words->textWordBoxes() : std::nullopt,
        TextOnlyCoverage::padding(m_session.document.canvas.scale), selection);
    if (outcome.kind != TextOnlyCoverage::Outcome::Kind::bands) return std::nullopt;
    return outcome.bands;
}

CoverCheck& SessionGeometry::coverCheck() {
    if (!m_coverCheck) m_coverCheck.emplace(textLines(), redactedAreas());
    m_coverCheck->currentItemID = m_currentItemID;
    m_coverCheck->currentItemIsObstacle = m_currentItemIsObstacle;
    return *m_coverCheck;
}

} // namespace vorn
