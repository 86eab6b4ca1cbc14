#include "VornCapture/CaptureErrorMapper.hpp"

#include "Platform/Concurrency/CancellationError.hpp"
#include "VornCore/Text/StringKeys.hpp"

#include <regex>
#include <type_traits>
#include <variant>

namespace vorn {

PlatformError::PlatformError(std::string domain, std::int64_t code,
                             std::string localizedDescription)
    : m_domain(std::move(domain)), m_code(code), m_description(std::move(localizedDescription)),
      m_what(m_domain + " " + std::to_string(m_code) + ": " + m_description) {}

namespace CaptureErrorMapper {
namespace {

VornError::Code byTarget(const std::optional<CaptureTarget>& target) {
    if (!target) return VornError::Code::internalError;
    return std::visit(
        [](const auto& t) -> VornError::Code {
            using T = std::decay_t<decltype(t)>;
            if constexpr (std::is_same_v<T, CaptureTarget::Display>)
                return VornError::Code::displayNotFound;
            else if constexpr (std::is_same_v<T, CaptureTarget::Window>)
                return VornError::Code::windowNotFound;
            else if constexpr (std::is_same_v<T, CaptureTarget::App>)
                return VornError::Code::appNotRunning;
            else
                return VornError::Code::internalError;
        },
        target->value());
}

VornError mapPlatform(const PlatformError& error, const std::optional<CaptureTarget>& target) {
    const std::string code = std::to_string(error.code());
    if (error.domain() != screenCaptureKitDomain)
        return VornError::internalError("Capture failed: " + error.domain() + " " + code + ": " +
                                        error.localizedDescription());
    std::string message = "ScreenCaptureKit error " + code + ": " + error.localizedDescription();
    switch (error.code()) {
    case SCKCode::userDeclined:
    case SCKCode::missingEntitlements:
        return VornError(VornError::Code::permissionDenied,
                         "Screen Recording permission is not available. " + message);
    case SCKCode::invalidParameter:
        return VornError(VornError::Code::invalidArgument, message);
    case SCKCode::noWindowList:
        return VornError(VornError::Code::windowNotFound, message);
    case SCKCode::noDisplayList:
        return VornError(VornError::Code::displayNotFound, message);
    case SCKCode::noCaptureSource:
        return VornError(byTarget(target), message);
    case SCKCode::userStopped:
        return VornError(VornError::Code::cancelledByUser, message);
    case SCKCode::notSupported:
        return VornError(VornError::Code::unsupported, message);
    default:
        return VornError(VornError::Code::internalError, message);
    }
}

} // namespace

const VornError& permissionDenied() {
    static const VornError error =
        VornError::permissionDenied(StringCatalogue::text(strings::screenRecordingNotGranted));
    return error;
}

std::optional<VornError> map(const std::exception_ptr& error,
                             const std::optional<CaptureTarget>& target) {
    if (!error || platform::isCancellation(error)) return std::nullopt;
    try {
        std::rethrow_exception(error);
    } catch (const VornError& vornError) {
        return vornError;
    } catch (const PlatformError& platformError) {
        return mapPlatform(platformError, target);
    } catch (const std::exception& other) {
        return VornError::wrapping(other);
    } catch (...) {
        return VornError::internalError("Capture failed with an unknown error");
    }
}

std::optional<std::string> systemErrorCode(std::string_view message) {
    static const std::regex service("ScreenCaptureKit error (-?\\d+)");
    static const std::regex other("^Capture failed: (\\S+) (-?\\d+):");
    const std::string text(message);
    std::smatch match;
    if (std::regex_search(text, match, service)) return "ScreenCaptureKit " + match[1].str();
    if (std::regex_search(text, match, other)) return match[1].str() + " " + match[2].str();
    return std::nullopt;
}

bool isScreenCaptureKitFailure(const VornError& error) {
    return error.code() == VornError::Code::internalError &&
           error.message().find("ScreenCaptureKit error ") != std::string::npos;
}

} // namespace CaptureErrorMapper
} // namespace vorn
