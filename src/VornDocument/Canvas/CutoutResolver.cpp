#include "VornDocument/Canvas/CutoutResolver.hpp"

#include "VornCore/VornError.hpp"

#include <utility>

namespace vorn {

CutoutResolver::CutoutResolver(std::shared_ptr<const AnchorResolving> base, CutoutMap map)
    : m_base(std::move(base)), m_map(std::move(map)) {
    if (!m_base) throw VornError::invalidArgument("a cut-out resolver needs a base resolver");
}

std::optional<PixelRect> CutoutResolver::moved(const PixelRect& rect, const CutoutMap& map) {
    const auto mapped = map.rect(rect);
    // A zero-size target inside a band legitimately lands on the seam; only a side that had a
    // length and lost all of it was cut away.
    const bool widthLost = rect.width != 0 && mapped.width == 0;
    const bool heightLost = rect.height != 0 && mapped.height == 0;
    if (widthLost || heightLost) return std::nullopt;
    return mapped;
}

PixelRect CutoutResolver::frame(const VornAnchor& anchor) const {
    const auto found = m_base->frame(anchor);
    if (m_map.isIdentity()) return found;
    const auto inCut = moved(found, m_map);
    if (!inCut) throw VornError(VornError::Code::anchorNotResolved, cutAwayMessage);
    return *inCut;
}

std::vector<std::string> CutoutResolver::warnings(const VornAnchor& anchor) const {
    if (const auto* diagnosing = dynamic_cast<const AnchorDiagnosing*>(m_base.get()))
        return diagnosing->warnings(anchor);
    return {};
}

std::optional<std::vector<TextWordBox>> CutoutResolver::textWordBoxes() const {
    const auto* words = dynamic_cast<const TextWordProviding*>(m_base.get());
    if (words == nullptr) return std::nullopt;
    auto boxes = words->textWordBoxes();
    if (!boxes || boxes->empty()) return std::nullopt;
    if (m_map.isIdentity()) return boxes;
    std::vector<TextWordBox> kept;
    kept.reserve(boxes->size());
    for (const auto& box : *boxes) {
        if (const auto frame = moved(box.frame, m_map))
            kept.push_back({.frame = *frame, .line = box.line});
    }
    return kept;
}

std::vector<PixelRect> CutoutResolver::textObstacles() const {
    const auto* obstacles = dynamic_cast<const TextObstacleProviding*>(m_base.get());
    if (obstacles == nullptr) return {};
    auto rects = obstacles->textObstacles();
    if (m_map.isIdentity()) return rects;
    std::vector<PixelRect> kept;
    kept.reserve(rects.size());
    for (const auto& rect : rects) {
        if (const auto inCut = moved(rect, m_map)) kept.push_back(*inCut);
    }
    return kept;
}

} // namespace vorn
