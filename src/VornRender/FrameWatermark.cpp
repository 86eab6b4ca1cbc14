#include "VornRender/FrameWatermark.hpp"

#include "Platform/Image/ImageOperations.hpp"
#include "VornRender/FramePainter.hpp"
#include "VornRender/RenderConversions.hpp"
#include "VornRender/RenderSession.hpp"

#include <algorithm>
#include <cmath>

namespace vorn {

using namespace render;

const std::optional<WatermarkPlan>& FrameWatermark::plan() {
    if (m_plan) return *m_plan;
    if (m_session.options.watermarkPlan) {
        // A plan the caller made earlier is used as it is, without warnings.
        m_plan.emplace(m_session.options.watermarkPlan);
        return *m_plan;
    }
    const auto& watermark = m_session.document.canvas.watermark;
    if (!watermark) {
        m_plan.emplace(std::nullopt);
        return *m_plan;
    }
    const platform::Rect visible{0, 0, m_session.layout.crop.width, m_session.layout.crop.height};
    const platform::Rect frame{-m_session.layout.imageOrigin.x, -m_session.layout.imageOrigin.y,
                               m_session.layout.frameWidth, m_session.layout.frameHeight};
    const bool onFrame = watermark->anchor == CanvasWatermark::Anchor::frame;
    const platform::Rect anchor = onFrame ? frame : visible;
    std::optional<platform::Rect> clear;
    if (onFrame && anchor != visible) clear = visible;
    auto [plan, planWarnings] = WatermarkArt::plan(
        *watermark, m_session.document.metadata.createdAt, anchor, clear, m_session.styleScale,
        m_session.deviceScale, m_session.options.assets, m_session.options.watermarkText,
        [this](const platform::Rect& rect) { return backdrop(rect); });
    for (RenderWarning& warning : planWarnings) m_session.warn(std::move(warning));
    m_plan.emplace(std::move(plan));
    return *m_plan;
}

WatermarkArt::Backdrop FrameWatermark::backdrop(const platform::Rect& rect) {
    const platform::Rect frame{-m_session.layout.imageOrigin.x, -m_session.layout.imageOrigin.y,
                               m_session.layout.frameWidth, m_session.layout.frameHeight};
    const auto r = rect.intersected(frame);
    if (!r || !(r->width > 0) || !(r->height > 0)) return {};
    const double k = 24 / std::max(r->width, r->height);
    try {
        platform::GraphicsContext bitmap(int(std::max(1.0, std::ceil(r->width * k))),
                                         int(std::max(1.0, std::ceil(r->height * k))));
        bitmap.setInterpolationQuality(platform::InterpolationQuality::low);
        bitmap.scaleBy(k, k);
        bitmap.translateBy(-r->x, -r->y);
        if (m_session.options.drawsFrame && m_session.document.canvas.background)
            m_frame.paintBackground(*m_session.document.canvas.background, frame, bitmap);
        const platform::Rect visible{0, 0, m_session.layout.crop.width,
                                     m_session.layout.crop.height};
        if (const auto under = r->intersected(visible)) {
            if (const auto whole = under->integral().intersected(visible);
                whole && whole->width > 0 && whole->height > 0) {
                if (auto cut = platform::crop(m_session.sources().visible(), int(whole->x),
                                              int(whole->y), int(whole->width), int(whole->height)))
                    bitmap.drawImage(*cut, *whole);
            }
        }
        return WatermarkArt::backdrop(bitmap.makeImage());
    } catch (const std::exception&) {
        return {};
    }
}

void FrameWatermark::drawUnderItems() {
    if (m_session.options.drawsFrame) {
        if (const auto& plan = this->plan())
            plan->draw(m_session.ctx, {m_session.layout.crop.x, m_session.layout.crop.y});
    } else if (m_session.options.watermarkPlan && m_session.options.watermarkOrigin) {
        m_session.options.watermarkPlan->draw(
            m_session.ctx,
            {m_session.options.watermarkOrigin->x, m_session.options.watermarkOrigin->y});
    }
}

void FrameWatermark::drawOverFrame() {
    const auto& plan = this->plan();
    if (!plan || plan->anchor != CanvasWatermark::Anchor::frame) return;
    platform::Path outside =
        platform::Path::rect({0, 0, m_session.layout.frameWidth, m_session.layout.frameHeight});
    outside.addPath(m_frame.imageShape());
    m_session.ctx.saveState();
    m_session.ctx.clipToPath(outside, platform::FillRule::evenOdd);
    plan->draw(m_session.ctx, {m_session.layout.imageOrigin.x, m_session.layout.imageOrigin.y});
    m_session.ctx.restoreState();
}

} // namespace vorn
