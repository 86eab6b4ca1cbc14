#pragma once

#include "VornVision/Text/TextRecognizing.hpp"
#include "VornVision/VisionCall.hpp"

#include <optional>
#include <string>
#include <vector>

namespace vorn {

// The recogniser over the platform's text engine. An immutable value: every call makes its own
// request, so any number of calls may run at once (it reads tiles concurrently). It never tiles;
// the tiling layer cuts images wider than maximumTileWidth.
class TextRecognizer final : public TextRecognizing {
public:
    TextRecognizer(VisionCall::Duration timeout,
                   std::optional<int> maximumTileWidth = std::nullopt);

    // The lines in reading order, boxes tightened to the ink. Throws CancellationError;
    // invalid_argument for a bad minimum text height or unsupported languages (before reading);
    // the runner's timeout; internal_error "Text recognition failed (<type>)" for anything else.
    asio::awaitable<std::vector<RecognizedText>>
    recognize(platform::Image image, TextRecognitionOptions options) const override;

    std::optional<int> maximumTileWidth() const override { return m_maximumTileWidth; }
    bool readsTilesConcurrently() const override { return true; }
    std::shared_ptr<const TextRecognizing> limited(VisionCall::Duration timeout) const override;

    VisionCall::Duration timeout() const { return m_timeout; }

    // 0 for fast reading without a minimum, none for accurate reading without one (the engine
    // keeps its own), else the given fraction. Throws invalid_argument outside 0...1 or NaN.
    static std::optional<double>
    effectiveMinimumTextHeightFraction(const TextRecognitionOptions& options);

    // The supported language (a maximal identifier) for each requested one, in request order,
    // matched by minimal or maximal identifier, then by language code. Throws invalid_argument
    // "Unsupported OCR language(s): …" naming every identifier that matched nothing.
    static std::vector<std::string> resolveLanguages(const std::vector<std::string>& requested,
                                                     const std::vector<std::string>& supported);

    // The installed languages as maximal identifiers ("en-Latn-US"); the same at both levels.
    static std::vector<std::string> supportedLanguages(TextRecognitionOptions::Level level);

    static std::string fullText(const std::vector<RecognizedText>& lines);

private:
    VisionCall::Duration m_timeout;
    std::optional<int> m_maximumTileWidth;
};

// Whether text recognition works in this process; the check runs once, later calls share it.
namespace TextRecognitionProbe {
asio::awaitable<bool> works();
} // namespace TextRecognitionProbe

} // namespace vorn
