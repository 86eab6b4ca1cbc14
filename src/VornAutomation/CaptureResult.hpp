#pragma once

#include "VornAutomation/AuditableResult.hpp"
#include "VornAutomation/AutomationMethod.hpp"
#include "VornAutomation/CaptureParams.hpp"
#include "VornAutomation/CollectionEntryInfo.hpp"
#include "VornAutomation/ContextPacket.hpp"
#include "VornAutomation/DeviceCaptureInfo.hpp"
#include "VornAutomation/ImageResult.hpp"
#include "VornAutomation/Redaction.hpp"
#include "VornAutomation/SavableResult.hpp"
#include "VornAutomation/SaveCopy.hpp"
#include "VornAutomation/WireMessageHash.hpp"

#include "VornCore/Capture/CaptureWarning.hpp"
#include "VornCore/Capture/CleanDeskReport.hpp"

#include <nlohmann/json_fwd.hpp>

#include <optional>
#include <string>
#include <vector>

namespace vorn {

class JSONReader;

// What became of adding a capture to the user's photo library.
struct PhotosSaveInfo {
    bool saved = false;
    std::optional<std::string> album = std::nullopt;
    // Why it was not saved, or saved without the album asked for; message explains it.
    std::optional<std::string> reason = std::nullopt;
    std::optional<std::string> message = std::nullopt;

    bool operator==(const PhotosSaveInfo&) const = default;
    nlohmann::ordered_json toJSON() const;
    static PhotosSaveInfo fromJSON(const JSONReader& in);
};

// The result of "capture" and of "request_user_capture".
struct CaptureResult {
    std::optional<SavedCopy> savedTo = std::nullopt;
    ImageResult image;
    std::optional<ContextPacket> context = std::nullopt;
    std::optional<std::vector<Redaction>> redactions = std::nullopt;
    std::optional<std::string> itemID = std::nullopt;
    std::optional<CollectionEntryInfo> entry = std::nullopt;
    std::optional<std::vector<CaptureWarning>> warnings = std::nullopt;
    std::optional<PhotosSaveInfo> photos = std::nullopt;
    std::optional<CleanDeskReport> cleanDesk = std::nullopt;
    std::optional<DeviceCaptureInfo> device = std::nullopt;
    std::optional<std::string> source = std::nullopt; // "usb_stream" for a device
    std::optional<bool> compressed = std::nullopt;

    // Takes the clean-desk report from the image's metadata, and its warnings too unless a list
    // is given; an empty list of warnings is stored as none. savedTo, device, source and
    // compressed start absent: the handler and the consent layer add them.
    explicit CaptureResult(ImageResult image, std::optional<ContextPacket> context = std::nullopt,
                           std::optional<std::vector<Redaction>> redactions = std::nullopt,
                           std::optional<std::string> itemID = std::nullopt,
                           std::optional<CollectionEntryInfo> entry = std::nullopt,
                           std::optional<std::vector<CaptureWarning>> warnings = std::nullopt,
                           std::optional<PhotosSaveInfo> photos = std::nullopt);

    std::optional<std::string> auditOutputPath() const { return image.path; }
    std::optional<std::string> saveCopySourcePath() const { return image.path; }

    bool operator==(const CaptureResult&) const = default;
    nlohmann::ordered_json toJSON() const;
    static CaptureResult fromJSON(const JSONReader& in);

private:
    struct Decoded {};
    CaptureResult(Decoded, ImageResult image);
};

static_assert(AuditableResult<CaptureResult> && SavableResult<CaptureResult>);

namespace Methods {
struct Capture {
    using Params = CaptureParams;
    using Result = CaptureResult;
    static constexpr AutomationMethod method = AutomationMethod::capture;
};
} // namespace Methods

template <>
inline constexpr bool isWireMessage<PhotosSaveInfo> = true;
template <>
inline constexpr bool isWireMessage<CaptureResult> = true;

} // namespace vorn
