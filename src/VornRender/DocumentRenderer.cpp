#include "VornRender/DocumentRenderer.hpp"

#include "Platform/Graphics/GraphicsContext.hpp"
#include "Platform/Graphics/PDFDocument.hpp"
#include "VornCore/Identity/ProductIdentity.hpp"
#include "VornCore/Identity/VornLog.hpp"
#include "VornCore/Image/ImageCodec.hpp"
#include "VornCore/Image/ImageDownscaler.hpp"
#include "VornCore/VornError.hpp"
#include "VornDocument/Canvas/CutoutResolver.hpp"
#include "VornRender/CutoutCompositor.hpp"
#include "VornRender/DocumentLayout.hpp"
#include "VornRender/RenderLayerErrors.hpp"
#include "VornRender/RenderSession.hpp"
#include "VornRender/ShadowCompositing.hpp"
#include "VornRender/SubjectMaskCompositor.hpp"
#include "VornRender/WorkingColorSpace.hpp"

#include <fmt/format.h>
#include <spdlog/logger.h>

#include <cmath>
#include <cstring>
#include <new>

namespace vorn {

namespace {

const std::shared_ptr<spdlog::logger>& log() {
    static const auto logger = VornLog::logger("VornRender");
    return logger;
}

// What every render and the watermark planning share: the picture and document after the
// lifted subject and the cut-outs, and the resolver that lands anchors in the cut image.
struct Prepared {
    Document document;
    platform::Image image;
    const AnchorResolving* resolver = nullptr;
    std::shared_ptr<const AnchorResolving> cutResolver; // owns the wrapper when there is one
    std::vector<RenderWarning> warnings;
};

Prepared prepare(const Document& document, const platform::Image& original,
                 const AnchorResolving* resolver, const RenderOptions& options) {
    // The lifted subject comes first: the cut-outs then cut the masked picture.
    auto [lifted, liftWarnings] = SubjectMaskCompositor::applying(document, original, options);
    Prepared out{document, lifted, resolver, nullptr, std::move(liftWarnings)};
    const DocumentCanvas& canvas = document.canvas;
    if (canvas.cutouts.empty()) return out;
    if (original.width() != canvas.width || original.height() != canvas.height) {
        throw VornError::invalidArgument(
            fmt::format("original image is {}x{} but the canvas is {}x{}", original.width(),
                        original.height(), canvas.width, canvas.height));
    }
    const CutoutMap map = canvas.cutoutMap();
    out.document = DocumentLayout::contentDocument(document);
    if (map.isIdentity()) return out;
    out.image = CutoutCompositor::contentImage(canvas, lifted, options.styleScale);
    if (resolver) {
        const std::shared_ptr<const AnchorResolving> base(resolver, [](const AnchorResolving*) {});
        out.cutResolver = std::make_shared<CutoutResolver>(base, map);
        out.resolver = out.cutResolver.get();
    }
    return out;
}

} // namespace

RenderResult DocumentRenderer::render(const Document& document, const platform::Image& original,
                                      const AnchorResolving* resolver,
                                      const RenderOptions& options) {
    return RenderLayerErrors::translating([&] {
        return ShadowCompositing::hold(
            [&] { return renderDrawing(document, original, resolver, options); });
    });
}

RenderResult DocumentRenderer::renderDrawing(const Document& document,
                                             const platform::Image& original,
                                             const AnchorResolving* resolver,
                                             const RenderOptions& options) {
    Prepared prepared = prepare(document, original, resolver, options);
    auto [layout, layoutWarnings] = DocumentLayout::makeLayout(
        prepared.document, PixelSize{prepared.image.width(), prepared.image.height()}, options);
    prepared.warnings.insert(prepared.warnings.end(), layoutWarnings.begin(), layoutWarnings.end());

    const platform::ColorSpaceName space = WorkingColorSpace::forImage(prepared.image);
    const std::int64_t width = layout.outputSize.width, height = layout.outputSize.height;
    const std::string allocationFailure =
        fmt::format("could not allocate a {}x{} bitmap", width, height);
    // The layout has refused anything past the limits, so this never asks for more than 1 GiB.
    if (width <= 0 || height <= 0 || width > maxOutputDimension || height > maxOutputDimension ||
        width * height > maxOutputPixels)
        throw VornError::internalError(allocationFailure);
    std::optional<platform::GraphicsContext> bitmap;
    RenderLayerErrors::orThrow(VornError::internalError(allocationFailure), [&] {
        bitmap.emplace(int(width), int(height), platform::BitmapFormat::argb32Premultiplied, space);
    });
    bitmap->setInterpolationQuality(platform::InterpolationQuality::high);
    bitmap->scaleBy(layout.scale, layout.scale);

    std::optional<FillSource> fillSourceBase;
    if (options.fillCache) {
        // Fills are cached by the captured image before cut-outs, which renders share.
        const double seamScale = options.styleScale.value_or(document.canvas.scale);
        fillSourceBase = FillSource(original, document.canvas.cutouts, seamScale);
    }
    RenderSession session(*bitmap, prepared.document, prepared.image, prepared.resolver, options,
                          layout, space, layout.scale, layout.scale, std::move(prepared.warnings),
                          std::move(fillSourceBase));
    std::vector<ResolvedItem> items = session.draw();

    platform::Image image;
    try {
        image = std::move(*bitmap).makeImage();
    } catch (const std::exception&) {
        throw VornError::internalError("could not finish the render");
    }
    log()->debug("rendered {} items to {}x{}, {} warnings", prepared.document.items.size(), width,
                 height, session.warnings().size());
    return {std::move(image), layout, std::move(items), session.takeWarnings()};
}

PDFRenderResult DocumentRenderer::renderPDF(const Document& document,
                                            const platform::Image& original,
                                            const AnchorResolving* resolver,
                                            const RenderOptions& options) {
    return RenderLayerErrors::translating([&] {
        return ShadowCompositing::hold([&] {
            Prepared prepared = prepare(document, original, resolver, options);
            auto [layout, layoutWarnings] = DocumentLayout::makeLayout(
                prepared.document, PixelSize{prepared.image.width(), prepared.image.height()},
                options);
            prepared.warnings.insert(prepared.warnings.end(), layoutWarnings.begin(),
                                     layoutWarnings.end());

            // Page points per frame unit: the render scale over the canvas's pixels per point.
            const double k = layout.scale / (layout.pixelsPerPoint / layout.scale);
            const double pageWidth = layout.frameWidth * k, pageHeight = layout.frameHeight * k;
            RenderLayout pageLayout = layout;
            pageLayout.scale = k;
            pageLayout.outputSize = {std::llround(pageWidth), std::llround(pageHeight)};
            pageLayout.pixelsPerPoint = 1;

            std::optional<platform::PDFDocument> pdf;
            try {
                pdf.emplace(platform::PDFDocument::Info{ProductIdentity::name(), {}});
            } catch (const std::exception&) {
                throw VornError::internalError("could not create a PDF context");
            }
            platform::GraphicsContext* page = nullptr;
            try {
                page = &pdf->beginPage({pageWidth, pageHeight});
            } catch (const std::exception&) {
                throw VornError::internalError("could not create a PDF context");
            }
            page->scaleBy(k, k);
            RenderSession session(*page, prepared.document, prepared.image, prepared.resolver,
                                  options, pageLayout, WorkingColorSpace::forImage(prepared.image),
                                  k, 1, std::move(prepared.warnings));
            std::vector<ResolvedItem> items = session.draw();
            pdf->endPage();
            std::vector<std::uint8_t> data;
            try {
                data = pdf->finish();
            } catch (const std::exception&) {
                throw VornError::internalError("could not finish the PDF");
            }
            return PDFRenderResult{std::move(data), pageLayout, std::move(items),
                                   session.takeWarnings()};
        });
    });
}

RenderResult DocumentRenderer::thumbnail(const Document& document, const platform::Image& original,
                                         const AnchorResolving* resolver,
                                         const RenderOptions& options, std::int64_t maxDimension) {
    return RenderLayerErrors::translating([&] {
        if (maxDimension < 1) throw VornError::invalidArgument("maxDimension must be positive");
        const RenderLayout full =
            DocumentLayout::makeLayout(DocumentLayout::contentDocument(document), std::nullopt,
                                       options)
                .first;
        RenderOptions adjusted = options;
        const std::int64_t larger = std::max(full.outputSize.width, full.outputSize.height);
        if (larger > maxDimension)
            adjusted.scale = options.scale * double(maxDimension) / double(larger);
        RenderResult result = ShadowCompositing::hold(
            [&] { return renderDrawing(document, original, resolver, adjusted); });
        if (std::max(result.image.width(), result.image.height()) > maxDimension)
            result.image = ImageDownscaler::downscale(result.image, maxDimension, 1).image;
        return result;
    });
}

std::vector<std::uint8_t> DocumentRenderer::encode(const RenderResult& result, ImageFormat format,
                                                   double quality, const RGBAColor& matte) {
    return RenderLayerErrors::translating([&] {
        platform::Image image = result.image;
        if (format == ImageFormat::jpeg && image.format() != platform::PixelFormat::rgb24)
            image = flatten(image, matte);
        return ImageCodec::encode(image,
                                  ImageEncodeOptions{format, quality, result.layout.pixelsPerPoint,
                                                     ImageMetadataPolicy::strip});
    });
}

platform::Image DocumentRenderer::flatten(const platform::Image& image, const RGBAColor& matte) {
    return RenderLayerErrors::translating(
        [&] { return ShadowCompositing::hold([&] { return flattenDrawing(image, matte); }); });
}

platform::Image DocumentRenderer::flattenDrawing(const platform::Image& image,
                                                 const RGBAColor& matte) {
    const platform::ColorSpaceName space = WorkingColorSpace::forImage(image);
    std::optional<platform::GraphicsContext> bitmap;
    try {
        bitmap.emplace(std::max(1, image.width()), std::max(1, image.height()),
                       platform::BitmapFormat::argb32Premultiplied, space);
    } catch (const std::exception&) {
        throw VornError::internalError("could not allocate a matte bitmap");
    }
    try {
        bitmap->setFillColor(
            platform::Color::sRGB(matte.red / 255.0, matte.green / 255.0, matte.blue / 255.0, 1));
        bitmap->fillRect({0, 0, double(bitmap->width()), double(bitmap->height())});
        bitmap->drawImage(image, {0, 0, double(image.width()), double(image.height())});
        const platform::Image drawn = std::move(*bitmap).makeImage();
        // Same bytes, read as opaque: the result carries no alpha channel.
        platform::Image opaque = platform::Image::forOverwrite(
            drawn.width(), drawn.height(), platform::PixelFormat::rgb24,
            image.colorSpace().isRGB() ? image.colorSpace() : platform::ColorSpace::sRGB());
        for (int y = 0; y < drawn.height(); ++y)
            std::memcpy(opaque.mutableRow(y), drawn.row(y), std::size_t(drawn.width()) * 4);
        return opaque;
    } catch (const std::exception&) {
        throw VornError::internalError("could not flatten the image");
    }
}

RenderLayout DocumentRenderer::outputLayout(const Document& document,
                                            const RenderOptions& options) {
    return DocumentLayout::outputLayout(document, options);
}

PixelRect DocumentRenderer::itemFitRect(const Document& document) {
    return DocumentLayout::itemFitRect(document);
}

std::pair<std::optional<WatermarkPlan>, std::vector<RenderWarning>>
DocumentRenderer::watermarkPlan(const Document& document, const platform::Image& original,
                                const AnchorResolving* resolver, const RenderOptions& options,
                                double rasterScale) {
    if (!document.canvas.watermark) return {};
    try {
        RenderOptions copied = options;
        copied.appliesCrop = true;
        copied.drawsFrame = true;
        copied.watermarkPlan.reset();
        Prepared prepared = prepare(document, original, resolver, copied);
        const RenderLayout layout =
            DocumentLayout::makeLayout(prepared.document,
                                       PixelSize{prepared.image.width(), prepared.image.height()},
                                       copied)
                .first;
        platform::GraphicsContext context(1, 1);
        context.setInterpolationQuality(platform::InterpolationQuality::high);
        const double raster = std::isfinite(rasterScale) && rasterScale > 0 ? rasterScale : 1;
        RenderSession session(context, prepared.document, prepared.image, prepared.resolver, copied,
                              layout, platform::ColorSpaceName::sRGB, raster, raster, {});
        auto plan = session.watermarkPlan();
        return {std::move(plan), session.warnings()};
    } catch (const std::exception&) {
        return {};
    }
}

std::optional<EdgeOverlay> DocumentRenderer::edgeOverlay(const Document& document,
                                                         std::int64_t maxDimension) {
    const DocumentCanvas& canvas = document.canvas;
    if (canvas.hasLiftedSubject() || (!canvas.border && !canvas.edgeEffect)) return std::nullopt;
    const PixelRect content = document.crop ? *document.crop : canvas.contentBounds();
    const double cw = content.width, ch = content.height;
    if (!(cw > 0) || !(ch > 0) || !std::isfinite(cw) || !std::isfinite(ch)) return std::nullopt;

    const double k =
        std::min(double(std::max<std::int64_t>(maxDimension, 1)) / std::max(cw, ch), 1.0);
    const double pw = std::max(1.0, std::round(cw * k)), ph = std::max(1.0, std::round(ch * k));
    const double radius = std::max(0.0, std::min(std::min(cw, ch) / 2, canvas.cornerRadius));
    const platform::Rect bounds{0, 0, cw, ch};

    const std::optional<EdgeEffect>& effect = canvas.edgeEffect;
    const platform::Path outline = EdgeGeometry::outline(bounds, effect, radius);

    try {
        return ShadowCompositing::hold([&]() -> std::optional<EdgeOverlay> {
            EdgeOverlay overlay;
            if (effect) {
                try {
                    platform::GraphicsContext mask{int(pw), int(ph), platform::BitmapFormat::grey8,
                                                   platform::ColorSpaceName::deviceGrey};
                    mask.scaleBy(pw / cw, ph / ch);
                    if (auto fade = EdgeGeometry::fadeMask({cw, ch}, effect, k))
                        mask.clipToMask(*fade, bounds);
                    mask.setFillColor(platform::Color::grey(1));
                    mask.fillPath(outline, platform::FillRule::winding);
                    overlay.mask = mask.makeImage();
                } catch (const std::exception&) {
                    // The overlay goes without a mask.
                }
            }
            if (canvas.border && std::isfinite(canvas.border->width) && canvas.border->width > 0) {
                try {
                    const CanvasBorder& border = *canvas.border;
                    platform::GraphicsContext picture{int(pw), int(ph)};
                    picture.scaleBy(pw / cw, ph / ch);
                    if (border.color.alpha != 0) {
                        picture.saveState();
                        picture.clipToPath(outline);
                        picture.setStrokeColor(
                            platform::Color::sRGB8(border.color.red, border.color.green,
                                                   border.color.blue, border.color.alpha));
                        // Half the line falls outside the clip, so the visible border is its width.
                        picture.setLineWidth(2 * border.width);
                        picture.setLineJoin(platform::LineJoin::miter);
                        picture.strokePath(outline);
                        picture.restoreState();
                    }
                    overlay.border = picture.makeImage();
                } catch (const std::exception&) {
                    // The overlay goes without a border.
                }
            }
            if (!overlay.mask && !overlay.border) return std::nullopt;
            return overlay;
        });
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

} // namespace vorn
