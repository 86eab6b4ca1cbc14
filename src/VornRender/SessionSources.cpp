#include "VornRender/RenderSession.hpp"

#include "Platform/Graphics/GraphicsError.hpp"
#include "VornRender/FloodFill.hpp"
#include "VornRender/RenderConversions.hpp"

#include <cmath>

// What lies under the items, with every visible redaction burned in: effects, the backdrop and
// colour sampling never see what a redaction hides.

namespace vorn {

using namespace render;

const platform::Image& RenderSession::sampleSource() {
    if (cachedSampleSource) return *cachedSampleSource;
    std::vector<std::pair<PixelRect, RGBAColor>> burns;
    for (std::size_t index = 0; index < document.items.size(); ++index) {
        const Item& item = document.items[index];
        if (!isVisibleRedaction(item)) continue;
        const auto& redact = *item.kind.as<ItemRedact>();
        try {
            for (const PixelRect& run : redactRuns(redact, index))
                burns.emplace_back(run, redact.color);
        } catch (const std::exception&) {
            // Reported when the draw pass draws that redaction.
        }
    }
    cachedSampleSource = FloodFill::burningIn(burns, original, workingSpace);
    return *cachedSampleSource;
}

const std::optional<FillSource>& RenderSession::fillSource() {
    if (m_cachedFillSource) return *m_cachedFillSource;
    std::optional<FillSource> source;
    if (inheritedFillSource) {
        source = inheritedFillSource;
    } else if (fillSourceBase) {
        std::vector<FillSource::Redaction> redactions;
        for (std::size_t index = 0; index < document.items.size(); ++index) {
            const Item& item = document.items[index];
            if (!isVisibleRedaction(item)) continue;
            const auto& redact = *item.kind.as<ItemRedact>();
            try {
                redactions.emplace_back(redactRuns(redact, index), redact.color);
            } catch (const std::exception&) {
                // Reported when the draw pass draws that redaction.
            }
        }
        source = FillSource(fillSourceBase->image(), fillSourceBase->cutouts(),
                            fillSourceBase->seamScale(), std::move(redactions));
    }
    m_cachedFillSource = std::move(source);
    return *m_cachedFillSource;
}

const platform::Image& RenderSession::makeVisibleSource() {
    if (cachedVisibleSource) return *cachedVisibleSource;
    const platform::Image& sample = sampleSource();
    const PixelRect& crop = layout.crop;
    if (crop == PixelRect{0, 0, double(original.width()), double(original.height())}) {
        cachedVisibleSource = sample;
        return *cachedVisibleSource;
    }
    const int w = int(crop.width), h = int(crop.height);
    if (w > 0 && h > 0) {
        try {
            platform::GraphicsContext bitmap(w, h, platform::BitmapFormat::argb32Premultiplied,
                                             workingSpace);
            bitmap.setInterpolationQuality(platform::InterpolationQuality::none);
            bitmap.setBlendMode(platform::BlendMode::copy);
            bitmap.drawImage(sample,
                             {-crop.x, -crop.y, double(sample.width()), double(sample.height())});
            cachedVisibleSource = bitmap.makeImage();
            return *cachedVisibleSource;
        } catch (const std::exception&) {
            // Fall back to cutting the sample below.
        }
    }
    if (auto cut = platform::crop(sample, int(crop.x), int(crop.y), w, h))
        cachedVisibleSource = std::move(*cut);
    else
        cachedVisibleSource = sample;
    return *cachedVisibleSource;
}

} // namespace vorn
