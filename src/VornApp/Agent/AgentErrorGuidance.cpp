#include "VornApp/Agent/AgentErrorGuidance.hpp"

#include "VornCapture/CaptureErrorMapper.hpp"
#include "VornCore/Identity/ProductIdentity.hpp"
#include "VornCore/Text/StringCatalogue.hpp"
#include "VornCore/Text/StringKeys.hpp"
#include "VornCore/VornError.hpp"

#include "Platform/Concurrency/CancellationError.hpp"

#include <algorithm>
#include <array>
#include <string_view>

namespace vorn::AgentErrorGuidance {
namespace {

VornError internalError() { return VornError(VornError::Code::internalError, "Internal error"); }

VornError asVornError(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const VornError& vornError) {
        return vornError;
    } catch (const PlatformError& platformError) {
        if (platformError.domain() != CaptureErrorMapper::screenCaptureKitDomain)
            return internalError();
        return CaptureErrorMapper::map(error, std::nullopt).value_or(internalError());
    } catch (...) {
        return internalError();
    }
}

// Permissions with their own wording keep it; any other refusal is the screen's.
bool namesAnotherPermission(const std::string& message) {
    std::string lowered(message);
    std::transform(lowered.begin(), lowered.end(), lowered.begin(), [](unsigned char c) {
        return c < 0x80 ? static_cast<char>(std::tolower(c)) : static_cast<char>(c);
    });
    constexpr std::array<std::string_view, 4> words{"microphone", "camera", "accessibility",
                                                    "input monitoring"};
    return std::any_of(words.begin(), words.end(), [&](std::string_view word) {
        return lowered.find(word) != std::string::npos;
    });
}

} // namespace

const std::string& screenRecordingMessage() {
    static const std::string message = StringCatalogue::text(
        strings::agentScreenRecordingGuidance, {{"product", ProductIdentity::name()}});
    return message;
}

std::exception_ptr map(const std::exception_ptr& error) {
    if (platform::isCancellation(error)) return error;
    const VornError vornError = asVornError(error);
    const auto& code = vornError.code();
    if (code == VornError::Code::permissionDenied) {
        if (namesAnotherPermission(vornError.message())) return std::make_exception_ptr(vornError);
        return std::make_exception_ptr(
            VornError(VornError::Code::permissionDenied, screenRecordingMessage()));
    }
    if (code == VornError::Code::excludedByPolicy)
        return std::make_exception_ptr(
            VornError(VornError::Code::excludedByPolicy,
                      StringCatalogue::text(strings::agentExcludedByPolicy,
                                            {{"product", ProductIdentity::name()}})));
    if (code == VornError::Code::imageEncodeFailed || code == VornError::Code::imageDecodeFailed)
        return std::make_exception_ptr(
            VornError(VornError::Code::internalError, vornError.message()));
    return std::make_exception_ptr(vornError);
}

} // namespace vorn::AgentErrorGuidance
