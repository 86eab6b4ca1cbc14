#pragma once

#include "Platform/Image/Image.hpp"
#include "VornCore/Image/ImageFormat.hpp"
#include "VornDocument/Document/Document.hpp"
#include "VornDocument/Markup/AnchorResolving.hpp"
#include "VornDocument/Markup/RGBAColor.hpp"
#include "VornRender/EdgeGeometry.hpp"
#include "VornRender/RenderTypes.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace vorn {

class RenderSession;

// The one door through which a document becomes pixels. It checks the original against the
// canvas, lays the output out under the fixed size limits before any pixels are allocated,
// builds the cut image, and hands the drawing to a render session. Stateless; every entry
// point may run on any thread, and renders on several threads share the render hold.
// Errors are VornError.
class DocumentRenderer {
public:
    static constexpr std::int64_t maxOutputDimension = 32768;
    static constexpr std::int64_t maxOutputPixels = std::int64_t{1} << 28;

    DocumentRenderer() = delete;

    // Renders the document over its original under the render hold. `resolver` may be null.
    static RenderResult render(const Document& document, const platform::Image& original,
                               const AnchorResolving* resolver, const RenderOptions& options);

    // The document as a one-page PDF: paths and text as vectors, images embedded. The page
    // shows a capture at its screen size: a frame unit is (render scale × fit scale) / canvas
    // scale points. Same failures as render(); flood fills are searched afresh.
    static PDFRenderResult renderPDF(const Document& document, const platform::Image& original,
                                     const AnchorResolving* resolver, const RenderOptions& options);

    // A render whose image's longer side is at most maxDimension.
    static RenderResult thumbnail(const Document& document, const platform::Image& original,
                                  const AnchorResolving* resolver, const RenderOptions& options,
                                  std::int64_t maxDimension);

    // File data of the result; JPEG flattens transparency onto the matte first.
    static std::vector<std::uint8_t> encode(const RenderResult& result, ImageFormat format,
                                            double quality, const RGBAColor& matte);

    // The image over an opaque matte (its alpha ignored), without an alpha channel.
    static platform::Image flatten(const platform::Image& image, const RGBAColor& matte);

    static RenderLayout outputLayout(const Document& document, const RenderOptions& options);
    static PixelRect itemFitRect(const Document& document);

    // Plans the document's watermark without drawing. Never throws: any failure gives no plan
    // and no warnings.
    static std::pair<std::optional<WatermarkPlan>, std::vector<RenderWarning>>
    watermarkPlan(const Document& document, const platform::Image& original,
                  const AnchorResolving* resolver, const RenderOptions& options,
                  double rasterScale);

    // The edge mask and border the editor shows over its canvas view, at most maxDimension
    // pixels on the longer side (never enlarged). None for a canvas with a lifted subject or
    // with neither border nor edge effect, and in place of any failure.
    static std::optional<EdgeOverlay> edgeOverlay(const Document& document,
                                                  std::int64_t maxDimension);

    // The pipeline without the render hold (callers that already hold it).
    static RenderResult renderDrawing(const Document& document, const platform::Image& original,
                                      const AnchorResolving* resolver,
                                      const RenderOptions& options);
    static platform::Image flattenDrawing(const platform::Image& image, const RGBAColor& matte);
};

} // namespace vorn
