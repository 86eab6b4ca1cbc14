#include "VornAnnotate/Annotator.hpp"

#include "VornCore/Text/DecimalText.hpp"
#include "VornCore/Text/StringCatalogue.hpp"
#include "VornCore/Text/StringKeys.hpp"
#include "VornCore/VornError.hpp"
#include "VornDocument/Canvas/Cutout.hpp"
#include "VornRender/Beautifier.hpp"
#include "VornRender/LiveFontAvailability.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <set>

namespace vorn {

namespace {

bool isUsableScale(double scale) { return std::isfinite(scale) && scale > 0; }

bool holdsNonFinite(const nlohmann::ordered_json& value) {
    if (value.is_number_float()) return !std::isfinite(value.get<double>());
    if (value.is_structured())
        for (const auto& element : value)
            if (holdsNonFinite(element)) return true;
    return false;
}

// Small images get thinner strokes and smaller text, so markup keeps its share of the picture.
double imageSizeFactor(const DocumentCanvas& canvas) {
    const double scale = isUsableScale(canvas.scale) ? canvas.scale : 1;
    const double quotient =
        static_cast<double>(std::min(canvas.width, canvas.height)) / scale / 800;
    if (!std::isfinite(quotient) || quotient <= 0) return 1;
    return std::clamp(quotient, 0.7, 1.0);
}

void applyImageSizeStyle(Document& document, const StyleLibrary& styles) {
    const double factor = imageSizeFactor(document.canvas);
    if (factor >= 1) return;
    using Kind = ItemKindName;
    static const std::set<Kind::Case> kinds{
        Kind::arrow,   Kind::line, Kind::rectangle, Kind::ellipse, Kind::text,
        Kind::callout, Kind::step, Kind::pen,       Kind::star,    Kind::polygon};
    for (auto& item : document.items) {
        if (!kinds.contains(item.kind.name().value())) continue;
        const auto resolved = styles.resolve(item.style, item.kind.name());
        Style style = item.style.value_or(Style{});
        Stroke stroke = style.stroke.value_or(Stroke{});
        stroke.width = resolved.strokeWidth * factor;
        style.stroke = stroke;
        style.size = resolved.size * factor;
        item.style = style;
    }
}

std::string boundText(double value) {
    if (value == std::trunc(value) && std::fabs(value) < 1e15)
        return std::to_string(static_cast<long long>(value));
    return shortestDecimal(value);
}

std::string stripText(const Cutout& cutout) {
    const auto span = cutout.span();
    return std::string(cutout.axis == Cutout::Axis::horizontal ? "rows " : "columns ") +
           boundText(span->lower) + " to " + boundText(span->upper);
}

std::vector<std::string> newItemIDs(const Document& document, const std::set<std::string>& earlier,
                                    const DocumentSpec& spec) {
    std::set<std::string> specIDs;
    for (const auto& item : spec.items) specIDs.insert(item.id);
    std::vector<std::string> ids;
    for (const auto& item : document.items) {
        if (!MarkupThemeApplier::colorable(item.kind.name())) continue;
        if (!earlier.contains(item.id) || specIDs.contains(item.id)) ids.push_back(item.id);
    }
    return ids;
}

} // namespace

Annotator::Annotator(std::shared_ptr<const TextRecognizing> textRecognizer,
                     std::shared_ptr<const AXAnchorProviding> axProvider, StyleLibrary presets,
                     std::optional<MarkupThemeStore> themeStore,
                     std::shared_ptr<const BrandAssetResolving> brandAssets,
                     std::shared_ptr<const BackgroundRemover> remover)
    : recognizer(std::move(textRecognizer)), ax(std::move(axProvider)), styles(std::move(presets)),
      themes(std::move(themeStore)), isFontAvailable(LiveFontAvailability::seam()),
      brand(std::move(brandAssets)), subjectRemover(std::move(remover)) {}

DocumentSpec Annotator::decodeSpec(std::string_view bytes) { return DocumentSpec::decode(bytes); }

DocumentSpec Annotator::decodeSpec(const JSONValue& value) {
    const auto json = value.toJSON();
    // A plain encoder cannot write a number that is not finite; nlohmann would write null.
    if (holdsNonFinite(json))
        throw VornError::invalidArgument(StringCatalogue::text(strings::annotationSpecNotJSON));
    return DocumentSpec::decode(json.dump());
}

DocumentCanvas Annotator::canvas(const AnnotationInput& input) {
    if (input.baseDocument) return input.baseDocument->canvas;
    DocumentCanvas canvas;
    canvas.width = input.image.width();
    canvas.height = input.image.height();
    if (input.metadata)
        canvas.scale = isUsableScale(input.metadata->scale) ? input.metadata->scale : 1;
    else
        canvas.scale = input.fileScale.value_or(1);
    return canvas;
}

std::optional<ResolvedMarkupTheme> Annotator::resolveTheme(const DocumentSpec& spec,
                                                           const DocumentCanvas& canvas) const {
    if (!spec.theme) return std::nullopt;
    const auto known = themes ? themes->all() : MarkupTheme::builtIns();
    std::optional<MarkupTheme> found;
    if (themes) found = themes->theme(*spec.theme);
    if (!found) {
        const auto wanted = MarkupThemeStore::key(*spec.theme);
        for (const auto& theme : MarkupTheme::builtIns()) {
            if (MarkupThemeStore::key(theme.id) == wanted ||
                MarkupThemeStore::key(theme.name) == wanted) {
                found = theme;
                break;
            }
        }
    }
    if (!found) {
        std::string ids;
        for (const auto& theme : known) ids += (ids.empty() ? "" : ", ") + theme.id;
        std::string presets;
        for (const auto& name : styles.names()) presets += (presets.empty() ? "" : ", ") + name;
        throw VornError::invalidArgument(
            StringCatalogue::text(strings::annotationUnknownTheme,
                                  {{"name", *spec.theme}, {"themes", ids}, {"presets", presets}}));
    }
    const double scale = isUsableScale(canvas.scale) ? canvas.scale : 1;
    return ResolvedMarkupTheme(*found, spec.themeVariant.value_or(MarkupTheme::Variant::bold),
                               known, scale * imageSizeFactor(canvas), isFontAvailable);
}

WatermarkTextStyle Annotator::watermarkText() const {
    if (!themes) return WatermarkTextStyle::system();
    const auto theme = themes->defaultTheme();
    return {theme.fonts.label.family, theme.fonts.label.weight, theme.resolvedColors().text};
}

std::pair<Document, MarkupThemeApplier::Report>
Annotator::makeThemedDocument(const AnnotationInput& input, const DocumentSpec& spec,
                              bool isScreenCapture, const std::optional<ResolvedMarkupTheme>& theme,
                              const std::optional<platform::Image>& analysisImage) const {
    std::optional<BeautifyAnalysis> analysis;
    if (spec.beautify && spec.beautify->needsAnalysis()) {
        double scale = 1;
        if (input.baseDocument)
            scale = input.baseDocument->canvas.scale;
        else if (input.metadata)
            scale = input.metadata->scale;
        else if (input.fileScale)
            scale = *input.fileScale;
        auto look = spec.beautify->look(scale);
        if (spec.crop) {
            look.balance = false;
            look.trimsTransparentEdges = false;
        }
        analysis =
            Beautifier::analyze(analysisImage ? *analysisImage : input.image, look, spec.crop);
    }
    DocumentSpec working = spec;
    working.retheme.reset();
    MarkupThemeApplier::Report report;
    if (!input.baseDocument) {
        std::optional<DocumentSource> source;
        if (isScreenCapture && input.metadata) {
            source = DocumentSource::fromCapture(*input.metadata);
        } else {
            DocumentSource plain;
            plain.kind = DocumentSource::Kind::image;
            plain.capture = input.metadata;
            source = plain;
        }
        auto document = working.makeDocument(canvas(input), source, std::nullopt, analysis, theme);
        applyImageSizeStyle(document, styles);
        if (!document.metadata.createdAt && input.metadata)
            document.metadata.createdAt = input.metadata->capturedAt;
        if (theme) report.themed = newItemIDs(document, {}, spec);
        return {std::move(document), std::move(report)};
    }
    Document copy = *input.baseDocument;
    if (theme && (spec.retheme == MarkupThemeApplier::Scope::matching ||
                  spec.retheme == MarkupThemeApplier::Scope::all))
        report = MarkupThemeApplier::apply(*theme, copy, *spec.retheme, styles);
    std::set<std::string> earlier;
    for (const auto& item : copy.items) earlier.insert(item.id);
    auto document = working.applied(std::move(copy), std::nullopt, analysis, theme);
    if (theme)
        for (auto& id : newItemIDs(document, earlier, spec))
            if (std::find(report.themed.begin(), report.themed.end(), id) == report.themed.end())
                report.themed.push_back(std::move(id));
    return {std::move(document), std::move(report)};
}

Document Annotator::makeDocument(const AnnotationInput& input, const DocumentSpec& spec,
                                 bool isScreenCapture,
                                 const std::optional<ResolvedMarkupTheme>& theme) const {
    return makeThemedDocument(input, spec, isScreenCapture, theme, std::nullopt).first;
}

void Annotator::refuseAnimation(const AnnotationInput& input) {
    if (!input.animatedFrameCount) return;
    const auto name = input.sourcePath
                          ? std::filesystem::path(*input.sourcePath).filename().string()
                          : StringCatalogue::text(strings::annotationThisImage);
    throw VornError(VornError::Code::unsupported,
                    StringCatalogue::text(
                        strings::annotationAnimatedInput,
                        {{"name", name}, {"frames", std::to_string(*input.animatedFrameCount)}}));
}

void Annotator::checkCutouts(const DocumentSpec& spec) {
    if (!spec.canvas.cutouts) return;
    const auto& cutouts = *spec.canvas.cutouts;
    const auto pairs = Cutout::overlappingPairs(cutouts);
    if (pairs.empty()) return;
    const auto [first, second] = pairs.front();
    throw VornError::invalidArgument(StringCatalogue::text(
        strings::annotationCutoutsOverlap, {{"first", std::to_string(first)},
                                            {"firstStrip", stripText(cutouts[first])},
                                            {"second", std::to_string(second)},
                                            {"secondStrip", stripText(cutouts[second])}}));
}

RenderOptions Annotator::renderOptions(const AnnotationInput& input) const {
    RenderOptions options;
    options.scale = 1;
    options.styles = styles;
    options.styleScale = std::nullopt;
    options.assets = input.assets;
    options.appliesCrop = true;
    options.drawsFrame = true;
    options.drawsHiddenItems = false;
    options.minimumPixelateBlockSize = 4;
    options.fillCache = nullptr;
    options.watermarkText = watermarkText();
    return options;
}

} // namespace vorn
