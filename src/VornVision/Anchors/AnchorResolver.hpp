#pragma once

#include "VornCore/Capture/CaptureMetadata.hpp"
#include "VornDocument/Markup/AnchorDiagnosing.hpp"
#include "VornDocument/Markup/TextObstacleProviding.hpp"
#include "VornDocument/Markup/TextWordProviding.hpp"
#include "VornDocument/Markup/VornAnchor.hpp"
#include "VornVision/Anchors/AXAnchorProviding.hpp"
#include "VornVision/Text/RecognizedText.hpp"
#include "VornVision/Text/TextMatch.hpp"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorn {

struct Document;

// Turns the anchors of markup items into pixel rectangles of one image: recognised text through
// one text search (with approximate and partial-word fallbacks), accessibility elements through
// a frame source and the capture's mapping, screen points through the mapping alone. One value
// per image; every call stands alone, so it may be used from any thread. Errors are VornError
// invalid_argument (malformed anchors) and anchor_not_resolved; messages give the lengths of an
// anchor's text and value, never the texts.
class AnchorResolver final : public AnchorDiagnosing,
                             public TextWordProviding,
                             public TextObstacleProviding {
public:
    enum class FuzzyMatching { never, always, fallback };

    struct Options {
        bool caseSensitive = false;
        FuzzyMatching fuzzy = FuzzyMatching::fallback;

        bool operator==(const Options&) const = default;
    };

    AnchorResolver(std::vector<RecognizedText> ocr, std::optional<CaptureMetadata> capture,
                   std::shared_ptr<const AXAnchorProviding> ax, Options options,
                   bool textRecognized);
    // Without lines, text recognition did not run.
    static AnchorResolver recognized(std::optional<std::vector<RecognizedText>> lines,
                                     std::optional<CaptureMetadata> capture,
                                     std::shared_ptr<const AXAnchorProviding> ax, Options options);
    // The capture metadata comes from the document's source, when it has any.
    static AnchorResolver forDocument(const Document& document, std::vector<RecognizedText> ocr,
                                      std::shared_ptr<const AXAnchorProviding> ax, Options options,
                                      bool textRecognized);

    // The recognised lines stored as ocr.json. Throws invalid_argument "ocr.json is not an array
    // of recognized text lines".
    static std::vector<RecognizedText> decodeOCR(std::string_view bytes);

    PixelRect frame(const VornAnchor& anchor) const override;
    std::vector<std::string> warnings(const VornAnchor& anchor) const override;
    std::optional<std::vector<TextWordBox>> textWordBoxes() const override;
    std::vector<PixelRect> textObstacles() const override;
    std::vector<std::string> textObstacleLabels() const override;

    static std::string description(const VornAnchor::OCRQuery& query);
    static std::string description(const VornAnchor::AXQuery& query);

    const std::vector<RecognizedText>& lines() const { return m_lines; }
    const std::optional<CaptureMetadata>& capture() const { return m_capture; }
    const Options& options() const { return m_options; }
    bool textRecognized() const { return m_textRecognized; }

private:
    PixelRect resolveOCR(const VornAnchor::OCRQuery& query) const;
    std::optional<TextMatch> partialMatch(const VornAnchor::OCRQuery& query) const;
    // The frames inside the capture, for both resolution and warnings.
    std::vector<ScreenRect> matchingFrames(const VornAnchor::AXQuery& query) const;
    PixelRect resolveAX(const VornAnchor::AXQuery& query) const;

    std::vector<RecognizedText> m_lines;
    std::optional<CaptureMetadata> m_capture;
    std::shared_ptr<const AXAnchorProviding> m_ax;
    Options m_options;
    bool m_textRecognized;
};

} // namespace vorn
