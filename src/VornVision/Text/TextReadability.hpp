#pragma once

#include "Platform/Image/Image.hpp"
#include "VornCore/Geometry/PixelRect.hpp"
#include "VornVision/Text/RecognizedText.hpp"
#include "VornVision/VisionCall.hpp"

#include <asio/awaitable.hpp>

#include <vector>

namespace vorn {

// Finds where text-like rectangles are, without reading them.
class TextRegionDetecting {
public:
    virtual ~TextRegionDetecting() = default;
    // Throws CancellationError or VornError.
    virtual asio::awaitable<std::vector<PixelRect>>
    detectTextRegions(platform::Image image) const = 0;
};

// The detector over the text engine's layout analysis. An immutable value; calls may overlap.
class TextRegionDetector final : public TextRegionDetecting {
public:
    explicit TextRegionDetector(VisionCall::Duration timeout) : m_timeout(timeout) {}

    // The rectangles clipped to the image, in the engine's order. Throws CancellationError, the
    // runner's timeout, or internal_error "Text region detection failed (<type>)".
    asio::awaitable<std::vector<PixelRect>> detectTextRegions(platform::Image image) const override;

private:
    VisionCall::Duration m_timeout;
};

// Where reading may have failed: text rectangles too small to read that no confidently read
// line covers, and lines read with low confidence. Each list is sorted by position (top, then
// left) and holds at most maximumReported entries.
struct TextReadability {
    static constexpr double minimumReadableHeight = 9.0;
    static constexpr double minimumConfidence = 0.5;
    static constexpr std::size_t maximumReported = 50;

    std::vector<PixelRect> smallRegions;
    std::vector<PixelRect> lowConfidenceLines;

    bool operator==(const TextReadability&) const = default;

    static TextReadability assess(const std::vector<PixelRect>& regions,
                                  const std::vector<RecognizedText>& lines);

    bool isEmpty() const { return smallRegions.empty() && lowConfidenceLines.empty(); }
    // Both lists together, sorted by position; not cut again.
    std::vector<PixelRect> allRegions() const;
};

} // namespace vorn
