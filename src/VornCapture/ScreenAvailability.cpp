#include "VornCapture/ScreenAvailability.hpp"

#include "VornCore/Text/StringKeys.hpp"

namespace vorn {

ScreenAvailability::ScreenAvailability(std::shared_ptr<const ScreenSessionStateProviding> provider)
    : m_provider(std::move(provider)) {}

const std::string& ScreenAvailability::guidance() {
    return StringCatalogue::text(strings::screenUnavailableGuidance);
}

const std::unordered_set<VornError::Code>& ScreenAvailability::maskedCodes() {
    static const std::unordered_set<VornError::Code> codes{
        VornError::Code::displayNotFound, VornError::Code::windowNotFound,
        VornError::Code::internalError, VornError::Code::appNotRunning};
    return codes;
}

std::optional<ScreenUnavailableReason>
ScreenAvailability::unavailableReason(std::optional<std::uint32_t> displayID) const {
    return m_provider->currentState().unavailableReason(displayID);
}

void ScreenAvailability::preflight(std::optional<std::uint32_t> displayID) const {
    if (const auto reason = unavailableReason(displayID)) throw error(*reason);
}

void ScreenAvailability::checkDisplays(const std::vector<DisplayInfo>& displays) const {
    if (displays.empty()) preflight(std::nullopt);
}

std::exception_ptr ScreenAvailability::explain(std::exception_ptr failure,
                                               std::optional<std::uint32_t> displayID) const {
    try {
        std::rethrow_exception(failure);
    } catch (const VornError& vornError) {
        // Other failures, permission_denied among them, are never the screen state's doing.
        if (!maskedCodes().contains(vornError.code())) return failure;
    } catch (...) {
        return failure;
    }
    if (const auto reason = unavailableReason(displayID))
        return std::make_exception_ptr(error(*reason));
    return failure;
}

std::optional<std::uint32_t>
ScreenAvailability::displayID(const CaptureTarget& target,
                              const std::optional<ScreenRect>& windowFrame) const {
    if (const auto* display = std::get_if<CaptureTarget::Display>(&target.value()))
        return display->id;
    if (std::holds_alternative<CaptureTarget::Window>(target.value())) {
        if (!windowFrame) return std::nullopt;
        return m_provider->currentState().displayID(*windowFrame);
    }
    if (const auto* region = std::get_if<CaptureTarget::Region>(&target.value()))
        return m_provider->currentState().displayID(region->rect);
    return std::nullopt;
}

std::optional<std::uint32_t> ScreenAvailability::displayID(const CaptureTarget& target) {
    if (const auto* display = std::get_if<CaptureTarget::Display>(&target.value()))
        return display->id;
    return std::nullopt;
}

VornError ScreenAvailability::error(ScreenUnavailableReason reason) {
    return VornError(VornError::Code::screenUnavailable,
                     guidance() + " (" + std::string(detail(reason)) + ".)");
}

} // namespace vorn
