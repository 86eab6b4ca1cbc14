#include "VornRender/SessionSources.hpp"

#include "VornRender/FloodFill.hpp"
#include "VornRender/RenderConversions.hpp"
#include "VornRender/RenderSession.hpp"

#include <cmath>

namespace vorn {

using namespace render;

SessionSources::SessionSources(RenderSession& session, std::optional<FillSource> fillSourceBase,
                               std::optional<FillSource> inheritedFillSource)
    : m_session(session), m_fillSourceBase(std::move(fillSourceBase)),
      m_inheritedFillSource(std::move(inheritedFillSource)) {}

const platform::Image& SessionSources::sample() {
    if (m_sample) return *m_sample;
    const Document& document = m_session.document;
    std::vector<std::pair<PixelRect, RGBAColor>> burns;
    for (std::size_t index = 0; index < document.items.size(); ++index) {
        const Item& item = document.items[index];
        if (!m_session.geometry().isVisibleRedaction(item)) continue;
        const auto& redact = *item.kind.as<ItemRedact>();
        try {
            for (const PixelRect& run : m_session.geometry().redactRuns(redact, index))
                burns.emplace_back(run, redact.color);
        } catch (const std::exception&) {
            // Reported when the draw pass draws that redaction.
        }
    }
    m_sample = FloodFill::burningIn(burns, m_session.original, m_session.workingSpace);
    return *m_sample;
}

const std::optional<FillSource>& SessionSources::fill() {
    if (m_fill) return *m_fill;
    std::optional<FillSource> source;
    if (m_inheritedFillSource) {
        source = m_inheritedFillSource;
    } else if (m_fillSourceBase) {
        const Document& document = m_session.document;
        std::vector<FillSource::Redaction> redactions;
        for (std::size_t index = 0; index < document.items.size(); ++index) {
            const Item& item = document.items[index];
            if (!m_session.geometry().isVisibleRedaction(item)) continue;
            const auto& redact = *item.kind.as<ItemRedact>();
            try {
                redactions.emplace_back(m_session.geometry().redactRuns(redact, index),
                                        redact.color);
            } catch (const std::exception&) {
                // Reported when the draw pass draws that redaction.
            }
        }
        source = FillSource(m_fillSourceBase->image(), m_fillSourceBase->cutouts(),
                            m_fillSourceBase->seamScale(), std::move(redactions));
    }
    m_fill = std::move(source);
    return *m_fill;
}

const platform::Image& SessionSources::visible() {
    if (m_visible) return *m_visible;
    const platform::Image& whole = sample();
    const PixelRect& crop = m_session.layout.crop;
    const platform::Image& original = m_session.original;
    if (crop == PixelRect{0, 0, double(original.width()), double(original.height())}) {
        m_visible = whole;
        return *m_visible;
    }
    const int w = int(crop.width), h = int(crop.height);
    if (w > 0 && h > 0) {
        try {
            platform::GraphicsContext bitmap(w, h, platform::BitmapFormat::argb32Premultiplied,
                                             m_session.workingSpace);
            bitmap.setInterpolationQuality(platform::InterpolationQuality::none);
            bitmap.setBlendMode(platform::BlendMode::copy);
            bitmap.drawImage(whole,
                             {-crop.x, -crop.y, double(whole.width()), double(whole.height())});
            m_visible = bitmap.makeImage();
            return *m_visible;
        } catch (const std::exception&) {
            // Fall back to cutting the sample below.
        }
    }
    if (auto cut = platform::crop(whole, int(crop.x), int(crop.y), w, h))
        m_visible = std::move(*cut);
    else
        m_visible = whole;
    return *m_visible;
}

const std::optional<FloodFillRegion>* SessionSources::knownRegion(const FillKey& key) const {
    const auto found = m_regions.find(key);
    return found == m_regions.end() ? nullptr : &found->second;
}

void SessionSources::rememberRegion(const FillKey& key, std::optional<FloodFillRegion> region) {
    m_regions.emplace(key, std::move(region));
}

} // namespace vorn
