#include "VornAX/AXGuidance.hpp"

#include "VornCore/Identity/ProductIdentity.hpp"
#include "VornCore/Text/StringKeys.hpp"

namespace vorn::AXGuidance {

std::string notTrustedMessage() {
    return StringCatalogue::text(strings::accessibilityNotTrusted,
                                 {{"product", ProductIdentity::name()}});
}

VornError notTrusted() { return VornError(VornError::Code::permissionDenied, notTrustedMessage()); }

} // namespace vorn::AXGuidance
