#pragma once

#include "Platform/Image/Image.hpp"
#include "VornAnnotate/BackgroundRemover.hpp"
#include "VornAutomation/AnnotateResult.hpp"
#include "VornAutomation/AppliedMarkupTheme.hpp"
#include "VornCore/Capture/CaptureMetadata.hpp"
#include "VornCore/Geometry/AxisFactors.hpp"
#include "VornCore/Image/ImageFormat.hpp"
#include "VornDocument/Document/VornPackage.hpp"
#include "VornRender/RenderTypes.hpp"
#include "VornVision/Text/RecognizedText.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vorn {

// Everything one annotate call delivers: the document, the package to write, the delivered
// image and its bytes, where its pixels lie, the full-size render, and the reports. Every
// coordinate handed back is in pixels of the delivered image. A plain value, made only by
// the annotate call; images and bytes are shared read-only by copies.
struct AnnotationOutput {
    Document document;
    VornPackage package;
    platform::Image image; // the render, scaled down when maxDimension asked for it
    std::vector<std::uint8_t> encoded;
    ImageFormat format = ImageFormat::png;
    CaptureMetadata metadata;
    RenderResult render; // full size, before any scaling for delivery
    double deliveryFactorX = 1;
    double deliveryFactorY = 1;
    std::vector<AnnotatedItem> items{};
    std::vector<UnresolvedAnchor> unresolved{};
    std::vector<AnnotationWarning> warnings{};
    std::optional<std::vector<RecognizedText>> lines{};
    std::optional<AppliedMarkupTheme> theme{};
    std::optional<BackgroundRemover::Outcome> subject{};

    AxisFactors deliveryFactors() const { return {deliveryFactorX, deliveryFactorY}; }
    PixelSize pixelSize() const { return {image.width(), image.height()}; }
    // Each item id of `unresolved` once, in order of first appearance.
    std::vector<std::string> unresolvedItemIDs() const;
    // Document pixels to delivered pixels: crop origin off, image origin on, times the layout
    // scale, times the delivery factors. Nothing is rounded, clamped or normalised.
    PixelRect deliveredRect(const PixelRect& rect) const;
    PixelPoint deliveredPoint(const PixelPoint& point) const;
};

} // namespace vorn
