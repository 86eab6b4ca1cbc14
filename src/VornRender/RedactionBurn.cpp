#include "VornRender/RedactionBurn.hpp"

#include "VornDocument/Canvas/CutoutResolver.hpp"
#include "VornDocument/Markup/ItemRotation.hpp"
#include "VornDocument/Markup/TextOnlyCoverage.hpp"
#include "VornDocument/Markup/TextWordProviding.hpp"
#include "VornRender/RenderConversions.hpp"
#include "VornRender/RenderSession.hpp"

namespace vorn {

using namespace render;

namespace {

PixelRect integral(const PixelRect& rect) { return toPixelRect(toRect(rect).integral()); }

} // namespace

std::vector<PixelRect> RedactionBurn::runs(const ItemRedact& redact, const PixelRect& resolved,
                                           const AnchorResolving* resolver, double textPadding) {
    if (redact.textOnly) {
        const auto* words = dynamic_cast<const TextWordProviding*>(resolver);
        const auto outcome =
            TextOnlyCoverage::outcome(resolved, words ? words->textWordBoxes() : std::nullopt,
                                      textPadding, TextOnlyCoverage::Selection::touching);
        if (outcome.kind == TextOnlyCoverage::Outcome::Kind::bands) {
            std::vector<PixelRect> bands;
            for (const PixelRect& band : outcome.bands) bands.push_back(integral(band));
            return bands;
        }
    }
    if (!turns(redact.rotation)) return {integral(resolved)};
    const auto* cut = dynamic_cast<const CutoutResolver*>(resolver);
    if (redact.rect.anchoredTo() && cut && !cut->map().isIdentity()) {
        const PixelRect uncut = redact.rect.resolve(cut->base());
        const CutoutMap& map = cut->map();
        const auto mapped = ItemRotation::mapping(
            uncut, redact.rotation, [&](const PixelRect& rect) { return map.rect(rect); });
        if (!turns(mapped.degrees)) {
            const auto both = toRect(integral(toPixelRect(toRect(mapped.rect))))
                                  .united(toRect(integral(resolved)));
            return {toPixelRect(both)};
        }
    }
    return PixelCoverage::obscuringRuns(resolved, redact.rotation);
}

std::optional<std::vector<PixelRect>>
RedactionBurn::runs(const ItemRedact& redact, const AnchorResolving* resolver, double textPadding) {
    try {
        PixelRect rect;
        if (const auto fixed = redact.rect.pixelRect()) {
            rect = *fixed;
        } else {
            if (!resolver) return std::nullopt;
            rect = redact.rect.resolve(*resolver);
        }
        if (!isFinite(rect)) return std::nullopt;
        rect = toPixelRect(toRect(rect));
        if (!(rect.width > 0 && rect.height > 0)) return std::nullopt;
        auto found = runs(redact, rect, resolver, textPadding);
        if (found.empty()) return std::nullopt;
        return found;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

} // namespace vorn
