#include "VornRender/RenderSession.hpp"

#include "VornDocument/Markup/AnchorDiagnosing.hpp"
#include "VornDocument/Markup/TextObstacleProviding.hpp"
#include "VornDocument/Markup/TextOnlyCoverage.hpp"
#include "VornDocument/Markup/TextWordProviding.hpp"
#include "VornRender/DocumentLayout.hpp"
#include "VornRender/RedactionBurn.hpp"
#include "VornRender/RenderConversions.hpp"

#include <cmath>

// Item geometry: regions, anchors, point lists, the fit rectangle, text lines and redaction
// coverage, in image pixels.

namespace vorn {

using namespace render;

namespace {

[[noreturn]] void throwNoResolver() {
    throw VornError(VornError::Code::anchorNotResolved,
                    "the document uses anchors but no anchor resolver was given");
}

} // namespace

PixelRect RenderSession::rect(const Region& region, bool circumscribing) {
    PixelRect result;
    if (const auto fixed = region.pixelRect()) {
        result = *fixed;
    } else {
        if (!resolver) throwNoResolver();
        result =
            circumscribing ? region.resolveCircumscribing(*resolver) : region.resolve(*resolver);
        noteAnchor(*region.anchoredTo());
    }
    if (!isFinite(result)) RenderErrors::throwInvalidGeometry("rect is not finite");
    const PixelRect standard = toPixelRect(toRect(result));
    if (!(standard.width > 0 && standard.height > 0))
        RenderErrors::throwInvalidGeometry("rect has zero size");
    return standard;
}

std::optional<PixelRect> RenderSession::anchorFrame(const Position& position) {
    if (position.pixelPoint()) return std::nullopt;
    if (!resolver) throwNoResolver();
    const auto frame = position.anchorFrame(*resolver);
    if (!frame) return std::nullopt;
    if (!isFinite(*frame)) RenderErrors::throwInvalidGeometry("anchor frame is not finite");
    return toPixelRect(toRect(*frame));
}

PixelPoint RenderSession::resolvePoint(const Position& position, AnchorEdge defaultEdge,
                                       const std::optional<PixelRect>& toward, double gap) {
    if (const auto point = position.pixelPoint()) return *point;
    if (!resolver) throwNoResolver();
    const PixelPoint point = position.resolve(*resolver, defaultEdge, toward, gap);
    noteAnchor(*position.anchoredTo());
    return point;
}

void RenderSession::noteAnchor(const VornAnchor& anchor) {
    const auto* diagnosing = dynamic_cast<const AnchorDiagnosing*>(resolver);
    if (!diagnosing) return;
    for (const std::string& note : diagnosing->warnings(anchor)) {
        // Once per item and note: an anchor resolved again by the same item says nothing new.
        if (reportedAnchorNotes.emplace(currentItemID.value_or(""), note).second)
            warn(std::string(RenderWarning::Code::anchorAmbiguous), currentItemID, note);
    }
}

std::vector<platform::Point> RenderSession::points(const std::vector<PixelPoint>& input) {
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

std::optional<PixelRect> RenderSession::fitBounds() const {
    switch (options.itemFit.kind) {
    case RenderOptions::ItemFit::Kind::within:
        return toPixelRect(toRect(options.itemFit.rect));
    case RenderOptions::ItemFit::Kind::visibleCanvas:
        return options.appliesCrop ? layout.crop : DocumentLayout::itemFitRect(document);
    case RenderOptions::ItemFit::Kind::off:
        return std::nullopt;
    }
    return std::nullopt;
}

const std::vector<TextLine>& RenderSession::textLines() {
    if (m_cachedTextLines) return *m_cachedTextLines;
    std::vector<TextLine> lines;
    if (const auto* provider = dynamic_cast<const TextObstacleProviding*>(resolver)) {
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

std::vector<PixelRect> RenderSession::textObstacles() {
    std::vector<PixelRect> frames;
    for (const TextLine& line : textLines()) frames.push_back(line.frame);
    return frames;
}

bool RenderSession::isVisibleRedaction(const Item& item) const {
    return item.kind.as<ItemRedact>() && (!item.isHidden || options.drawsHiddenItems);
}

const std::vector<PixelRect>& RenderSession::redactRuns(const ItemRedact& redact,
                                                        std::size_t index) {
    if (const auto cached = redactCoverage.find(index); cached != redactCoverage.end())
        return cached->second;
    const PixelRect area = rect(redact.rect, false);
    std::vector<PixelRect> runs = RedactionBurn::runs(
        redact, area, resolver, TextOnlyCoverage::padding(document.canvas.scale));
    std::erase_if(runs, [](const PixelRect& run) { return run.isEmpty(); });
    if (runs.empty()) RenderErrors::throwInvalidGeometry("redaction covers no pixels");
    return redactCoverage.emplace(index, std::move(runs)).first->second;
}

const std::vector<PixelRect>& RenderSession::redactedAreas() {
    if (m_cachedRedactedAreas) return *m_cachedRedactedAreas;
    std::vector<PixelRect> areas;
    for (std::size_t index = 0; index < document.items.size(); ++index) {
        const Item& item = document.items[index];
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
RenderSession::textOnlyBands(const PixelRect& area, ItemKindName kind, bool textOnly) {
    if (!textOnly) return std::nullopt;
    const auto* words = dynamic_cast<const TextWordProviding*>(resolver);
    const auto selection =
        kind == ItemKindName::blur || kind == ItemKindName::pixelate || kind == ItemKindName::redact
            ? TextOnlyCoverage::Selection::touching
            : TextOnlyCoverage::Selection::mostlyInside;
    const auto outcome =
        TextOnlyCoverage::outcome(area, words ? words->textWordBoxes() : std::nullopt,
                                  TextOnlyCoverage::padding(document.canvas.scale), selection);
    if (outcome.kind != TextOnlyCoverage::Outcome::Kind::bands) return std::nullopt;
    return outcome.bands;
}

CoverCheck& RenderSession::coverCheck() {
    if (!m_coverCheck) m_coverCheck.emplace(textLines(), redactedAreas());
    m_coverCheck->currentItemID = currentItemID;
    m_coverCheck->currentItemIsObstacle = currentItemIsObstacle;
    return *m_coverCheck;
}

} // namespace vorn
