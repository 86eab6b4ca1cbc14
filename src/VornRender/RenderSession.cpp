#include "VornRender/RenderSession.hpp"

#include "VornRender/RenderConversions.hpp"
#include "VornRender/RenderLayerErrors.hpp"
#include "VornRender/ShadowCompositing.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

namespace vorn {

using namespace render;

namespace {

double styleScaleOf(const Document& document, const RenderOptions& options) {
    const double scale = options.styleScale.value_or(document.canvas.scale);
    return std::isfinite(scale) && scale > 0 ? scale : 1;
}

} // namespace

RenderSession::RenderSession(platform::GraphicsContext& context, Document sessionDocument,
                             platform::Image sessionOriginal,
                             const AnchorResolving* sessionResolver, RenderOptions sessionOptions,
                             RenderLayout sessionLayout, platform::ColorSpaceName space,
                             double device, double raster,
                             std::vector<RenderWarning> initialWarnings,
                             std::optional<FillSource> fillSourceBase,
                             std::optional<FillSource> inheritedFillSource)
    : ctx(context), document(std::move(sessionDocument)), original(std::move(sessionOriginal)),
      resolver(sessionResolver), options(std::move(sessionOptions)), layout(sessionLayout),
      workingSpace(space), deviceScale(device), rasterScale(raster),
      styleScale(styleScaleOf(document, options)), m_warnings(std::move(initialWarnings)),
      m_geometry(*this),
      m_sources(*this, std::move(fillSourceBase), std::move(inheritedFillSource)), m_frame(*this),
      m_watermark(*this, m_frame) {}

bool RenderSession::takeSpotlightTurn() { return !std::exchange(m_spotlightsDrawn, true); }

void RenderSession::warn(std::string code, std::optional<std::string> itemID, std::string message) {
    m_warnings.push_back({std::move(code), std::move(itemID), std::move(message)});
}

void RenderSession::warn(RenderWarning warning) { m_warnings.push_back(std::move(warning)); }

std::vector<ResolvedItem> RenderSession::draw() {
    const DocumentCanvas& canvas = document.canvas;
    const bool framed = options.drawsFrame;
    bool shadowLayer = false;
    if (framed) {
        const platform::Rect frame{0, 0, layout.frameWidth, layout.frameHeight};
        if (canvas.background) {
            m_frame.drawBackground(*canvas.background, frame);
            if (canvas.grain) m_frame.drawGrain(*canvas.grain, frame);
        }
        // Planned before the mark is placed: the mark steps aside for a watermark in its corner.
        m_watermark.plan();
        if (canvas.mark)
            m_frame.drawMark(m_frame.markAvoidingWatermark(*canvas.mark), frame,
                             m_frame.imageRect());
        shadowLayer = m_frame.beginImage();
    } else {
        ctx.saveState();
    }

    m_frame.clipToImageShape();
    ctx.translateBy(layout.imageOrigin.x - layout.crop.x, layout.imageOrigin.y - layout.crop.y);
    ctx.saveState();
    ctx.setInterpolationQuality(platform::InterpolationQuality::high);
    ctx.drawImage(m_sources.visible(), toRect(layout.crop));
    ctx.restoreState();
    m_watermark.drawUnderItems();

    std::vector<ResolvedItem> resolved = drawItems();

    if (framed && !canvas.hasLiftedSubject()) {
        ctx.translateBy(layout.crop.x - layout.imageOrigin.x, layout.crop.y - layout.imageOrigin.y);
        m_frame.drawBorder();
    }
    if (shadowLayer) m_frame.endShadowLayer();
    ctx.restoreState();
    if (framed) m_watermark.drawOverFrame();
    m_drawn = true;
    return resolved;
}

std::vector<ResolvedItem> RenderSession::drawItems() {
    // Drawn step numbers follow the renumbering, whatever numbers the stored document holds.
    Document numbered = document;
    numbered.renumberSteps();
    std::vector<ResolvedItem> resolved;
    resolved.reserve(numbered.items.size());
    for (std::size_t index = 0; index < numbered.items.size(); ++index) {
        const Item& item = numbered.items[index];
        ShadowCompositing::yieldHold();
        ResolvedItem out{item.id, item.kind.name(), ResolvedItem::Status::drawn, {}, {}, {}, {}};
        const auto take = [&out](const ItemGeometry& geometry) {
            out.points = geometry.points;
            out.rects = geometry.rects;
            out.bounds = geometry.bounds;
            out.number = geometry.number;
        };
        if (!item.isHidden || options.drawsHiddenItems) {
            m_geometry.beginItem(item.id, true);
            const ItemStyle style = itemStyle(item, true);
            const ItemDrawer drawer = ItemDrawers::forKind(item.kind.name());
            if (!drawer) {
                out.status = ResolvedItem::Status::skipped;
            } else {
                ctx.saveState();
                try {
                    take(drawer({*this, item, index, style, true}));
                } catch (const std::exception& failure) {
                    record(RenderLayerErrors::mapped(failure), item.id);
                    if (item.kind.name() == ItemKindName::redact)
                        warn(std::string(RenderWarning::Code::redactionNotApplied), item.id,
                             "this redaction could not be placed, so whatever it was meant to "
                             "cover is visible in the output");
                    out.status = ResolvedItem::Status::skipped;
                }
                ctx.restoreState();
            }
        } else {
            m_geometry.beginItem(item.id, options.routingVisibleItems &&
                                              options.routingVisibleItems->count(item.id) > 0);
            const ItemStyle style = itemStyle(item, true);
            out.status = ResolvedItem::Status::hidden;
            try {
                take(geometryOnly(item, index, style));
            } catch (const std::exception& failure) {
                record(RenderLayerErrors::mapped(failure), item.id);
            }
        }
        resolved.push_back(std::move(out));
        m_geometry.endItem();
    }
    return resolved;
}

void RenderSession::record(const VornError& error, const std::string& itemID) {
    if (error.code() == VornError::Code::anchorNotResolved)
        warn(std::string(RenderWarning::Code::anchorNotResolved), itemID, error.message());
    else if (error.code() == RenderErrors::invalidGeometry)
        warn(std::string(RenderWarning::Code::invalidGeometry), itemID, error.message());
    else if (error.code() == RenderErrors::missingAsset)
        warn(std::string(RenderWarning::Code::missingAsset), itemID, error.message());
    else
        warn(std::string(RenderWarning::Code::anchorError), itemID,
             error.code().rawValue() + ": " + error.message());
}

ItemGeometry RenderSession::geometryOnly(const Item& item, std::size_t index,
                                         const ItemStyle& style) {
    const ItemDrawer drawer = ItemDrawers::forKind(item.kind.name());
    if (!drawer) return {};
    ctx.saveState();
    try {
        ItemGeometry geometry = drawer({*this, item, index, style, false});
        ctx.restoreState();
        return geometry;
    } catch (...) {
        ctx.restoreState();
        throw;
    }
}

} // namespace vorn
