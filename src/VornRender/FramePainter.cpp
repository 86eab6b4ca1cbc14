#include "VornRender/FramePainter.hpp"

#include "Platform/Text/TextLayout.hpp"
#include "VornRender/EdgeGeometry.hpp"
#include "VornRender/MarkArt.hpp"
#include "VornRender/RenderConversions.hpp"
#include "VornRender/RenderSession.hpp"
#include "VornRender/ShadowCompositing.hpp"
#include "VornRender/WallpaperArt.hpp"
#include "VornRender/WatermarkArt.hpp"

#include <algorithm>
#include <cmath>
#include <string>

namespace vorn {

using namespace render;

namespace {

void paintGradient(platform::GraphicsContext& context, const std::vector<RGBAColor>& colors,
                   double angle, const platform::Rect& rect) {
    platform::Gradient gradient;
    const double last = double(colors.size() - 1);
    for (std::size_t i = 0; i < colors.size(); ++i)
        gradient.stops.push_back({double(i) / last, sRGB(colors[i])});
    // The axis spans the rectangle exactly along its direction; y grows downwards, so 90 runs
    // from top to bottom.
    const double a = (std::isfinite(angle) ? angle : 90) * M_PI / 180;
    const double c = std::cos(a), s = std::sin(a);
    const double half = (std::abs(c * rect.width) + std::abs(s * rect.height)) / 2;
    const platform::Point mid = rect.center();
    context.saveState();
    context.clipToRect(rect);
    context.drawLinearGradient(gradient, {mid.x - c * half, mid.y - s * half},
                               {mid.x + c * half, mid.y + s * half}, platform::GradientExtend::pad);
    context.restoreState();
}

// The area a shadowed layer must cover so that no part of the shadow is cut off.
platform::Rect grownForShadow(const platform::Rect& rect, const Shadow& shadow) {
    const double dx = 3 * shadow.radius + std::abs(shadow.offsetX);
    const double dy = 3 * shadow.radius + std::abs(shadow.offsetY);
    return rect.insetBy(-dx, -dy);
}

// Compared bit for bit: a negative zero counts as zero.
bool isNonZero(double value) { return value != 0; }

} // namespace

bool FramePainter::frameShadowCounts() const {
    const auto& shadow = m_session.document.canvas.shadow;
    return shadow && shadow->color.alpha != 0 &&
           (isNonZero(shadow->radius) || isNonZero(shadow->offsetX) || isNonZero(shadow->offsetY));
}

bool FramePainter::beginImage() {
    auto& ctx = m_session.ctx;
    const DocumentCanvas& canvas = m_session.document.canvas;
    const double inset = !canvas.hasLiftedSubject() && canvas.inset ? insetWidth() : 0;
    if (inset >= 0.5) {
        drawInsetPlate(inset);
        ctx.saveState();
        return false;
    }
    ctx.saveState();
    if (!frameShadowCounts()) return false;
    m_session.applyShadow(*canvas.shadow);
    ctx.beginTransparencyLayer(grownForShadow(imageRect(), *canvas.shadow));
    return true;
}

void FramePainter::endShadowLayer() {
    ShadowCompositing::serialized([&] { m_session.ctx.endTransparencyLayer(); });
}

platform::Rect FramePainter::imageRect() const {
    return {m_session.layout.imageOrigin.x, m_session.layout.imageOrigin.y,
            m_session.layout.crop.width, m_session.layout.crop.height};
}

double FramePainter::imageCornerRadius() const {
    if (!m_session.options.drawsFrame || m_session.document.canvas.hasLiftedSubject()) return 0;
    const double radius = std::max(m_session.document.canvas.cornerRadius, 0.0);
    if (!std::isfinite(radius)) return 0;
    return std::min(radius,
                    std::min(m_session.layout.crop.width, m_session.layout.crop.height) / 2);
}

const std::optional<EdgeEffect>& FramePainter::shownEdgeEffect() const {
    // A lifted subject has no edge of its own to tear or fade, and without the frame the image
    // is shown plain.
    static const std::optional<EdgeEffect> none;
    if (!m_session.options.drawsFrame || m_session.document.canvas.hasLiftedSubject()) return none;
    return m_session.document.canvas.edgeEffect;
}

platform::Path FramePainter::imageShape() const {
    return EdgeGeometry::outline(imageRect(), shownEdgeEffect(), imageCornerRadius());
}

void FramePainter::clipToImageShape() {
    m_session.ctx.clipToPath(imageShape());
    // The mask is made at the render's resolution but never past 4096 pixels on its longer
    // side: a smooth ramp loses nothing when stretched, and a huge export keeps its memory.
    const double longer =
        std::max(m_session.layout.crop.width, m_session.layout.crop.height) * m_session.rasterScale;
    const double scale =
        longer > 4096 ? m_session.rasterScale * 4096 / longer : m_session.rasterScale;
    if (auto fade = EdgeGeometry::fadeMask(
            {m_session.layout.crop.width, m_session.layout.crop.height}, shownEdgeEffect(), scale))
        m_session.ctx.clipToMask(*fade, imageRect());
}

double FramePainter::insetWidth() const {
    // The plate never reaches past the frame: its width is limited by the free space between
    // the image and each frame edge.
    if (!m_session.document.canvas.inset) return 0;
    const double width = m_session.document.canvas.inset->width;
    if (!std::isfinite(width) || width <= 0) return 0;
    const platform::Rect image = imageRect();
    const double space =
        std::min({image.minX(), image.minY(), m_session.layout.frameWidth - image.maxX(),
                  m_session.layout.frameHeight - image.maxY()});
    return std::max(0.0, std::min(width, space));
}

void FramePainter::drawInsetPlate(double width) {
    const platform::Rect plate = imageRect().insetBy(-width, -width);
    const double radius = imageCornerRadius() + width;
    const platform::Path path = platform::Path::roundedRect(plate, radius, radius);
    m_session.ctx.saveState();
    bool layer = false;
    if (frameShadowCounts()) {
        const Shadow& shadow = *m_session.document.canvas.shadow;
        m_session.applyShadow(shadow);
        m_session.ctx.beginTransparencyLayer(grownForShadow(plate, shadow));
        layer = true;
    }
    m_session.ctx.setFillColor(sRGB(m_session.document.canvas.inset->color));
    m_session.ctx.fillPath(path, platform::FillRule::winding);
    if (layer) ShadowCompositing::serialized([&] { m_session.ctx.endTransparencyLayer(); });
    m_session.ctx.restoreState();
}

void FramePainter::drawBorder() {
    const auto& border = m_session.document.canvas.border;
    if (!border || !std::isfinite(border->width) || border->width <= 0 || border->color.alpha == 0)
        return;
    // Stroked twice as wide and clipped to the shape: the border lies inside the image edge.
    const platform::Path shape = imageShape();
    m_session.ctx.saveState();
    m_session.ctx.clipToPath(shape);
    m_session.ctx.setLineWidth(2 * border->width);
    m_session.ctx.setLineJoin(platform::LineJoin::miter);
    m_session.ctx.setLineDash({});
    m_session.ctx.setStrokeColor(sRGB(border->color));
    m_session.ctx.strokePath(shape);
    m_session.ctx.restoreState();
}

bool FramePainter::paintBackground(const CanvasBackground& background, const platform::Rect& rect,
                                   platform::GraphicsContext& context) const {
    switch (background.kind()) {
    case CanvasBackground::Kind::solid:
        context.saveState();
        context.setFillColor(sRGB(std::get<CanvasBackground::Solid>(background.value).color));
        context.fillRect(rect);
        context.restoreState();
        return true;
    case CanvasBackground::Kind::gradient: {
        const auto& gradient = std::get<CanvasBackground::Gradient>(background.value);
        if (gradient.colors.empty()) return true;
        if (gradient.colors.size() == 1) {
            context.saveState();
            context.setFillColor(sRGB(gradient.colors.front()));
            context.fillRect(rect);
            context.restoreState();
            return true;
        }
        paintGradient(context, gradient.colors, gradient.angle, rect);
        return true;
    }
    case CanvasBackground::Kind::image: {
        const auto found = m_session.options.assets.find(
            std::get<CanvasBackground::Image>(background.value).asset);
        if (found == m_session.options.assets.end()) return false;
        const platform::Image& picture = found->second;
        context.saveState();
        context.clipToRect(rect);
        context.setInterpolationQuality(platform::InterpolationQuality::high);
        if (picture.width() > 0 && picture.height() > 0) {
            // Aspect fill: the larger factor covers the rectangle, centred, the rest clipped.
            const double k = std::max(rect.width / picture.width(), rect.height / picture.height());
            const double w = picture.width() * k, h = picture.height() * k;
            const platform::Point mid = rect.center();
            context.drawImage(picture, {mid.x - w / 2, mid.y - h / 2, w, h});
        } else {
            context.drawImage(picture, rect);
        }
        context.restoreState();
        return true;
    }
    case CanvasBackground::Kind::wallpaper:
        return WallpaperArt::draw(std::get<CanvasBackground::Wallpaper>(background.value).id,
                                  context, rect);
    }
    return true;
}

void FramePainter::drawBackground(const CanvasBackground& background, const platform::Rect& rect) {
    if (paintBackground(background, rect, m_session.ctx)) return;
    if (background.kind() == CanvasBackground::Kind::wallpaper)
        m_session.warn(std::string(RenderWarning::Code::missingAsset), std::nullopt,
                       "wallpaper '" + std::get<CanvasBackground::Wallpaper>(background.value).id +
                           "' is not built into this version; drew a plain gradient");
    else
        m_session.warn(std::string(RenderWarning::Code::missingAsset), std::nullopt,
                       "background image '" +
                           std::get<CanvasBackground::Image>(background.value).asset +
                           "' was not supplied");
}

CanvasMark FramePainter::markAvoidingWatermark(CanvasMark mark) const {
    const auto& watermark = m_session.document.canvas.watermark;
    if (!watermark || watermark->anchor != CanvasWatermark::Anchor::frame || watermark->tile)
        return mark;
    using P = CanvasWatermark::Position;
    using C = CanvasMark::Corner;
    const auto sameCorner = [&](C corner) {
        switch (corner.value()) {
        case C::topLeft:
            return watermark->position == P::topLeft;
        case C::topRight:
            return watermark->position == P::topRight;
        case C::bottomLeft:
            return watermark->position == P::bottomLeft;
        case C::bottomRight:
            return watermark->position == P::bottomRight;
        }
        return false;
    };
    if (!sameCorner(mark.corner)) return mark;
    switch (mark.corner.value()) {
    case C::topLeft:
        mark.corner = C::topRight;
        break;
    case C::topRight:
        mark.corner = C::topLeft;
        break;
    case C::bottomLeft:
        mark.corner = C::bottomRight;
        break;
    case C::bottomRight:
        mark.corner = C::bottomLeft;
        break;
    }
    return mark;
}

void FramePainter::drawGrain(double amount, const platform::Rect& rect) {
    if (!std::isfinite(amount) || !(amount > 0) || !GrainTile::image()) return;
    const platform::Image& tile = *GrainTile::image();
    const double cell = GrainTile::side;
    m_session.ctx.saveState();
    m_session.ctx.clipToRect(rect);
    m_session.ctx.setBlendMode(platform::BlendMode::softLight);
    m_session.ctx.setAlpha(std::min(amount, 0.2) / 0.2);
    for (double y = rect.minY(); y < rect.maxY(); y += cell)
        for (double x = rect.minX(); x < rect.maxX(); x += cell) {
            m_session.ctx.saveState();
            m_session.ctx.setInterpolationQuality(platform::InterpolationQuality::high);
            m_session.ctx.drawImage(tile, {x, y, cell, cell});
            m_session.ctx.restoreState();
        }
    m_session.ctx.restoreState();
}

void FramePainter::drawMark(const CanvasMark& mark, const platform::Rect& frame,
                            const platform::Rect& image) {
    const double unit = std::max(m_session.styleScale, 0.25);
    const auto placement = MarkArt::placement(mark.corner, frame, image, unit);
    const auto overlaps = [&](const platform::Rect& r) {
        const auto common = r.intersected(image);
        return common && !common->isEmpty();
    };
    if (!placement || overlaps(*placement)) {
        m_session.warn(
            std::string(RenderWarning::Code::markSkipped), std::nullopt,
            "the made-with mark did not fit beside the image; give the canvas more padding");
        return;
    }
    const platform::Rect pill = *placement;
    const double h = pill.height;
    m_session.ctx.saveState();
    const platform::Path shape = platform::Path::roundedRect(pill, h / 2, h / 2);
    m_session.ctx.setFillColor(platform::Color::sRGB(0.05, 0.06, 0.05, 0.42));
    m_session.ctx.fillPath(shape);
    m_session.ctx.setStrokeColor(platform::Color::sRGB(1, 1, 1, 0.14));
    m_session.ctx.setLineWidth(std::max(h / 40, 0.5));
    m_session.ctx.strokePath(shape);
    const platform::Rect iconSquare{pill.minX() + 0.3 * h, pill.midY() - 0.4 * h, 0.8 * h, 0.8 * h};
    if (const auto& icon = MarkArt::icon()) {
        m_session.ctx.saveState();
        m_session.ctx.setInterpolationQuality(platform::InterpolationQuality::high);
        m_session.ctx.drawImage(*icon, iconSquare);
        m_session.ctx.restoreState();
    }
    const platform::FontDescription font = MarkArt::captionFont(0.42 * h);
    const platform::TextMeasurement measured =
        platform::measureText(std::string(MarkArt::caption), font);
    WatermarkArt::drawLine(
        m_session.ctx, std::string(MarkArt::caption), font, platform::Color::sRGB(1, 1, 1, 0.94),
        {iconSquare.maxX() + 0.28 * h, pill.midY() + (measured.ascent - measured.descent) / 2});
    m_session.ctx.restoreState();
}

} // namespace vorn
