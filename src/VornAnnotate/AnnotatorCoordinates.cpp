#include "VornAnnotate/Annotator.hpp"

#include "VornCore/Text/StringCatalogue.hpp"
#include "VornCore/Text/StringKeys.hpp"
#include "VornCore/VornError.hpp"
#include "VornRender/SubjectMaskCompositor.hpp"

#include <cmath>
#include <functional>
#include <set>

namespace vorn {

namespace {

bool isUsable(double value) { return std::isfinite(value) && value > 0; }

// Every pixel position and rectangle of the spec's items and its crop through one mapping:
// origins through the point function, sizes times the per-axis factors.
DocumentSpec mapped(const DocumentSpec& spec, const std::function<PixelPoint(PixelPoint)>& point,
                    AxisFactors factors) {
    const auto rect = [&](PixelRect value) {
        const auto origin = point({value.x, value.y});
        return PixelRect{origin.x, origin.y, value.width * factors.x, value.height * factors.y};
    };
    DocumentSpec result = spec;
    for (auto& item : result.items) item = item.mappingPixelGeometry(point, rect);
    if (result.crop) result.crop = rect(*result.crop);
    return result;
}

} // namespace

DocumentSpec Annotator::mapCoordinates(const DocumentSpec& spec, const AnnotationInput& input,
                                       const AxisFactors& specPixelFactors) {
    if (spec.units == DocumentSpec::Units::screen) {
        auto metadata = input.metadata;
        if (!metadata && input.baseDocument && input.baseDocument->source)
            metadata = input.baseDocument->source->capture;
        if (!metadata || !isUsable(metadata->scale))
            throw VornError::invalidArgument(
                StringCatalogue::text(strings::annotationScreenUnitsWithoutPosition));
        const auto capture = *metadata;
        return mapped(spec,
                      [capture](PixelPoint point) {
                          return capture.pixelPoint({point.x, point.y});
                      },
                      {capture.scaleX(), capture.scaleY()});
    }
    if (!isUsable(specPixelFactors.x) || !isUsable(specPixelFactors.y))
        throw VornError::invalidArgument(
            StringCatalogue::text(strings::annotationSpecPixelFactorsNotPositive));
    if (specPixelFactors.x == 1 && specPixelFactors.y == 1) return spec;
    const auto factors = specPixelFactors;
    return mapped(
        spec,
        [factors](PixelPoint point) {
            return PixelPoint{point.x * factors.x, point.y * factors.y};
        },
        factors);
}

asio::awaitable<Annotator::SubjectLift> Annotator::liftSubject(DocumentSpec& spec,
                                                               AnnotationInput& input) const {
    std::optional<SubjectRequest> request = spec.subject;
    if (!request && spec.beautify) request = spec.beautify->subjectRequest();
    if (!request || !request->isEnabled) co_return SubjectLift{};

    const Document working = input.baseDocument ? *input.baseDocument : Document(canvas(input));
    std::optional<PixelRect> region = spec.crop ? spec.crop : working.crop;
    if (region) {
        const CutoutMap map(working.canvas.cutouts,
                            PixelSize{working.canvas.width, working.canvas.height});
        if (!map.isIdentity()) region = map.originalRect(*region);
    }
    BackgroundRemover::Outcome outcome;
    try {
        outcome = co_await subjectRemover->remove(input.image, *request, region, std::nullopt);
    } catch (const VornError& error) {
        if (error.code() != VornError::Code::noSubjectFound) throw;
        SubjectLift lift;
        lift.warnings.push_back(
            {.code = "subject_not_found",
             .message = StringCatalogue::text(strings::annotationSubjectNotFound,
                                              {{"message", error.message()}})});
        co_return lift;
    }

    const auto png = outcome.maskPNG();
    std::optional<std::string> name;
    std::optional<std::string> reference;
    if (png) {
        std::set<std::string> taken;
        for (const auto& entry : input.assetData) taken.insert(entry.first);
        name = BackgroundRemover::maskAssetName(taken);
        reference = VornPackage::assetReference(*name);
    }
    Document copy = working;
    if (outcome.method == CanvasSubject::Method::transparent) copy.canvas.background.reset();
    copy.canvas.subject = outcome.subject(reference);
    if (request->trim && !spec.crop)
        if (auto trimmed = BackgroundRemover::trimmedCrop(outcome, copy)) copy.crop = trimmed;

    std::optional<platform::Image> grey;
    if (outcome.mask)
        grey = SubjectMaskCompositor::grayImage(*outcome.mask, outcome.width, outcome.height);
    if (png) {
        input.assetData.try_emplace(*name, *png);
        if (grey)
            input.assets[*reference] = *grey;
        else
            input.assets.erase(*reference);
    }
    spec.canvas.subject = copy.canvas.subject;
    spec.canvas.removesSubject = false;
    if (!spec.crop && copy.crop != working.crop) spec.crop = copy.crop;
    if (outcome.method == CanvasSubject::Method::transparent && !spec.beautify &&
        !spec.canvas.background)
        spec.canvas.removesBackground = true;

    SubjectLift lift;
    if (grey) lift.analysisImage = SubjectMaskCompositor::masked(input.image, *grey, outcome.edge);
    for (const auto& warning : outcome.warnings)
        if (warning.code != "subject_flat_color") lift.warnings.push_back(warning);
    lift.outcome = std::move(outcome);
    co_return lift;
}

CaptureMetadata Annotator::syntheticMetadata(const Document& document, Date capturedAt) {
    const auto& canvas = document.canvas;
    const double scale = isUsable(canvas.scale) ? canvas.scale : 1;
    const auto width = static_cast<double>(canvas.width);
    const auto height = static_cast<double>(canvas.height);
    return CaptureMetadata(CaptureTarget::region(ScreenRect{0, 0, width / scale, height / scale}),
                           ScreenPoint{0, 0}, scale, PixelSize{canvas.width, canvas.height},
                           capturedAt);
}

CaptureMetadata Annotator::deliveredMetadata(const CaptureMetadata& base,
                                             const RenderLayout& layout, double factorX,
                                             double factorY, PixelSize pixelSize,
                                             const std::optional<CutoutMap>& cutouts) {
    const double fx = isUsable(factorX) ? factorX : 1;
    const double fy = isUsable(factorY) ? factorY : 1;
    double sx = base.axisScales ? base.axisScales->x : base.scale;
    double sy = base.axisScales ? base.axisScales->y : base.scale;
    if (!isUsable(sx)) sx = 1;
    if (!isUsable(sy)) sy = 1;
    const auto map = cutouts ? *cutouts : CutoutMap::identity(pixelSize);
    const auto origin = map.originalPoint({layout.crop.x, layout.crop.y}, CutoutMap::Side::after);
    const double scaleC = layout.scale;

    CaptureMetadata result = base;
    result.screenOrigin = {base.screenOrigin.x + (origin.x - layout.imageOrigin.x) / sx,
                           base.screenOrigin.y + (origin.y - layout.imageOrigin.y) / sy};
    result.pixelSize = pixelSize;
    result.axisScales.reset();
    result.segments.reset();
    result.scale = isUsable(base.scale) ? fx * (base.scale * scaleC) : fx * scaleC;
    result.setScales(fx * sx * scaleC, fy * sy * scaleC);

    if (map.isIdentity()) return result;
    const auto bands = [&](const std::vector<CutoutMap::Span>& spans, double cropStart,
                           double cropLength, double imageOrigin, double factor,
                           double screenOrigin, double axisScale, double deliveredLength,
                           double uncutOrigin) {
        std::vector<std::pair<double, double>> pairs{{0, uncutOrigin - imageOrigin}};
        for (const auto& span : spans) {
            if (!(cropStart < span.seam && span.seam < cropStart + cropLength)) continue;
            const double delivered = factor * scaleC * (imageOrigin + (span.seam - cropStart));
            if (delivered > pairs.back().first && delivered < deliveredLength)
                pairs.emplace_back(delivered, span.upper);
        }
        std::vector<ScreenSegments::Band> axisBands;
        for (std::size_t index = 0; index < pairs.size(); ++index) {
            const double end = index + 1 < pairs.size() ? pairs[index + 1].first : deliveredLength;
            axisBands.push_back({pairs[index].first, end, factor * scaleC * pairs[index].second,
                                 screenOrigin + pairs[index].second / axisScale});
        }
        return axisBands;
    };
    ScreenSegments segments;
    segments.rows = bands(map.rows(), layout.crop.y, layout.crop.height, layout.imageOrigin.y, fy,
                          base.screenOrigin.y, sy, static_cast<double>(pixelSize.height), origin.y);
    segments.columns =
        bands(map.columns(), layout.crop.x, layout.crop.width, layout.imageOrigin.x, fx,
              base.screenOrigin.x, sx, static_cast<double>(pixelSize.width), origin.x);
    if (segments.rows.size() > 1 || segments.columns.size() > 1) result.segments = segments;
    return result;
}

} // namespace vorn
