#pragma once

#include "VornCore/Geometry/PixelRect.hpp"
#include "VornDocument/Markup/RGBAColor.hpp"

#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

namespace vorn {

// What framing needs to know about the picture itself, measured once from its pixels (see
// BeautifyAnalyzer). Every fact is optional: only what the look asks for is measured. A plain
// value.
struct BeautifyAnalysis {
    std::optional<PixelRect> opaqueBounds = {};  // the pixels that are not fully transparent
    std::optional<PixelRect> contentBounds = {}; // the content inside a uniform border
    std::optional<RGBAColor> edgeColor = {};     // the colour at the picture's edges, for the inset
    std::optional<std::vector<RGBAColor>> matchColors = {}; // gradient stops matching the picture

    bool operator==(const BeautifyAnalysis&) const = default;
};

} // namespace vorn

template <>
struct std::hash<vorn::BeautifyAnalysis> {
    std::size_t operator()(const vorn::BeautifyAnalysis& analysis) const noexcept;
};
