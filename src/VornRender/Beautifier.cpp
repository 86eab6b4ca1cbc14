#include "VornRender/Beautifier.hpp"

#include "VornCore/Image/ImageCodec.hpp"
#include "VornDocument/Canvas/BeautifyAnalyzer.hpp"
#include "VornRender/DocumentRenderer.hpp"

#include <exception>

namespace vorn {

BeautifyAnalysis Beautifier::analyze(const platform::Image& image, const BeautifyLook& look,
                                     std::optional<PixelRect> region) {
    return BeautifyAnalyzer::analyze(image, look, region);
}

std::optional<PixelRect> Beautifier::opaqueBounds(const platform::Image& image,
                                                  std::uint8_t threshold) {
    return BeautifyAnalyzer::opaqueBounds(image, threshold);
}

Document Beautifier::bareDocument(const platform::Image& image, double scale,
                                  std::optional<DocumentSource> source) {
    Document document(
        DocumentCanvas{.width = image.width(), .height = image.height(), .scale = scale},
        std::move(source));
    document.renumberSteps();
    return document;
}

Document Beautifier::document(const platform::Image& image, double scale, const BeautifyLook& look,
                              std::optional<DocumentSource> source) {
    return look.applied(bareDocument(image, scale, std::move(source)), analyze(image, look));
}

BeautifyLook::Application Beautifier::document(const platform::Image& image, double scale,
                                               const BeautifyLook& look,
                                               std::optional<DocumentSource> source,
                                               const BrandAssetResolving* brand) {
    return look.applying(bareDocument(image, scale, std::move(source)), analyze(image, look),
                         brand);
}

BeautifyAnalysis Beautifier::reframingAnalysis(const BeautifyLook& look, const Document& document,
                                               const platform::Image& image) {
    if (!document.crop && document.canvas.cutouts.empty()) return analyze(image, look);
    BeautifyLook measuring = look;
    measuring.balance = false;
    measuring.trimsTransparentEdges = false;
    const BeautifyAnalysis measured = analyze(image, measuring, document.crop);
    return BeautifyAnalysis{.edgeColor = measured.edgeColor, .matchColors = measured.matchColors};
}

Document Beautifier::applying(const BeautifyLook& look, const Document& document,
                              const platform::Image& image) {
    return look.applied(document, reframingAnalysis(look, document, image));
}

BeautifyLook::Application Beautifier::applying(const BeautifyLook& look, const Document& document,
                                               const platform::Image& image,
                                               const BrandAssetResolving* brand) {
    return look.applying(document, reframingAnalysis(look, document, image), brand);
}

RenderResult Beautifier::render(const platform::Image& image, double scale,
                                const BeautifyLook& look) {
    return DocumentRenderer::render(document(image, scale, look, std::nullopt), image, nullptr,
                                    RenderOptions::defaults());
}

RenderResult Beautifier::render(const platform::Image& image, double scale,
                                const BeautifyLook& look, const BrandAssetResolving* brand,
                                const WatermarkTextStyle& watermarkText) {
    const BeautifyLook::Application application = document(image, scale, look, std::nullopt, brand);
    RenderOptions options = RenderOptions::defaults();
    options.assets = decodedAssets(application.assets);
    options.watermarkText = watermarkText;
    return DocumentRenderer::render(application.document, image, nullptr, options);
}

std::map<std::string, platform::Image>
Beautifier::decodedAssets(const std::map<std::string, std::vector<std::uint8_t>>& assets) {
    std::map<std::string, platform::Image> out;
    for (const auto& [name, data] : assets) {
        try {
            out.emplace("assets/" + name, ImageCodec::decode(data, true));
        } catch (const std::exception&) {
            // Not a picture: left out, as the renderer would leave out a missing asset.
        }
    }
    return out;
}

} // namespace vorn
