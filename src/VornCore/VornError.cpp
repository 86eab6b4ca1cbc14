#include "VornCore/VornError.hpp"

#include "VornCore/Hashing.hpp"
#include "VornCore/JSON/JSONReader.hpp"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <cstring>

namespace vorn {

const VornError::Code VornError::Code::invalidArgument{"invalid_argument"};
const VornError::Code VornError::Code::internalError{"internal_error"};
const VornError::Code VornError::Code::unsupported{"unsupported"};
const VornError::Code VornError::Code::ioError{"io_error"};
const VornError::Code VornError::Code::timeout{"timeout"};
const VornError::Code VornError::Code::cancelledByUser{"cancelled_by_user"};
const VornError::Code VornError::Code::permissionDenied{"permission_denied"};
const VornError::Code VornError::Code::displayNotFound{"display_not_found"};
const VornError::Code VornError::Code::windowNotFound{"window_not_found"};
const VornError::Code VornError::Code::consentRequired{"consent_required"};
const VornError::Code VornError::Code::consentDenied{"consent_denied"};
const VornError::Code VornError::Code::excludedByPolicy{"excluded_by_policy"};
const VornError::Code VornError::Code::anchorNotResolved{"anchor_not_resolved"};
const VornError::Code VornError::Code::appNotRunning{"app_not_running"};
const VornError::Code VornError::Code::appUnavailable{"app_unavailable"};
const VornError::Code VornError::Code::screenUnavailable{"screen_unavailable"};
const VornError::Code VornError::Code::notFound{"not_found"};
const VornError::Code VornError::Code::conflict{"conflict"};
const VornError::Code VornError::Code::clipboardOff{"clipboard_off"};
const VornError::Code VornError::Code::rateLimited{"rate_limited"};
const VornError::Code VornError::Code::reviewCancelled{"review_cancelled"};
const VornError::Code VornError::Code::notAvailable{"not_available"};
const VornError::Code VornError::Code::shareNotConfigured{"share_not_configured"};
const VornError::Code VornError::Code::uploadFailed{"upload_failed"};
const VornError::Code VornError::Code::noSelection{"no_selection"};
const VornError::Code VornError::Code::deviceNotFound{"device_not_found"};
const VornError::Code VornError::Code::deviceUnavailable{"device_unavailable"};
const VornError::Code VornError::Code::noSubjectFound{"no_subject_found"};
const VornError::Code VornError::Code::imageEncodeFailed{"image_encode_failed"};
const VornError::Code VornError::Code::imageDecodeFailed{"image_decode_failed"};
const VornError::Code VornError::Code::busy{"busy"};

VornError::VornError(Code code, std::string message, std::optional<std::string> reason)
    : m_code(std::move(code)), m_message(std::move(message)), m_reason(std::move(reason)) {}

std::string VornError::description() const { return m_code.rawValue() + ": " + m_message; }

bool VornError::operator==(const VornError& other) const {
    return m_code == other.m_code && m_message == other.m_message && m_reason == other.m_reason;
}

VornError VornError::wrapping(const std::exception& error) {
    if (const auto* vornError = dynamic_cast<const VornError*>(&error)) return *vornError;
    return {Code::internalError, error.what()};
}

VornError VornError::wrapping(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& caught) {
        return wrapping(caught);
    } catch (...) {
        return {Code::internalError, "unknown error"};
    }
}

VornError VornError::invalidArgument(std::string message) {
    return {Code::invalidArgument, std::move(message)};
}

VornError VornError::io(std::string message, const std::exception* underlying) {
    if (underlying != nullptr) message += std::string(": ") + underlying->what();
    return {Code::ioError, std::move(message)};
}

VornError VornError::posix(int errorNumber, std::string_view operation,
                           std::optional<std::string_view> path) {
    std::string subject(operation);
    if (path) subject += fmt::format(" {}", *path);
    // strerror is not thread-safe; strerrordesc_np reads a constant table.
    const char* text = ::strerrordesc_np(errorNumber);
    const std::string systemText =
        text != nullptr ? std::string(text) : fmt::format("Unknown error {}", errorNumber);
    return {Code::ioError,
            fmt::format("{} failed: {} (errno {})", subject, systemText, errorNumber)};
}

VornError VornError::imageEncodeFailed(std::string message) {
    return {Code::imageEncodeFailed, std::move(message)};
}
VornError VornError::imageDecodeFailed(std::string message) {
    return {Code::imageDecodeFailed, std::move(message)};
}
VornError VornError::internalError(std::string message) {
    return {Code::internalError, std::move(message)};
}
VornError VornError::unsupported(std::string message) {
    return {Code::unsupported, std::move(message)};
}
VornError VornError::timeout(std::string message) { return {Code::timeout, std::move(message)}; }
VornError VornError::cancelledByUser(std::string message) {
    return {Code::cancelledByUser, std::move(message)};
}
VornError VornError::permissionDenied(std::string message) {
    return {Code::permissionDenied, std::move(message)};
}
VornError VornError::displayNotFound(std::uint32_t id) {
    return {Code::displayNotFound, fmt::format("No display with id {}", id)};
}
VornError VornError::windowNotFound(std::uint32_t id) {
    return {Code::windowNotFound, fmt::format("No window with id {}", id)};
}

nlohmann::ordered_json VornError::toJSON() const {
    nlohmann::ordered_json out = {{"code", m_code.rawValue()}, {"message", m_message}};
    if (m_reason) out["reason"] = *m_reason;
    return out;
}

VornError VornError::fromJSON(const JSONReader& in) {
    return {in.required<std::string>("code"), in.required<std::string>("message"),
            in.optional<std::string>("reason")};
}

} // namespace vorn

std::size_t std::hash<vorn::VornError>::operator()(const vorn::VornError& error) const noexcept {
    // An absent reason and an empty one are different errors, so they must hash apart.
    const std::size_t reasonHash =
        error.reason() ? std::hash<std::string>{}(*error.reason()) + 1 : 0;
    std::size_t seed = vorn::hashValues(error.code(), error.message());
    vorn::hashCombine(seed, reasonHash);
    return seed;
}
