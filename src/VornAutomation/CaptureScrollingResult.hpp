#pragma once

#include "VornAutomation/AuditableResult.hpp"
#include "VornAutomation/AutomationMethod.hpp"
#include "VornAutomation/CaptureScrollingParams.hpp"
#include "VornAutomation/CollectionEntryInfo.hpp"
#include "VornAutomation/ImageResult.hpp"
#include "VornAutomation/Redaction.hpp"
#include "VornAutomation/WireMessageHash.hpp"

#include "VornCore/Geometry/ScreenRect.hpp"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vorn {

class JSONReader;

// How the frames of a scrolling capture were scrolled and stitched: whether the image is whole
// and, when it is not, why.
struct ScrollingStitchSummary {
    CaptureScrollingMode mode = CaptureScrollingMode::automatic; // who scrolled in the end
    bool fellBackToManual = false;
    std::string stopReason{}; // any text is read: newer apps may stop for new reasons
    std::int64_t frames = 0;
    std::int64_t acceptedFrames = 0;
    std::int64_t steps = 0;
    std::int64_t headerRows = 0;
    std::int64_t footerRows = 0;
    std::optional<double> minimumConfidence = std::nullopt; // absent without a seam
    bool truncated = false;
    std::vector<std::string> warnings{};
    bool partial = false; // always written; absent on input reads as false
    std::optional<std::int64_t> failedFrame = std::nullopt;
    std::optional<double> bestScore = std::nullopt;
    std::optional<std::string> message = std::nullopt;
    std::optional<ScreenRect> captureRect = std::nullopt;
    std::optional<std::string> areaSnap = std::nullopt;
    std::optional<std::string> axis = std::nullopt;
    std::optional<std::int64_t> leadingStatic = std::nullopt;
    std::optional<std::int64_t> trailingStatic = std::nullopt;

    bool operator==(const ScrollingStitchSummary&) const = default;
    nlohmann::ordered_json toJSON() const;
    static ScrollingStitchSummary fromJSON(const JSONReader& in);
};

// The result of "capture_scrolling".
struct CaptureScrollingResult {
    ImageResult image;
    ScrollingStitchSummary stitch{};
    std::optional<std::vector<Redaction>> redactions = std::nullopt;
    std::optional<std::string> itemID = std::nullopt;
    std::optional<CollectionEntryInfo> entry = std::nullopt;

    std::optional<std::string> auditOutputPath() const { return image.path; }

    bool operator==(const CaptureScrollingResult&) const = default;
    nlohmann::ordered_json toJSON() const;
    static CaptureScrollingResult fromJSON(const JSONReader& in);
};

static_assert(AuditableResult<CaptureScrollingResult>);

namespace Methods {
struct CaptureScrolling {
    using Params = CaptureScrollingParams;
    using Result = CaptureScrollingResult;
    static constexpr AutomationMethod method = AutomationMethod::captureScrolling;
};
} // namespace Methods

template <>
inline constexpr bool isWireMessage<ScrollingStitchSummary> = true;
template <>
inline constexpr bool isWireMessage<CaptureScrollingResult> = true;

} // namespace vorn
