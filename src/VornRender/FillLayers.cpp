#include "VornRender/FillLayers.hpp"

#include "Platform/Graphics/GraphicsContext.hpp"
#include "VornDocument/Document/Document.hpp"
#include "VornRender/DocumentLayout.hpp"
#include "VornRender/RenderSession.hpp"
#include "VornRender/ShadowCompositing.hpp"
#include "VornRender/WorkingColorSpace.hpp"

#include <algorithm>
#include <cmath>

namespace vorn {

std::vector<Item> FillLayers::below(std::int64_t index, const std::vector<Item>& items,
                                    bool includesHidden) {
    const auto n = std::size_t(std::clamp<std::int64_t>(index, 0, std::int64_t(items.size())));
    std::vector<Item> layers;
    bool spotlightBelow = false;
    for (std::size_t i = 0; i < n; ++i) {
        const Item& item = items[i];
        if (item.isHidden && !includesHidden) continue;
        const ItemKindName kind = item.kind.name();
        if (kind == ItemKindName::blur || kind == ItemKindName::pixelate ||
            kind == ItemKindName::redact)
            continue;
        spotlightBelow = spotlightBelow || kind == ItemKindName::spotlight;
        layers.push_back(item);
        layers.back().isHidden = false;
    }
    if (spotlightBelow) {
        for (std::size_t i = n; i < items.size(); ++i) {
            const Item& item = items[i];
            if (item.kind.name() != ItemKindName::spotlight || (item.isHidden && !includesHidden))
                continue;
            layers.push_back(item);
            layers.back().isHidden = false;
        }
    }
    return layers;
}

platform::Image FillLayers::image(const std::vector<Item>& layers, const platform::Image& over,
                                  const std::optional<FillSource>& source, double styleScale,
                                  const AnchorResolving* resolver, const RenderOptions& options) {
    if (layers.empty()) return over;
    return ShadowCompositing::hold([&]() -> platform::Image {
        try {
            DocumentCanvas canvas;
            canvas.width = over.width();
            canvas.height = over.height();
            canvas.scale = styleScale;
            Document document(canvas, std::nullopt, std::nullopt, layers);
            document.renumberSteps();

            RenderOptions nested = options;
            nested.scale = 1;
            nested.styleScale = styleScale;
            nested.appliesCrop = false;
            nested.drawsFrame = false;

            const RenderLayout layout =
                DocumentLayout::makeLayout(document, PixelSize{over.width(), over.height()}, nested)
                    .first;
            const auto width = layout.outputSize.width, height = layout.outputSize.height;
            if (width < 1 || height < 1) return over;
            const platform::ColorSpaceName space = WorkingColorSpace::forImage(over);
            platform::GraphicsContext bitmap(int(width), int(height),
                                             platform::BitmapFormat::argb32Premultiplied, space);
            bitmap.setInterpolationQuality(platform::InterpolationQuality::high);
            const double sessionScale =
                std::isfinite(styleScale) && styleScale > 0 ? styleScale : 1;
            nested.styleScale = sessionScale;
            RenderSession session(bitmap, std::move(document), over, resolver, nested, layout,
                                  space, 1, 1, {}, std::nullopt, source);
            session.draw();
            platform::Image out = bitmap.makeImage();
            return out.isNull() ? over : out;
        } catch (const std::exception&) {
            // The fill then searches the picture without its layers.
            return over;
        }
    });
}

} // namespace vorn
