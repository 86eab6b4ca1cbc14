#include "VornCore/Image/ImageLayerErrors.hpp"

namespace vorn::ImageLayerErrors {

VornError decodeFailure(platform::ImageIOError::Kind kind) {
    if (kind == platform::ImageIOError::Kind::notAnImage)
        return VornError::imageDecodeFailed("Data is not an image format ImageIO can read");
    return VornError::imageDecodeFailed("Image data is truncated or corrupt");
}

} // namespace vorn::ImageLayerErrors
