#pragma once

#include "VornAutomation/AutomationMethod.hpp"
#include "VornAutomation/CaptureParams.hpp"
#include "VornAutomation/CaptureResult.hpp"
#include "VornAutomation/ContextPacket.hpp"
#include "VornAutomation/WireEnum.hpp"
#include "VornAutomation/WireMessageHash.hpp"

#include "VornCore/Capture/CleanDeskItem.hpp"
#include "VornCore/Image/ImageFormat.hpp"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vorn {

class JSONReader;

// What the person at the computer may pick.
enum class UserCaptureMode { region, window, display, any };

template <>
struct WireEnumTraits<UserCaptureMode> {
    static constexpr RawValueTable<UserCaptureMode, 4> rawValues{{
        {UserCaptureMode::region, "region"},
        {UserCaptureMode::window, "window"},
        {UserCaptureMode::display, "display"},
        {UserCaptureMode::any, "any"},
    }};
};

// The params of "request_user_capture": the person picks what to capture, within a time limit.
// Every field may be absent; the handler supplies the defaults (any mode, PNG, no prompt).
struct RequestUserCaptureParams {
    static constexpr double maximumTimeoutSeconds = 3600;
    static constexpr double defaultTimeoutSeconds = 120;
    static constexpr std::size_t maximumPromptLength = 500; // user-perceived characters

    std::optional<UserCaptureMode> mode = std::nullopt;
    std::optional<std::string> prompt = std::nullopt;
    std::optional<double> timeoutSeconds = std::nullopt;
    std::optional<std::int64_t> maxDimension = std::nullopt;
    std::optional<ImageFormat> format = std::nullopt;
    std::optional<std::vector<ContextInclude>> include = std::nullopt;
    std::optional<bool> inlineImage = std::nullopt; // "inline" on the wire
    std::optional<bool> cleanDesk = std::nullopt;
    std::optional<std::vector<CleanDeskItem>> cleanDeskItems = std::nullopt;

    // Not clamped: validate() refuses an out-of-range limit before it is used.
    double effectiveTimeoutSeconds() const {
        return timeoutSeconds.value_or(defaultTimeoutSeconds);
    }

    // Throws invalid_argument for the first value out of range: the time limit, the image size,
    // then the prompt's length.
    void validate() const;

    bool operator==(const RequestUserCaptureParams&) const = default;
    nlohmann::ordered_json toJSON() const;
    static RequestUserCaptureParams fromJSON(const JSONReader& in);
};

namespace Methods {
struct RequestUserCapture {
    using Params = RequestUserCaptureParams;
    using Result = CaptureResult;
    static constexpr AutomationMethod method = AutomationMethod::requestUserCapture;
};
} // namespace Methods

template <>
inline constexpr bool isWireMessage<RequestUserCaptureParams> = true;

} // namespace vorn
