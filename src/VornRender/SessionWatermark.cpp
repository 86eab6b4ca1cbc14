#include "VornRender/RenderSession.hpp"

#include "Platform/Image/ImageOperations.hpp"
#include "VornRender/RenderConversions.hpp"

#include <algorithm>
#include <cmath>

// The session's side of the watermark: planning it against this render's picture and drawing
// it under the items and over the frame.

namespace vorn {

using namespace render;

const std::optional<WatermarkPlan>& RenderSession::watermarkPlan() {
    if (m_cachedWatermarkPlan) return *m_cachedWatermarkPlan;
    if (options.watermarkPlan) {
        // A plan the caller made earlier is used as it is, without warnings.
        m_cachedWatermarkPlan.emplace(options.watermarkPlan);
        return *m_cachedWatermarkPlan;
    }
    const auto& watermark = document.canvas.watermark;
    if (!watermark) {
        m_cachedWatermarkPlan.emplace(std::nullopt);
        return *m_cachedWatermarkPlan;
    }
    const platform::Rect visible{0, 0, layout.crop.width, layout.crop.height};
    const platform::Rect frame{-layout.imageOrigin.x, -layout.imageOrigin.y, layout.frameWidth,
                               layout.frameHeight};
    const bool onFrame = watermark->anchor == CanvasWatermark::Anchor::frame;
    const platform::Rect anchor = onFrame ? frame : visible;
    std::optional<platform::Rect> clear;
    if (onFrame && anchor != visible) clear = visible;
    auto [plan, planWarnings] =
        WatermarkArt::plan(*watermark, document.metadata.createdAt, anchor, clear, styleScale,
                           deviceScale, options.assets, options.watermarkText,
                           [this](const platform::Rect& rect) { return watermarkBackdrop(rect); });
    warnings.insert(warnings.end(), planWarnings.begin(), planWarnings.end());
    m_cachedWatermarkPlan.emplace(std::move(plan));
    return *m_cachedWatermarkPlan;
}

WatermarkArt::Backdrop RenderSession::watermarkBackdrop(const platform::Rect& rect) {
    const platform::Rect frame{-layout.imageOrigin.x, -layout.imageOrigin.y, layout.frameWidth,
                               layout.frameHeight};
    const auto r = rect.intersected(frame);
    if (!r || !(r->width > 0) || !(r->height > 0)) return {};
    const double k = 24 / std::max(r->width, r->height);
    try {
        platform::GraphicsContext bitmap(int(std::max(1.0, std::ceil(r->width * k))),
                                         int(std::max(1.0, std::ceil(r->height * k))));
        bitmap.setInterpolationQuality(platform::InterpolationQuality::low);
        bitmap.scaleBy(k, k);
        bitmap.translateBy(-r->x, -r->y);
        if (options.drawsFrame && document.canvas.background)
            paintBackground(*document.canvas.background, frame, bitmap);
        const platform::Rect visible{0, 0, layout.crop.width, layout.crop.height};
        if (const auto under = r->intersected(visible)) {
            if (const auto whole = under->integral().intersected(visible);
                whole && whole->width > 0 && whole->height > 0) {
                if (auto cut = platform::crop(m_sources.visible(), int(whole->x), int(whole->y),
                                              int(whole->width), int(whole->height)))
                    bitmap.drawImage(*cut, *whole);
            }
        }
        return WatermarkArt::backdrop(bitmap.makeImage());
    } catch (const std::exception&) {
        return {};
    }
}

void RenderSession::drawWatermarkUnderItems() {
    if (options.drawsFrame) {
        if (const auto& plan = watermarkPlan()) plan->draw(ctx, {layout.crop.x, layout.crop.y});
    } else if (options.watermarkPlan && options.watermarkOrigin) {
        options.watermarkPlan->draw(ctx, {options.watermarkOrigin->x, options.watermarkOrigin->y});
    }
}

void RenderSession::drawWatermarkOverFrame() {
    const auto& plan = watermarkPlan();
    if (!plan || plan->anchor != CanvasWatermark::Anchor::frame) return;
    platform::Path outside = platform::Path::rect({0, 0, layout.frameWidth, layout.frameHeight});
    outside.addPath(imageShape());
    ctx.saveState();
    ctx.clipToPath(outside, platform::FillRule::evenOdd);
    plan->draw(ctx, {layout.imageOrigin.x, layout.imageOrigin.y});
    ctx.restoreState();
}

} // namespace vorn
