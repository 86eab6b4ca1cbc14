#pragma once

#include "VornAutomation/AutomationMethod.hpp"
#include "VornAutomation/CaptureParams.hpp"
#include "VornAutomation/WireEnum.hpp"
#include "VornAutomation/WireMessageHash.hpp"

#include "VornCore/Capture/CaptureTarget.hpp"
#include "VornCore/Capture/CleanDeskItem.hpp"
#include "VornCore/Geometry/ScreenRect.hpp"
#include "VornCore/Image/ImageFormat.hpp"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vorn {

class JSONReader;

// Who scrolls during a scrolling capture.
enum class CaptureScrollingMode { automatic, manual };

template <>
struct WireEnumTraits<CaptureScrollingMode> {
    static constexpr RawValueTable<CaptureScrollingMode, 2> rawValues{{
        {CaptureScrollingMode::automatic, "auto"},
        {CaptureScrollingMode::manual, "manual"},
    }};
};

enum class CaptureScrollingAxis { vertical, horizontal, automatic };

template <>
struct WireEnumTraits<CaptureScrollingAxis> {
    static constexpr RawValueTable<CaptureScrollingAxis, 3> rawValues{{
        {CaptureScrollingAxis::vertical, "vertical"},
        {CaptureScrollingAxis::horizontal, "horizontal"},
        {CaptureScrollingAxis::automatic, "auto"},
    }};
};

// The params of "capture_scrolling". Every field but the target may be absent; the handler
// supplies the defaults (automatic vertical scrolling, PNG) and resolvedTarget() the checks.
struct CaptureScrollingParams {
    static constexpr std::int64_t defaultMaxHeight = 30000;
    static constexpr std::int64_t minimumMaxHeight = 256;
    static constexpr std::int64_t minimumMaxSteps = 1;
    static constexpr std::int64_t maximumMaxSteps = 500;
    static constexpr double defaultTimeoutSeconds = 120;
    static constexpr double maximumTimeoutSeconds = 600;

    CaptureTargetKind target = CaptureTargetKind::display;
    std::optional<std::uint32_t> id = std::nullopt;
    std::optional<ScreenRect> rect = std::nullopt;
    std::optional<CaptureScrollingMode> mode = std::nullopt;
    std::optional<std::int64_t> maxHeight = std::nullopt; // the same limit as maxLength
    std::optional<std::int64_t> maxSteps = std::nullopt;
    std::optional<double> timeoutSeconds = std::nullopt;
    std::optional<std::int64_t> maxWidth = std::nullopt; // across the scroll axis
    std::optional<ImageFormat> format = std::nullopt;
    std::optional<double> quality = std::nullopt;
    std::optional<bool> inlineImage = std::nullopt; // "inline" on the wire
    std::optional<std::string> collectionID = std::nullopt;
    std::optional<bool> cleanDesk = std::nullopt;
    std::optional<std::vector<CleanDeskItem>> cleanDeskItems = std::nullopt;
    std::optional<bool> snapToScrollArea = std::nullopt;
    std::optional<CaptureScrollingAxis> axis = std::nullopt;
    std::optional<std::int64_t> maxLength = std::nullopt;

    // None of these clamp: resolvedTarget() refuses out-of-range values before they are used.
    std::int64_t effectiveMaxLength() const {
        return maxLength.value_or(maxHeight.value_or(defaultMaxHeight));
    }
    double effectiveTimeoutSeconds() const {
        return timeoutSeconds.value_or(defaultTimeoutSeconds);
    }
    bool snapsRegion() const {
        return target == CaptureTargetKind::region && snapToScrollArea.value_or(true);
    }

    // Checks the limits, then resolves the target by the capture rule; none means the main
    // display. Throws unsupported for the app target, invalid_argument for the first other fault.
    std::optional<CaptureTarget> resolvedTarget() const;

    bool operator==(const CaptureScrollingParams&) const = default;
    nlohmann::ordered_json toJSON() const;
    static CaptureScrollingParams fromJSON(const JSONReader& in);
};

template <>
inline constexpr bool isWireMessage<CaptureScrollingParams> = true;

} // namespace vorn
