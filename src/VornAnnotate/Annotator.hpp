#pragma once

#include "VornAnnotate/AnnotationInput.hpp"
#include "VornAnnotate/AnnotationOptions.hpp"
#include "VornAnnotate/AnnotationOutput.hpp"
#include "VornAnnotate/BackgroundRemover.hpp"
#include "VornCore/Capture/CaptureMetadata.hpp"
#include "VornCore/Geometry/AxisFactors.hpp"
#include "VornCore/JSON/JSONValue.hpp"
#include "VornDocument/AnnotationInput/AnnotationInput.hpp"
#include "VornDocument/Canvas/BrandAssetResolving.hpp"
#include "VornDocument/Canvas/CutoutMap.hpp"
#include "VornDocument/Markup/StyleLibrary.hpp"
#include "VornDocument/Theme/MarkupTheme.hpp"
#include "VornDocument/Theme/MarkupThemeApplier.hpp"
#include "VornDocument/Theme/MarkupThemeStore.hpp"
#include "VornDocument/Theme/ResolvedMarkupTheme.hpp"
#include "VornRender/RenderTypes.hpp"
#include "VornVision/Anchors/AXAnchorProviding.hpp"
#include "VornVision/Text/TextRecognizing.hpp"

#include <asio/awaitable.hpp>

#include <memory>
#include <optional>
#include <span>
#include <utility>
#include <vector>

namespace vorn {

// Applies one markup spec to one image or package and delivers the result: the services an
// annotate call needs (recogniser, accessibility anchors, style presets, markup themes, font
// check, brand assets, subject lifting) held as a plain value. It keeps no state between calls,
// takes no lock, and any number of annotate calls may use one annotator at once from any
// thread; its services must allow that. It writes no file.
class Annotator {
public:
    struct SubjectLift {
        std::optional<BackgroundRemover::Outcome> outcome{};
        std::optional<platform::Image> analysisImage{};
        std::vector<AnnotationWarning> warnings{};
    };

    Annotator(std::shared_ptr<const TextRecognizing> recognizer,
              std::shared_ptr<const AXAnchorProviding> ax, StyleLibrary styles,
              std::optional<MarkupThemeStore> themes,
              std::shared_ptr<const BrandAssetResolving> brand,
              std::shared_ptr<const BackgroundRemover> subjectRemover);

    std::shared_ptr<const TextRecognizing> recognizer;
    std::shared_ptr<const AXAnchorProviding> ax;
    StyleLibrary styles;
    std::optional<MarkupThemeStore> themes;
    FontAvailability isFontAvailable; // any thread
    std::shared_ptr<const BrandAssetResolving> brand;
    std::shared_ptr<const BackgroundRemover> subjectRemover;

    // The spec bytes through DocumentSpec::decode, its errors unchanged.
    static DocumentSpec decodeSpec(std::string_view bytes);
    // Throws invalid_argument "document is not valid JSON" for a value JSON cannot hold.
    static DocumentSpec decodeSpec(const JSONValue& value);

    // Applies the spec and delivers the result. Starts on the shared work pool. Throws
    // VornError (or the cancellation of text recognition); a failure leaves nothing behind.
    asio::awaitable<AnnotationOutput> annotate(AnnotationInput input, DocumentSpec spec,
                                               AnnotationOptions options) const;

    // The package's canvas, or a bare canvas of the image at its capture or file scale.
    static DocumentCanvas canvas(const AnnotationInput& input);
    // None without a theme name. Throws invalid_argument "unknown theme '…'; …".
    std::optional<ResolvedMarkupTheme> resolveTheme(const DocumentSpec& spec,
                                                    const DocumentCanvas& canvas) const;
    WatermarkTextStyle watermarkText() const;
    std::pair<Document, MarkupThemeApplier::Report>
    makeThemedDocument(const AnnotationInput& input, const DocumentSpec& spec, bool isScreenCapture,
                       const std::optional<ResolvedMarkupTheme>& theme,
                       const std::optional<platform::Image>& analysisImage) const;
    Document makeDocument(const AnnotationInput& input, const DocumentSpec& spec,
                          bool isScreenCapture,
                          const std::optional<ResolvedMarkupTheme>& theme) const;

    // Throws unsupported for an animated input, naming its file and frame count.
    static void refuseAnimation(const AnnotationInput& input);
    // Throws invalid_argument for two canvas cut-outs of the spec that overlap.
    static void checkCutouts(const DocumentSpec& spec);

    // Spec coordinates (pixels of the image the spec was written against, or screen points)
    // to input pixels. Throws invalid_argument for screen units without a screen position
    // and for factors that are not positive and finite.
    static DocumentSpec mapCoordinates(const DocumentSpec& spec, const AnnotationInput& input,
                                       const AxisFactors& specPixelFactors);
    // Lifts the subject the spec asks for; on success the mask joins the input's assets and
    // the canvas part records the subject. Nothing changes when the lift fails.
    asio::awaitable<SubjectLift> liftSubject(DocumentSpec& spec, AnnotationInput& input) const;
    static CaptureMetadata syntheticMetadata(const Document& document, Date capturedAt);
    static CaptureMetadata deliveredMetadata(const CaptureMetadata& base,
                                             const RenderLayout& layout, double factorX,
                                             double factorY, PixelSize pixelSize,
                                             const std::optional<CutoutMap>& cutouts);

    // The render options of every render of an annotation.
    RenderOptions renderOptions(const AnnotationInput& input) const;
};

} // namespace vorn
