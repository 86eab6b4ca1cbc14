#include "VornAX/AXGuidance.hpp"

#include "VornCore/Identity/ProductIdentity.hpp"

namespace vorn::AXGuidance {

std::string notTrustedMessage() {
    const std::string& name = ProductIdentity::name();
    return name +
           " does not have Accessibility permission. Ask the user to open System Settings > "
           "Privacy & "
           "Security > Accessibility and turn on " +
           name + ", then retry.";
}

VornError notTrusted() { return VornError(VornError::Code::permissionDenied, notTrustedMessage()); }

} // namespace vorn::AXGuidance
