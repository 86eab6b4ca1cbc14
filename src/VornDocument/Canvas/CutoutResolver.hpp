#pragma once

#include "VornDocument/Canvas/CutoutMap.hpp"
#include "VornDocument/Markup/AnchorDiagnosing.hpp"
#include "VornDocument/Markup/TextObstacleProviding.hpp"
#include "VornDocument/Markup/TextWordProviding.hpp"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vorn {

// Resolves anchors on the cut image of a canvas with cut-outs. Recognised text, accessibility
// frames and capture metadata describe the uncut capture, so the base resolver works there and
// every rectangle it gives is moved through the cut-out map; a target that was cut away fails
// instead of landing on a seam. The renderer and the editor use it in place of the plain
// resolver whenever the canvas has cut-outs.
//
// A value: copies share the base, so it is as safe to share between threads as the base is.
class CutoutResolver final : public AnchorDiagnosing,
                             public TextObstacleProviding,
                             public TextWordProviding {
public:
    static constexpr const char* cutAwayMessage =
        "the anchor's target is inside a cut out strip, so it is no longer in the image";

    // The base must not be null.
    CutoutResolver(std::shared_ptr<const AnchorResolving> base, CutoutMap map);

    const AnchorResolving& base() const { return *m_base; }
    const CutoutMap& map() const { return m_map; }

    // The base's frame in the cut image. The base's failures pass through unchanged; a target
    // wholly inside a removed band fails with anchor_not_resolved.
    PixelRect frame(const VornAnchor& anchor) const override;
    // The base's explanations when it gives any, else none.
    std::vector<std::string> warnings(const VornAnchor& anchor) const override;
    // The base's words moved into the cut image; words that were cut away are left out. Nothing
    // when the base offers no words or none at all.
    std::optional<std::vector<TextWordBox>> textWordBoxes() const override;
    // The base's obstacles moved into the cut image, without those that were cut away; empty
    // when the base offers none.
    std::vector<PixelRect> textObstacles() const override;

    // The rectangle in the cut image, or nothing when a side that had a length lost all of it.
    static std::optional<PixelRect> moved(const PixelRect& rect, const CutoutMap& map);

private:
    std::shared_ptr<const AnchorResolving> m_base;
    CutoutMap m_map;
};

} // namespace vorn
