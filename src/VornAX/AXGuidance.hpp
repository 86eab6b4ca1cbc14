#pragma once

#include "VornCore/VornError.hpp"

#include <string>

// What the program says when it may not use the accessibility service.
namespace vorn::AXGuidance {

// Names the product twice and ends with ", then retry.".
std::string notTrustedMessage();
// permission_denied with notTrustedMessage() and no reason.
VornError notTrusted();

} // namespace vorn::AXGuidance
