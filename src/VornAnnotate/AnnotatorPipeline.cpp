#include "VornAnnotate/Annotator.hpp"

#include "Platform/Concurrency/CancellationError.hpp"
#include "Platform/Concurrency/WorkPool.hpp"
#include "VornAnnotate/AnchorReport.hpp"
#include "VornAnnotate/AnchoredFields.hpp"
#include "VornCore/Identity/VornLog.hpp"
#include "VornCore/Image/ImageCodec.hpp"
#include "VornCore/Image/ImageDownscaler.hpp"
#include "VornCore/Text/StringCatalogue.hpp"
#include "VornCore/Text/StringKeys.hpp"
#include "VornCore/VornError.hpp"
#include "VornDocument/Document/ValidationProblem.hpp"
#include "VornRender/DocumentRenderer.hpp"
#include "VornVision/Anchors/AnchorResolver.hpp"
#include "VornVision/Text/TallImageTiling.hpp"

#include <asio/post.hpp>
#include <asio/use_awaitable.hpp>
#include <nlohmann/json.hpp>
#include <spdlog/logger.h>

#include <chrono>
#include <set>

namespace vorn {

namespace {

const std::shared_ptr<spdlog::logger>& log() {
    static const auto instance = VornLog::logger("VornAnnotate");
    return instance;
}

// Recognition failures that are neither our errors nor a cancellation say nothing useful to
// the caller; they all read as one internal error.
asio::awaitable<std::vector<RecognizedText>>
recognizeText(platform::Image image, std::shared_ptr<const TextRecognizing> recognizer,
              TextRecognitionOptions options) {
    try {
        co_return co_await TallImageTiling::recognize(std::move(image), std::move(recognizer),
                                                      std::move(options));
    } catch (const VornError&) {
        throw;
    } catch (const platform::CancellationError&) {
        throw;
    } catch (const std::exception&) {
        throw VornError::internalError(
            StringCatalogue::text(strings::annotationTextRecognitionFailed));
    }
}

void validate(const Document& document, const StyleLibrary& styles, const AnnotationInput& input) {
    std::set<std::string> assetNames;
    for (const auto& entry : input.assetData) assetNames.insert(entry.first);
    std::vector<std::string> entries;
    std::size_t errors = 0;
    for (const auto& problem : document.validate(styles, assetNames)) {
        if (problem.severity != ValidationProblem::Severity::error) continue;
        if (++errors <= 5) entries.push_back(problem.path + ": " + problem.message);
    }
    if (errors == 0) return;
    std::string list;
    for (const auto& entry : entries) list += (list.empty() ? "" : "; ") + entry;
    throw VornError::invalidArgument(StringCatalogue::text(
        strings::annotationProblems, {{"count", std::to_string(errors)}, {"list", list}}));
}

void refuseUnappliedRedactions(const RenderResult& render,
                               const std::vector<UnresolvedAnchor>& unresolved) {
    const auto unplaced = render.unappliedRedactions();
    if (unplaced.empty()) return;
    const std::set<std::string> ids(unplaced.begin(), unplaced.end());
    std::string list;
    for (const auto& anchor : unresolved)
        if (ids.contains(anchor.itemID))
            list += (list.empty() ? "" : "; ") + anchor.itemID + "." + anchor.field + ": " +
                    anchor.searched;
    if (list.empty())
        for (const auto& id : unplaced) list += (list.empty() ? "" : ", ") + id;
    throw VornError(
        VornError::Code::anchorNotResolved,
        StringCatalogue::text(strings::annotationRedactionsUnplaced,
                              {{"count", std::to_string(unplaced.size())}, {"list", list}}));
}

} // namespace

asio::awaitable<AnnotationOutput> Annotator::annotate(AnnotationInput given, DocumentSpec spec,
                                                      AnnotationOptions options) const {
    co_await asio::post(platform::WorkPool::shared().executor(), asio::use_awaitable);

    // Preparation.
    AnnotationInput input = std::move(given);
    refuseAnimation(input);
    checkCutouts(spec);
    if (spec.beautify && spec.beautify->lookName && !spec.beautify->base)
        throw VornError::invalidArgument(StringCatalogue::text(
            strings::annotationSavedLookUnavailable, {{"name", *spec.beautify->lookName}}));
    spec = mapCoordinates(spec, input, options.specPixelFactors);
    // Watermark choices reach the document as the spec gives them: without a brand store a
    // brand watermark leaves the canvas's watermark as it is.
    auto lift = co_await liftSubject(spec, input);

    // Option checks.
    if (options.maxDimension && *options.maxDimension < 16)
        throw VornError::invalidArgument(StringCatalogue::text(strings::annotationMaxDimension));
    if (!(options.quality >= 0 && options.quality <= 1))
        throw VornError::invalidArgument(StringCatalogue::text(strings::annotationQuality));
    if (!isEncodable(options.format))
        throw VornError::invalidArgument(
            StringCatalogue::text(strings::annotationFormatNotWritable,
                                  {{"format", std::string(rawValue(options.format))}}));

    // Document.
    const auto theme = resolveTheme(spec, canvas(input));
    auto [document, themeReport] =
        makeThemedDocument(input, spec, options.isScreenCapture, theme, lift.analysisImage);
    validate(document, styles, input);

    // Text recognition.
    auto lines = input.lines;
    if (!lines &&
        (AnchoredFields::usesOCRAnchors(document) || AnchoredFields::usesTextOnlyItems(document) ||
         AnchoredFields::needsOCR(spec.screenEdits))) {
        auto recognition = options.recognition;
        if (AnchoredFields::usesRegexOCRAnchors(document) ||
            AnchoredFields::usesRegexOCRAnchors(spec.screenEdits))
            recognition.usesLanguageCorrection = false;
        lines = co_await recognizeText(input.image, recognizer, recognition);
    }

    // Anchors and screen edits.
    std::optional<CaptureMetadata> capture = input.metadata;
    if (!capture && document.source) capture = document.source->capture;
    const auto resolver = AnchorResolver::recognized(
        lines, capture, ax,
        {.caseSensitive = false, .fuzzy = AnchorResolver::FuzzyMatching::fallback});
    if (!spec.screenEdits.empty())
        throw VornError::unsupported(
            StringCatalogue::text(strings::annotationScreenEditsUnavailable));

    // Render.
    const auto renderOptions = this->renderOptions(input);
    auto render = DocumentRenderer::render(document, input.image, &resolver, renderOptions);
    std::set<std::string> skipped;
    for (const auto& item : render.resolvedItems)
        if (item.status == ResolvedItem::Status::skipped) skipped.insert(item.id);
    std::vector<UnresolvedAnchor> unresolved;
    for (const auto& item : document.items)
        if (skipped.contains(item.id))
            for (auto& anchor : AnchorReport::unresolved(item, resolver))
                unresolved.push_back(std::move(anchor));
    if (!options.allowUnappliedRedactions) refuseUnappliedRedactions(render, unresolved);

    // Delivery: downscale, encode, describe the pixels.
    platform::Image delivered = render.image;
    RenderResult deliveredRender = render;
    AxisFactors factors = AxisFactors::identity;
    if (options.maxDimension) {
        try {
            auto result = ImageDownscaler::downscale(render.image, *options.maxDimension,
                                                     render.layout.pixelsPerPoint);
            delivered = result.image;
            deliveredRender.image = result.image;
            deliveredRender.layout.pixelsPerPoint = result.scale;
            factors = {result.factorX, result.factorY};
        } catch (const std::exception&) {
            throw VornError::internalError(StringCatalogue::text(strings::annotationResizeFailed));
        }
    }
    auto encoded = DocumentRenderer::encode(deliveredRender, options.format, options.quality,
                                            RGBAColors::white);
    CaptureMetadata base = capture
                               ? *capture
                               : syntheticMetadata(document, document.metadata.createdAt.value_or(
                                                                 std::chrono::system_clock::now()));
    if (!capture && input.sourcePath) base.source = ImageFileSource{*input.sourcePath};
    const CutoutMap cutouts(document.canvas.cutouts,
                            PixelSize{document.canvas.width, document.canvas.height});
    const PixelSize deliveredSize{delivered.width(), delivered.height()};
    auto metadata =
        deliveredMetadata(base, render.layout, factors.x, factors.y, deliveredSize, cutouts);

    // The package: original, a second render for the thumbnail, the OCR file, the assets.
    VornPackage::OriginalImage original;
    if (input.originalData) {
        original = *input.originalData;
    } else {
        try {
            original.data = ImageCodec::encode(input.image, ImageEncodeOptions::png(1));
        } catch (const std::exception&) {
            throw VornError::imageEncodeFailed(
                StringCatalogue::text(strings::annotationOriginalEncodeFailed));
        }
        original.format = VornPackage::OriginalImage::Format::png;
    }
    const auto thumbnail =
        DocumentRenderer::thumbnail(document, input.image, &resolver, renderOptions, 512);
    std::optional<VornPackage::Bytes> ocrJSON;
    if (lines) {
        try {
            auto array = nlohmann::ordered_json::array();
            for (const auto& line : *lines) array.push_back(line.toJSON());
            const auto text = array.dump();
            ocrJSON = VornPackage::Bytes(text.begin(), text.end());
        } catch (const std::exception&) {
            throw VornError::internalError(
                StringCatalogue::text(strings::annotationOCREncodeFailed));
        }
    }
    auto thumbnailPNG =
        DocumentRenderer::encode(thumbnail, ImageFormat::png, 0.9, RGBAColors::white);

    AnnotationOutput output{
        .document = document,
        .package = VornPackage{document, std::move(original), std::move(thumbnailPNG),
                               std::move(ocrJSON), input.assetData},
        .image = delivered,
        .encoded = std::move(encoded),
        .format = options.format,
        .metadata = std::move(metadata),
        .render = render,
        .deliveryFactorX = factors.x,
        .deliveryFactorY = factors.y,
        .unresolved = std::move(unresolved),
        .lines = lines,
        .subject = lift.outcome,
    };
    for (const auto& note : input.documentWarnings)
        output.warnings.push_back({.code = "document_edited", .message = note});
    for (auto& warning : lift.warnings) output.warnings.push_back(std::move(warning));
    for (const auto& warning : render.warnings)
        output.warnings.push_back(
            {.code = warning.code, .itemID = warning.itemID, .message = warning.message});

    if (theme) {
        output.theme = AppliedMarkupTheme{theme->theme.id, theme->theme.name, themeReport.themed,
                                          themeReport.keptCustom, theme->missingFonts};
        if (!theme->missingFonts.empty()) {
            std::string missing;
            for (const auto& name : theme->missingFonts)
                missing += (missing.empty() ? "" : ", ") + name;
            const auto fonts = theme->labelFont == theme->bodyFont
                                   ? theme->labelFont
                                   : theme->labelFont + " and " + theme->bodyFont;
            output.warnings.push_back(
                {.code = "font_fallback",
                 .message = StringCatalogue::text(strings::annotationThemeFontFallback,
                                                  {{"missing", missing}, {"fonts", fonts}})});
        }
    }

    const std::optional<CaptureMetadata> screen =
        options.isScreenCapture ? capture : std::optional<CaptureMetadata>{};
    for (const auto& item : render.resolvedItems) {
        AnnotatedItem report{.id = item.id,
                             .kind = std::string(item.kind.rawValue()),
                             .status = std::string(rawValue(item.status)),
                             .number = item.number};
        if (item.bounds) report.bounds = output.deliveredRect(*item.bounds);
        if (!item.points.empty()) {
            std::map<std::string, PixelPoint> points;
            for (const auto& [name, point] : item.points)
                points[name] = output.deliveredPoint(point);
            report.points = std::move(points);
        }
        if (!item.rects.empty()) {
            std::map<std::string, PixelRect> rects;
            for (const auto& [name, rect] : item.rects) rects[name] = output.deliveredRect(rect);
            report.rects = std::move(rects);
        }
        if (item.bounds && screen) {
            const auto uncut =
                cutouts.isIdentity() ? *item.bounds : cutouts.originalRect(*item.bounds);
            report.screenBounds = screen->screenRect(uncut);
        }
        output.items.push_back(std::move(report));
    }
    log()->debug("annotated {} items, {} unresolved anchors", document.items.size(),
                 output.unresolved.size());
    co_return output;
}

} // namespace vorn
