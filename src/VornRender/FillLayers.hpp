#pragma once

#include "Platform/Image/Image.hpp"
#include "VornDocument/Markup/AnchorResolving.hpp"
#include "VornDocument/Markup/Item.hpp"
#include "VornRender/FloodFillCache.hpp"
#include "VornRender/RenderTypes.hpp"

#include <cstdint>
#include <optional>
#include <vector>

namespace vorn {

// The picture a fill searches: the items below it drawn over the image by a nested render of
// a small document that holds only them. Pure functions: any thread.
class FillLayers {
public:
    FillLayers() = delete;

    // The items below position `index` that are drawn before the fill searches, in drawing
    // order, each with its hidden flag cleared. Blur, pixelate and redact items never take
    // part; spotlights above the fill follow when one lies below it, since all spotlights dim
    // the picture in one pass.
    static std::vector<Item> below(std::int64_t index, const std::vector<Item>& items,
                                   bool includesHidden);

    // The layers drawn over the image; the image itself (the same pixels) when there are none
    // or the nested render cannot be made. Fills among the layers search with `source`.
    static platform::Image image(const std::vector<Item>& layers, const platform::Image& over,
                                 const std::optional<FillSource>& source, double styleScale,
                                 const AnchorResolving* resolver, const RenderOptions& options);
};

} // namespace vorn
