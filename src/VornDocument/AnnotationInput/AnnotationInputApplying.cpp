#include "VornDocument/AnnotationInput/AnnotationInput.hpp"

#include "VornDocument/Canvas/BeautifyLook.hpp"
#include "VornDocument/Markup/ItemRectangle.hpp"
#include "VornDocument/Markup/ItemRedact.hpp"
#include "VornDocument/Markup/StyleLibrary.hpp"

#include <algorithm>
#include <set>

namespace vorn {

namespace {

constexpr std::string_view fallbackPreset = "default";

// What an item without a style of its own wears: the spec's style, or, with a theme that
// styles the kind, the preset with the theme's style and then the spec's own fields on top.
std::optional<Style> baseStyle(ItemKindName kind, const std::optional<Style>& specStyle,
                               const std::optional<ResolvedMarkupTheme>& theme) {
    if (!theme) return specStyle;
    const auto themed = theme->style(kind);
    if (!themed) return specStyle;
    auto preset = specStyle && specStyle->preset ? *specStyle->preset : std::string(fallbackPreset);
    Style own = specStyle.value_or(Style{});
    own.preset.reset();
    return Style::presetNamed(std::move(preset)).merged(*themed).merged(own);
}

std::optional<Style> settledStyle(const std::optional<Style>& own,
                                  const std::optional<Style>& base) {
    if (!own) return base ? base : Style::presetNamed(std::string(fallbackPreset));
    if (own->preset || !base) return own;
    return base->merged(*own);
}

// An unset redaction box is opaque black; with a theme it takes the theme's redaction colour.
bool hasUnchosenRedactColor(const Item& item) {
    const auto* redact = item.kind.as<ItemRedact>();
    return redact != nullptr && redact->color == RGBAColor{0, 0, 0, 255};
}

void applyBeautify(Document& document, const BeautifySpec& beautify, bool specCrops,
                   std::optional<PixelRect> opaqueBounds,
                   std::optional<BeautifyAnalysis> analysis) {
    if (!beautify.isEnabled) return;
    auto lookAnalysis = analysis.value_or(BeautifyAnalysis{.opaqueBounds = opaqueBounds});
    // Bounds measured on the whole image no longer describe a cropped or cut picture.
    if (specCrops || !document.canvas.cutouts.empty()) {
        lookAnalysis.opaqueBounds.reset();
        lookAnalysis.contentBounds.reset();
    }
    auto framed = beautify.look(document.canvas.scale).applied(document, lookAnalysis);
    if (const auto shadow = beautify.shadow.customShadow()) framed.canvas.shadow = shadow;
    if (beautify.insetColor && framed.canvas.inset)
        framed.canvas.inset->color = *beautify.insetColor;
    if (beautify.watermark && beautify.watermark->kind() == WatermarkChoice::Kind::custom)
        framed.canvas.watermark = beautify.watermark->customWatermark();
    document.canvas = std::move(framed.canvas);
    document.crop = framed.crop;
}

void mergeMetadata(DocumentMetadata& into, const DocumentMetadata& from) {
    if (from.title) into.title = from.title;
    for (const auto& tag : from.tags)
        if (std::find(into.tags.begin(), into.tags.end(), tag) == into.tags.end())
            into.tags.push_back(tag);
    if (from.createdAt) into.createdAt = from.createdAt;
    if (from.modifiedAt) into.modifiedAt = from.modifiedAt;
}

} // namespace

Document DocumentSpec::applied(Document document, std::optional<PixelRect> opaqueBounds,
                               std::optional<BeautifyAnalysis> analysis,
                               const std::optional<ResolvedMarkupTheme>& theme) const {
    if (canvas.removesSubject || (subject && !subject->isEnabled))
        document.canvas.subject.reset();
    else if (canvas.subject)
        document.canvas.subject = canvas.subject;
    if (crop) document.crop = crop;
    if (beautify) applyBeautify(document, *beautify, crop.has_value(), opaqueBounds, analysis);
    document.canvas = canvas.applied(std::move(document.canvas));
    if (source) document.source = source;
    if (metadata) mergeMetadata(document.metadata, *metadata);
    if (theme && retheme && *retheme != MarkupThemeApplier::Scope::none)
        MarkupThemeApplier::apply(*theme, document, *retheme, StyleLibrary::builtIn());

    std::set<std::string, std::less<>> originalIDs;
    for (const auto& item : document.items) originalIDs.insert(item.id);
    std::set<std::string, std::less<>> specIDs;
    for (const auto& item : items)
        if (!item.id.empty()) specIDs.insert(item.id);

    for (Item item : items) {
        item.style = settledStyle(item.style, baseStyle(item.kind.name(), style, theme));
        if (theme) {
            if (hasUnchosenRedactColor(item)) item = MarkupThemeApplier::baked(item, *theme);
            if (auto* rectangle = item.kind.as<ItemRectangle>();
                rectangle != nullptr && rectangle->cornerRadius == 0 && theme->cornerRadius() > 0)
                rectangle->cornerRadius = theme->cornerRadius();
        }
        const auto index = item.id.empty() || !originalIDs.contains(item.id)
                               ? std::nullopt
                               : document.indexOfItem(item.id);
        if (index) {
            document.items[*index] = std::move(item);
            continue;
        }
        if (item.id.empty()) item.id = document.uniqueItemID(item.kind.name().rawValue(), specIDs);
        document.items.push_back(std::move(item));
    }
    document.renumberSteps();
    return document;
}

Document DocumentSpec::makeDocument(DocumentCanvas documentCanvas,
                                    std::optional<DocumentSource> documentSource,
                                    std::optional<PixelRect> opaqueBounds,
                                    std::optional<BeautifyAnalysis> analysis,
                                    const std::optional<ResolvedMarkupTheme>& theme) const {
    return applied(Document(std::move(documentCanvas), std::move(documentSource)), opaqueBounds,
                   std::move(analysis), theme);
}

} // namespace vorn
