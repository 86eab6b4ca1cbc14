#include "VornRender/DocumentLayout.hpp"

#include "VornCore/Text/DecimalText.hpp"
#include "VornCore/VornError.hpp"
#include "VornDocument/Canvas/CanvasFrameGeometry.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace vorn {

namespace {

double finiteOr(double value, double fallback) {
    return std::isfinite(value) && value > 0 ? value : fallback;
}

bool isFinite(const PixelRect& rect) {
    return std::isfinite(rect.x) && std::isfinite(rect.y) && std::isfinite(rect.width) &&
           std::isfinite(rect.height);
}

std::string sizeText(std::int64_t width, std::int64_t height) {
    return fmt::format("{}x{}", width, height);
}

} // namespace

std::string DocumentLayout::describe(const PixelRect& rect) {
    return fmt::format("({}, {}, {}, {})", shortestDecimal(rect.x), shortestDecimal(rect.y),
                       shortestDecimal(rect.width), shortestDecimal(rect.height));
}

Document DocumentLayout::contentDocument(const Document& document) {
    if (document.canvas.cutouts.empty()) return document;
    Document content = document;
    if (!document.canvas.cutoutMap().isIdentity())
        content.canvas.setPixelSize(document.canvas.contentSize());
    content.canvas.cutouts.clear();
    return content;
}

PixelRect DocumentLayout::wholePixelCrop(const PixelRect& r, std::int64_t canvasWidth,
                                         std::int64_t canvasHeight) {
    const auto rounded = [](double value) { return static_cast<std::int64_t>(std::round(value)); };
    const std::int64_t left = std::min(rounded(r.minX()), canvasWidth - 1);
    const std::int64_t top = std::min(rounded(r.minY()), canvasHeight - 1);
    const std::int64_t right = std::max(rounded(r.maxX()), left + 1);
    const std::int64_t bottom = std::max(rounded(r.maxY()), top + 1);
    return {static_cast<double>(left), static_cast<double>(top),
            static_cast<double>(std::min(right, canvasWidth) - left),
            static_cast<double>(std::min(bottom, canvasHeight) - top)};
}

std::pair<RenderLayout, std::vector<RenderWarning>>
DocumentLayout::makeLayout(const Document& document, std::optional<PixelSize> originalSize,
                           const RenderOptions& options) {
    const DocumentCanvas& canvas = document.canvas;
    const std::int64_t width = canvas.width, height = canvas.height;
    if (originalSize && (originalSize->width != width || originalSize->height != height))
        throw VornError::invalidArgument(fmt::format(
            "original image is {} but the canvas is {}",
            sizeText(originalSize->width, originalSize->height), sizeText(width, height)));
    if (!std::isfinite(options.scale) || !(options.scale > 0))
        throw VornError::invalidArgument("render scale must be positive");

    std::vector<RenderWarning> warnings;
    RenderLayout layout;
    layout.crop = {0, 0, static_cast<double>(width), static_cast<double>(height)};
    if (options.appliesCrop && document.crop) {
        const PixelRect& requested = *document.crop;
        const auto clamped = isFinite(requested) ? requested.clamped(canvas.pixelSize())
                                                 : std::optional<PixelRect>();
        if (!clamped)
            throw VornError::invalidArgument(fmt::format("crop {} does not overlap the {} image",
                                                         describe(requested),
                                                         sizeText(width, height)));
        layout.crop = wholePixelCrop(*clamped, width, height);
        // Compared by edges: recomputing a size from clamped edges adds rounding noise that
        // is no clamping.
        const bool wasClamped = requested.width < 0 || requested.height < 0 ||
                                requested.minX() < 0 || requested.minY() < 0 ||
                                requested.maxX() > static_cast<double>(width) ||
                                requested.maxY() > static_cast<double>(height);
        if (wasClamped)
            warnings.push_back({std::string(RenderWarning::Code::cropClamped), std::nullopt,
                                fmt::format("crop {} extends past the image; clamped to {}",
                                            describe(requested), describe(layout.crop))});
    }

    double outputFactor = 1;
    if (!options.drawsFrame) {
        layout.frameWidth = layout.crop.width;
        layout.frameHeight = layout.crop.height;
    } else {
        layout.padding = std::isfinite(canvas.padding) && canvas.padding > 0 ? canvas.padding : 0;
        if (!canvas.size) {
            layout.frameWidth = layout.crop.width + 2 * layout.padding;
            layout.frameHeight = layout.crop.height + 2 * layout.padding;
            layout.imageOrigin = {layout.padding, layout.padding};
        } else {
            const auto frame = CanvasFrameGeometry::layout(layout.crop.width, layout.crop.height,
                                                           layout.padding, canvas.size);
            layout.frameWidth = frame.width;
            layout.frameHeight = frame.height;
            layout.imageOrigin = {frame.imageX, frame.imageY};
            outputFactor = frame.outputScale;
        }
    }
    layout.scale = options.scale * finiteOr(outputFactor, 1);

    const double outputWidth = std::round(layout.frameWidth * layout.scale);
    const double outputHeight = std::round(layout.frameHeight * layout.scale);
    // Compared as doubles first: a scale large enough to overflow an integer is refused too.
    const bool tooLarge = !std::isfinite(outputWidth) || !std::isfinite(outputHeight) ||
                          outputWidth > maxOutputDimension || outputHeight > maxOutputDimension ||
                          outputWidth * outputHeight > static_cast<double>(maxOutputPixels);
    if (tooLarge)
        throw VornError::invalidArgument(
            std::isfinite(outputWidth) && std::isfinite(outputHeight)
                ? fmt::format("output of {:.0f}x{:.0f} pixels is too large", outputWidth,
                              outputHeight)
                : std::string("output size is not a finite number of pixels and is too large"));
    layout.outputSize = {std::max<std::int64_t>(1, static_cast<std::int64_t>(outputWidth)),
                         std::max<std::int64_t>(1, static_cast<std::int64_t>(outputHeight))};
    layout.pixelsPerPoint = layout.scale * finiteOr(canvas.scale, 1);
    return {layout, warnings};
}

RenderLayout DocumentLayout::outputLayout(const Document& document, const RenderOptions& options) {
    return makeLayout(contentDocument(document), std::nullopt, options).first;
}

PixelRect DocumentLayout::itemFitRect(const Document& document) {
    const Document content = contentDocument(document);
    const DocumentCanvas& canvas = content.canvas;
    if (document.crop && isFinite(*document.crop))
        if (const auto clamped = document.crop->clamped(canvas.pixelSize()))
            return wholePixelCrop(*clamped, canvas.width, canvas.height);
    return {0, 0, static_cast<double>(canvas.width), static_cast<double>(canvas.height)};
}

} // namespace vorn
