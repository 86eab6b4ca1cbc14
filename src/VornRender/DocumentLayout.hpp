#pragma once

#include "VornDocument/Document/Document.hpp"
#include "VornRender/RenderTypes.hpp"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace vorn {

// The layout half of the renderer: what a render of a document will look like in size, checked
// against the fixed output limits, without any pixels. Every refusal happens here, before the
// renderer allocates its bitmap. Pure functions: any thread.
class DocumentLayout {
public:
    static constexpr std::int64_t maxOutputDimension = 32768;
    static constexpr std::int64_t maxOutputPixels = std::int64_t{1} << 28;

    DocumentLayout() = delete;

    // The document as a render sees it: with cut-outs, the canvas takes the content size and
    // loses its cut-out list, since the content image no longer has the strips.
    static Document contentDocument(const Document& document);

    // The layout and its warnings ("crop_clamped"). Throws invalid_argument for an original
    // of another size than the canvas, a scale that is not positive, a crop outside the image
    // and an output larger than the limits.
    static std::pair<RenderLayout, std::vector<RenderWarning>>
    makeLayout(const Document& document, std::optional<PixelSize> originalSize,
               const RenderOptions& options);

    // The layout of the content document, warnings dropped.
    static RenderLayout outputLayout(const Document& document, const RenderOptions& options);

    // The visible rectangle of the content image, which items are kept within. Never throws.
    static PixelRect itemFitRect(const Document& document);

    // The crop in whole pixels, never empty and never outside the canvas.
    static PixelRect wholePixelCrop(const PixelRect& rect, std::int64_t canvasWidth,
                                    std::int64_t canvasHeight);

    // "(12.5, 3.0, 40.0, 40.0)": each number in its shortest form with a fractional digit.
    static std::string describe(const PixelRect& rect);
};

} // namespace vorn
