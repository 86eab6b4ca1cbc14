#pragma once

#include "VornAutomation/AutomationMethod.hpp"
#include "VornAutomation/ContextPacket.hpp"
#include "VornAutomation/ImageSource.hpp"
#include "VornAutomation/WireEnum.hpp"
#include "VornAutomation/WireMessageHash.hpp"

#include "VornCore/Capture/CaptureMetadata.hpp"
#include "VornCore/Geometry/PixelSize.hpp"

#include <nlohmann/json_fwd.hpp>

#include <optional>
#include <string>
#include <vector>

namespace vorn {

class JSONReader;

enum class OCRRecognitionLevel { fast, accurate };

template <>
struct WireEnumTraits<OCRRecognitionLevel> {
    static constexpr RawValueTable<OCRRecognitionLevel, 2> rawValues{{
        {OCRRecognitionLevel::fast, "fast"},
        {OCRRecognitionLevel::accurate, "accurate"},
    }};
};

// The params of "ocr". The source is checked when the image is loaded, not here.
struct OCRParams {
    ImageSource source{};
    // BCP 47 codes in the order given; absent lets the recogniser detect the language.
    std::optional<std::vector<std::string>> languages = std::nullopt;
    std::optional<OCRRecognitionLevel> level = std::nullopt; // the handler reads absent as accurate

    bool operator==(const OCRParams&) const = default;
    nlohmann::ordered_json toJSON() const;
    static OCRParams fromJSON(const JSONReader& in);
};

// The text read from one image: all of it in reading order, and one box per line.
struct OCRResult {
    std::string text{};
    std::vector<OCRBox> boxes{};
    PixelSize pixelSize{};                                  // of the image the boxes refer to
    std::optional<CaptureMetadata> metadata = std::nullopt; // for a captured image
    // Only for a capture that asked for "ax": its tree, or why there is none.
    std::optional<ContextPacket> context = std::nullopt;

    bool operator==(const OCRResult&) const = default;
    nlohmann::ordered_json toJSON() const;
    static OCRResult fromJSON(const JSONReader& in);
};

namespace Methods {
struct OCR {
    using Params = OCRParams;
    using Result = OCRResult;
    static constexpr AutomationMethod method = AutomationMethod::ocr;
};
} // namespace Methods

template <>
inline constexpr bool isWireMessage<OCRParams> = true;
template <>
inline constexpr bool isWireMessage<OCRResult> = true;

} // namespace vorn
