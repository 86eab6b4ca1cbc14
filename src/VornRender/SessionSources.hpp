#pragma once

#include "Platform/Image/Image.hpp"
#include "VornCore/Geometry/PixelPoint.hpp"
#include "VornRender/FloodFillCache.hpp"

#include <cstddef>
#include <map>
#include <optional>

namespace vorn {

class RenderSession;

// What lies under the items of one render, with every visible redaction burned in: the draw
// pass, the effect items, the watermark backdrop, leader-line colours and fills read the
// picture only through these, so none of them ever sees what a redaction hides.
//
// Each source is made once, on first use, and kept for the session: the document, options and
// images it derives from do not change within a render. Same thread as its session.
class SessionSources {
public:
    // `fillSourceBase`: the captured image before cut-outs with the canvas cut-outs, set by
    // the bitmap render when the options carry a fill cache. `inheritedFillSource`: the source
    // a nested render below a fill searches for. The session must outlive the sources.
    SessionSources(RenderSession& session, std::optional<FillSource> fillSourceBase,
                   std::optional<FillSource> inheritedFillSource);

    // The whole image with every visible redaction burned in opaque.
    const platform::Image& sample();
    // The sample cut to the crop, (0, 0) at the crop origin; the image itself without a crop.
    const platform::Image& visible();
    // The inherited source, else the base with this render's visible redactions, else none.
    const std::optional<FillSource>& fill();

    // A fill's search within this render, by item index, seed, tolerance and flag.
    struct FillKey {
        std::size_t index = 0;
        double x = 0, y = 0;
        double tolerance = 0;
        bool contiguous = true;
        auto operator<=>(const FillKey&) const = default;
    };
    // The region a fill found earlier in this render, or null when it has not searched yet.
    const std::optional<FloodFillRegion>* knownRegion(const FillKey& key) const;
    void rememberRegion(const FillKey& key, std::optional<FloodFillRegion> region);

private:
    RenderSession& m_session;
    const std::optional<FillSource> m_fillSourceBase;
    const std::optional<FillSource> m_inheritedFillSource;
    std::optional<platform::Image> m_sample;
    std::optional<platform::Image> m_visible;
    std::optional<std::optional<FillSource>> m_fill; // outer absent: not computed yet
    std::map<FillKey, std::optional<FloodFillRegion>> m_regions;
};

} // namespace vorn
