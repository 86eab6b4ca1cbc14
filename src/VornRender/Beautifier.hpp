#pragma once

#include "Platform/Image/Image.hpp"
#include "VornCore/Geometry/PixelRect.hpp"
#include "VornDocument/Canvas/BeautifyAnalysis.hpp"
#include "VornDocument/Canvas/BeautifyLook.hpp"
#include "VornDocument/Canvas/BrandAssetResolving.hpp"
#include "VornDocument/Document/Document.hpp"
#include "VornDocument/Document/DocumentSource.hpp"
#include "VornRender/RenderTypes.hpp"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace vorn {

// Joins a look to a picture: measures the picture for the look, frames a bare capture or
// re-frames a document, and renders a framed picture in one call. Stateless; any thread. Only
// the render operations fail, with the renderer's VornError.
class Beautifier {
public:
    Beautifier() = delete;

    static BeautifyAnalysis analyze(const platform::Image& image, const BeautifyLook& look,
                                    std::optional<PixelRect> region = std::nullopt);
    static std::optional<PixelRect> opaqueBounds(const platform::Image& image,
                                                 std::uint8_t threshold);

    // A new document for the bare picture (its pixel size, the scale, the source, nothing
    // else), framed with the look.
    static Document document(const platform::Image& image, double scale, const BeautifyLook& look,
                             std::optional<DocumentSource> source);
    static BeautifyLook::Application document(const platform::Image& image, double scale,
                                              const BeautifyLook& look,
                                              std::optional<DocumentSource> source,
                                              const BrandAssetResolving* brand);

    // The document framed anew. A document that is already cropped or cut is never trimmed or
    // balanced again; its background match and inset colour come from inside its crop.
    static Document applying(const BeautifyLook& look, const Document& document,
                             const platform::Image& image);
    static BeautifyLook::Application applying(const BeautifyLook& look, const Document& document,
                                              const platform::Image& image,
                                              const BrandAssetResolving* brand);

    // The picture framed with the look and rendered at render scale 1 with default options.
    static RenderResult render(const platform::Image& image, double scale,
                               const BeautifyLook& look);
    // The same with the brand logo; the application's warnings are not part of the result.
    static RenderResult render(const platform::Image& image, double scale, const BeautifyLook& look,
                               const BrandAssetResolving* brand,
                               const WatermarkTextStyle& watermarkText);

    // The pictures of asset files by their references ("assets/<name>"); files that do not
    // decode are left out.
    static std::map<std::string, platform::Image>
    decodedAssets(const std::map<std::string, std::vector<std::uint8_t>>& assets);

private:
    static Document bareDocument(const platform::Image& image, double scale,
                                 std::optional<DocumentSource> source);
    static BeautifyAnalysis reframingAnalysis(const BeautifyLook& look, const Document& document,
                                              const platform::Image& image);
};

} // namespace vorn
