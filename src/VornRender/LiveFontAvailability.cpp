#include "VornRender/LiveFontAvailability.hpp"

#include "VornRender/FontResolver.hpp"

namespace vorn::LiveFontAvailability {

bool isInstalled(const std::string& family) {
    return !FontResolver::font(family, 12, FontWeight::regular).isFallback;
}

FontAvailability seam() { return isInstalled; }

} // namespace vorn::LiveFontAvailability
