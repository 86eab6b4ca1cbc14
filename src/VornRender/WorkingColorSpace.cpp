#include "VornRender/WorkingColorSpace.hpp"

namespace vorn {

platform::ColorSpaceName WorkingColorSpace::forImage(const platform::Image& image) {
    return image.colorSpace().kind == platform::ColorSpace::Kind::displayP3
               ? platform::ColorSpaceName::displayP3
               : platform::ColorSpaceName::sRGB;
}

platform::ColorSpace WorkingColorSpace::tag(platform::ColorSpaceName space) {
    platform::ColorSpace result;
    result.kind = space == platform::ColorSpaceName::displayP3
                      ? platform::ColorSpace::Kind::displayP3
                      : platform::ColorSpace::Kind::sRGB;
    return result;
}

} // namespace vorn
