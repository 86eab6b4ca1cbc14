#include "Platform/Graphics/GraphicsContext.hpp"
#include "Platform/Text/TextLayout.hpp"
#include "VornRender/RenderConversions.hpp"
#include "VornRender/RenderTypes.hpp"
#include "VornRender/WatermarkArt.hpp"

#include <cmath>

// Drawing a planned watermark: sprite copies for a single watermark, vector tiles for a tiled
// one.

namespace vorn {

namespace {

platform::Rect centered(platform::Point center, double width, double height) {
    return {center.x - width / 2, center.y - height / 2, width, height};
}

bool meets(const platform::Rect& a, const platform::Rect& b) {
    return a.minX() <= b.maxX() && b.minX() <= a.maxX() && a.minY() <= b.maxY() &&
           b.minY() <= a.maxY();
}

// Whether `size` user units cover exactly the image's pixels on the device.
bool mapsOneToOne(const platform::GraphicsContext& context, platform::Size size,
                  const platform::Image& image) {
    const platform::Rect device =
        context.convertToDevice(platform::Rect{0, 0, size.width, size.height});
    return std::abs(std::abs(device.width) - image.width()) < 0.5 &&
           std::abs(std::abs(device.height) - image.height()) < 0.5;
}

// The rectangle moved so that its origin lies on a whole device pixel.
platform::Rect onWholePixels(const platform::GraphicsContext& context, const platform::Rect& rect) {
    const platform::Point device = context.convertToDevice(platform::Point{rect.x, rect.y});
    const platform::Rect back =
        context.convertFromDevice(platform::Rect{std::round(device.x), std::round(device.y), 0, 0});
    return {back.x, back.y, rect.width, rect.height};
}

} // namespace

void WatermarkPainter::paint(platform::GraphicsContext& context, double height) const {
    context.saveState();
    if (height > 0 && layoutHeight > 0 && std::abs(height - layoutHeight) > 0.001)
        context.scaleBy(height / layoutHeight, height / layoutHeight);
    if (!turnedLogo && logo && layout.logoWidth > 0) {
        context.saveState();
        context.setInterpolationQuality(platform::InterpolationQuality::medium);
        context.drawImage(*logo, {0, 0, layout.logoWidth, layoutHeight});
        context.restoreState();
    }
    if (text && font && layout.fontSize > 0) {
        const platform::FontDescription sized = WatermarkArt::font(*font, layout.fontSize);
        const platform::TextMeasurement measured = platform::measureText(*text, sized);
        WatermarkArt::drawLine(context, *text, sized, render::sRGB(textColor),
                               {layout.logoWidth + layout.gap,
                                layoutHeight / 2 + (measured.ascent - measured.descent) / 2});
    }
    context.restoreState();
}

void WatermarkPainter::paintTurnedLogo(platform::GraphicsContext& context, platform::Point center,
                                       double height) const {
    if (!turnedLogo) return;
    const double k = layoutHeight > 0 ? height / layoutHeight : 1;
    const platform::Size size{turnedLogo->size.width * k, turnedLogo->size.height * k};
    platform::Rect rect =
        centered({center.x + turnedLogo->offset.x * k, center.y + turnedLogo->offset.y * k},
                 size.width, size.height);
    context.saveState();
    if (mapsOneToOne(context, size, turnedLogo->image)) {
        rect = onWholePixels(context, rect);
        context.setInterpolationQuality(platform::InterpolationQuality::none);
    }
    context.drawImage(turnedLogo->image, rect);
    context.restoreState();
}

void WatermarkPlan::draw(platform::GraphicsContext& context, platform::Point origin) const {
    context.saveState();
    context.translateBy(origin.x, origin.y);
    context.clipToRect(clip);
    context.setAlpha(opacity);
    const platform::Rect cull = context.clipBoundingBox();
    if (!painter) {
        const bool exact = mapsOneToOne(context, spriteSize, sprite);
        context.setInterpolationQuality(exact ? platform::InterpolationQuality::none
                                              : platform::InterpolationQuality::high);
        for (const platform::Rect& rect : rects) {
            platform::Rect copy = centered(rect.center(), spriteSize.width, spriteSize.height);
            if (!meets(copy, cull)) continue;
            if (exact) copy = onWholePixels(context, copy);
            context.drawImage(sprite, copy);
        }
    } else {
        const double d = std::hypot(spriteSize.width, spriteSize.height);
        for (const platform::Rect& rect : rects) {
            const platform::Point mid = rect.center();
            if (!meets(centered(mid, d, d), cull)) continue;
            painter->paintTurnedLogo(context, mid, rect.height);
            context.saveState();
            context.translateBy(mid.x, mid.y);
            context.rotateBy(angle);
            context.translateBy(-rect.width / 2, -rect.height / 2);
            painter->paint(context, rect.height);
            context.restoreState();
        }
    }
    context.restoreState();
}

WatermarkPlan WatermarkPlan::scaled(double factor) const {
    const auto times = [factor](const platform::Rect& r) {
        return platform::Rect{r.x * factor, r.y * factor, r.width * factor, r.height * factor};
    };
    WatermarkPlan out = *this;
    for (platform::Rect& rect : out.rects) rect = times(rect);
    out.clip = times(clip);
    out.pad = pad * factor;
    out.spriteSize = {spriteSize.width * factor, spriteSize.height * factor};
    return out;
}

std::optional<platform::Rect> WatermarkPlan::drawnBounds() const {
    std::optional<platform::Rect> all;
    const double d = std::hypot(spriteSize.width, spriteSize.height);
    for (const platform::Rect& rect : rects) {
        const platform::Rect copy =
            painter ? centered(rect.center(), d, d)
                    : centered(rect.center(), spriteSize.width, spriteSize.height);
        all = all ? all->united(copy) : copy;
    }
    if (!all) return std::nullopt;
    const auto inside = all->intersected(clip);
    if (!inside || inside->isEmpty() || !(opacity > 0)) return std::nullopt;
    return inside->insetBy(-1, -1).integral();
}

} // namespace vorn
