#pragma once

#include "VornCapture/ScreenSessionState.hpp"
#include "VornCore/Capture/CaptureTarget.hpp"
#include "VornCore/Capture/DisplayInfo.hpp"
#include "VornCore/VornError.hpp"

#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace vorn {

// Whether a capture can work now, and the one clear error when it cannot. Reads at most one
// fresh state per operation, only when needed. Shares its provider; safe from any thread as
// the provider is.
class ScreenAvailability {
public:
    explicit ScreenAvailability(std::shared_ptr<const ScreenSessionStateProviding> provider);

    // "The screen is locked or asleep; unlock the computer and retry."
    static const std::string& guidance();
    // The codes a capture gives when in truth the screen was unavailable.
    static const std::unordered_set<VornError::Code>& maskedCodes();

    const ScreenSessionStateProviding& provider() const { return *m_provider; }

    std::optional<ScreenUnavailableReason>
    unavailableReason(std::optional<std::uint32_t> displayID) const;
    // Throws the screen_unavailable error when there is a reason.
    void preflight(std::optional<std::uint32_t> displayID) const;
    // Only an empty list reads the state; it throws when the screen has a reason.
    void checkDisplays(const std::vector<DisplayInfo>& displays) const;
    // A masked VornError that the screen state explains becomes screen_unavailable; anything
    // else comes back unchanged.
    std::exception_ptr explain(std::exception_ptr error,
                               std::optional<std::uint32_t> displayID) const;
    std::optional<std::uint32_t> displayID(const CaptureTarget& target,
                                           const std::optional<ScreenRect>& windowFrame) const;

    static std::optional<std::uint32_t> displayID(const CaptureTarget& target);
    // guidance + " (" + detail + ".)"
    static VornError error(ScreenUnavailableReason reason);

private:
    std::shared_ptr<const ScreenSessionStateProviding> m_provider;
};

} // namespace vorn
