#include "VornAnnotate/BackgroundRemover.hpp"

#include "VornCore/Image/ImageCodec.hpp"
#include "VornCore/Text/StringCatalogue.hpp"
#include "VornCore/Text/StringKeys.hpp"
#include "VornCore/VornError.hpp"
#include "VornDocument/Canvas/CutoutMap.hpp"
#include "VornRender/SubjectMaskCompositor.hpp"

#include <algorithm>
#include <cmath>
#include <string>

namespace vorn {

std::optional<std::vector<std::uint8_t>> BackgroundRemover::Outcome::maskPNG() const {
    if (!mask) return std::nullopt;
    const auto grey = SubjectMaskCompositor::grayImage(*mask, width, height);
    if (!grey)
        throw VornError(VornError::Code::internalError,
                        StringCatalogue::text(strings::annotationSubjectMaskUnmade));
    return ImageCodec::encode(*grey, ImageEncodeOptions::png(1));
}

CanvasSubject BackgroundRemover::Outcome::subject(std::optional<std::string> maskAsset) const {
    CanvasSubject::Details details;
    if (method != CanvasSubject::Method::transparent) details.mask = std::move(maskAsset);
    details.edge = edge;
    if (method == CanvasSubject::Method::subject) {
        details.instances = instances;
        details.found = found;
    }
    if (method == CanvasSubject::Method::color) {
        details.tolerance = tolerance;
        details.color = color;
    }
    return CanvasSubject(method, details);
}

std::string BackgroundRemover::maskAssetName(const std::set<std::string>& taken) {
    std::string name = "subject-mask.png";
    for (int number = 2; taken.contains(name); ++number)
        name = "subject-mask-" + std::to_string(number) + ".png";
    return name;
}

std::optional<PixelRect> BackgroundRemover::trimmedCrop(const Outcome& outcome,
                                                        const Document& document) {
    if (!outcome.bounds) return std::nullopt;
    const auto& bounds = *outcome.bounds;
    const double margin = std::max(2.0, std::round(std::max(bounds.width, bounds.height) * 0.02));
    PixelRect grown{bounds.x - margin, bounds.y - margin, bounds.width + 2 * margin,
                    bounds.height + 2 * margin};
    const auto& canvas = document.canvas;
    const CutoutMap map(canvas.cutouts, PixelSize{canvas.width, canvas.height});
    if (!map.isIdentity()) grown = map.rect(grown);
    const auto content = map.contentSize();
    const double left = std::max(0.0, grown.x);
    const double top = std::max(0.0, grown.y);
    const double right = std::min(static_cast<double>(content.width), grown.x + grown.width);
    const double bottom = std::min(static_cast<double>(content.height), grown.y + grown.height);
    if (right <= left || bottom <= top) return std::nullopt;
    return PixelRect{left, top, right - left, bottom - top};
}

asio::awaitable<BackgroundRemover::Outcome>
UnavailableBackgroundRemover::remove(platform::Image image, SubjectRequest request,
                                     std::optional<PixelRect> region,
                                     std::optional<std::vector<int>> instances) const {
    (void)image, (void)request, (void)region, (void)instances;
    throw VornError(VornError::Code::noSubjectFound,
                    StringCatalogue::text(strings::annotationBackgroundRemovalUnavailable));
    co_return Outcome{};
}

} // namespace vorn
