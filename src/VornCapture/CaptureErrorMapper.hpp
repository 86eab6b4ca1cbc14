#pragma once

#include "VornCore/Capture/CaptureTarget.hpp"
#include "VornCore/VornError.hpp"

#include <cstdint>
#include <exception>
#include <optional>
#include <string>
#include <string_view>

namespace vorn {

// A failure reported by a platform service: its error domain, numeric code and description.
// The live screen layer raises these for failures of the still-picture service, in the domain
// CaptureErrorMapper::screenCaptureKitDomain with the codes the mapper knows.
class PlatformError : public std::exception {
public:
    PlatformError(std::string domain, std::int64_t code, std::string localizedDescription);

    const std::string& domain() const { return m_domain; }
    std::int64_t code() const { return m_code; }
    const std::string& localizedDescription() const { return m_description; }
    const char* what() const noexcept override { return m_what.c_str(); }

private:
    std::string m_domain;
    std::int64_t m_code;
    std::string m_description;
    std::string m_what;
};

// Turns failures of the screen-capture service into VornError values with stable codes and
// sentences for users and agents. Pure, any thread.
namespace CaptureErrorMapper {

inline constexpr std::string_view screenCaptureKitDomain =
    "com.apple.ScreenCaptureKit.SCStreamErrorDomain";

// The service's stream error codes that map to their own VornError codes.
namespace SCKCode {
inline constexpr std::int64_t userDeclined = -3801;
inline constexpr std::int64_t failedToStart = -3802;
inline constexpr std::int64_t missingEntitlements = -3803;
inline constexpr std::int64_t failedApplicationConnectionInvalid = -3811;
inline constexpr std::int64_t invalidParameter = -3812;
inline constexpr std::int64_t noWindowList = -3813;
inline constexpr std::int64_t noDisplayList = -3814;
inline constexpr std::int64_t noCaptureSource = -3815;
inline constexpr std::int64_t userStopped = -3817;
inline constexpr std::int64_t systemStoppedStream = -3821;
inline constexpr std::int64_t notSupported = -3823;
} // namespace SCKCode

// permission_denied with the Settings advice; built once.
const VornError& permissionDenied();

// Nothing for a cancellation (callers rethrow it as it is); a VornError unchanged; a
// PlatformError by its domain and code; any other error as internal_error with its text.
std::optional<VornError> map(const std::exception_ptr& error,
                             const std::optional<CaptureTarget>& target);
// "ScreenCaptureKit -3801" or "<domain> <code>" out of a message map() wrote.
std::optional<std::string> systemErrorCode(std::string_view message);
bool isScreenCaptureKitFailure(const VornError& error);

} // namespace CaptureErrorMapper

} // namespace vorn
