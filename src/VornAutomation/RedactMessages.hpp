#pragma once

#include "VornAutomation/AuditableResult.hpp"
#include "VornAutomation/AutomationMethod.hpp"
#include "VornAutomation/ContextPacket.hpp"
#include "VornAutomation/ImageResult.hpp"
#include "VornAutomation/ImageSource.hpp"
#include "VornAutomation/Redaction.hpp"
#include "VornAutomation/SavableResult.hpp"
#include "VornAutomation/SaveCopy.hpp"
#include "VornAutomation/WireMessageHash.hpp"

#include "VornCore/Geometry/PixelRect.hpp"
#include "VornCore/Image/ImageFormat.hpp"

#include <nlohmann/json_fwd.hpp>

#include <optional>
#include <string>
#include <vector>

namespace vorn {

class JSONReader;

// The params of "redact". The record checks JSON types only: what a request may ask for is the
// redact method's rule.
struct RedactParams {
    std::optional<SaveCopyRequest> saveTo = std::nullopt;
    ImageSource source{};
    std::optional<bool> autoDetect =
        std::nullopt; // "auto" on the wire; the method reads absent as true
    std::optional<std::vector<std::string>> detectors = std::nullopt;
    std::optional<std::vector<PixelRect>> rects = std::nullopt;
    std::optional<RedactionStyle> style = std::nullopt;
    std::optional<ImageFormat> format = std::nullopt;
    std::optional<bool> inlineImage = std::nullopt; // "inline" on the wire
    std::optional<std::vector<std::string>> match = std::nullopt;
    std::optional<std::vector<std::string>> regex = std::nullopt;

    // Whether the image's text must be read for matching: some match or regex string is given,
    // even an empty one.
    bool matchesText() const;

    bool operator==(const RedactParams&) const = default;
    nlohmann::ordered_json toJSON() const;
    static RedactParams fromJSON(const JSONReader& in);
};

// The result of "redact": the covered copy and every area covered.
struct RedactResult {
    std::optional<SavedCopy> savedTo = std::nullopt;
    ImageResult image;
    std::vector<Redaction> redactions{}; // written even when empty
    std::optional<ContextPacket> context = std::nullopt;
    std::optional<std::vector<AnnotationWarning>> warnings = std::nullopt;
    std::optional<double> ocrScale = std::nullopt; // 1: text was read at full size
    // Where text was seen but not read reliably, so a secret there could have been missed.
    std::optional<std::vector<PixelRect>> unreadableRegions = std::nullopt;

    std::optional<std::string> auditOutputPath() const { return image.path; }
    std::optional<std::string> saveCopySourcePath() const { return image.path; }

    bool operator==(const RedactResult&) const = default;
    nlohmann::ordered_json toJSON() const;
    static RedactResult fromJSON(const JSONReader& in);
};

static_assert(AuditableResult<RedactResult> && SavableResult<RedactResult>);

namespace Methods {
struct Redact {
    using Params = RedactParams;
    using Result = RedactResult;
    static constexpr AutomationMethod method = AutomationMethod::redact;
};
} // namespace Methods

template <>
inline constexpr bool isWireMessage<RedactParams> = true;
template <>
inline constexpr bool isWireMessage<RedactResult> = true;

} // namespace vorn
