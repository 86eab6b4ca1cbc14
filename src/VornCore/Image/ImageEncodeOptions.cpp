#include "VornCore/Image/ImageEncodeOptions.hpp"

#include "VornCore/Hashing.hpp"
#include "VornCore/Image/ImageInfo.hpp"

namespace vorn {

std::string_view rawValue(ImageMetadataPolicy policy) {
    return rawValueIn(imageMetadataPolicyRawValues, policy);
}

std::optional<ImageMetadataPolicy> imageMetadataPolicyFromRawValue(std::string_view raw) {
    return caseFromRawValue(imageMetadataPolicyRawValues, raw);
}

} // namespace vorn

std::size_t std::hash<vorn::ImageEncodeOptions>::operator()(
    const vorn::ImageEncodeOptions& options) const noexcept {
    std::size_t seed = static_cast<std::size_t>(options.format);
    vorn::hashCombine(seed, vorn::hashDouble(options.quality));
    vorn::hashCombine(seed, vorn::hashDouble(options.scale));
    vorn::hashCombine(seed, static_cast<std::size_t>(options.metadata));
    return seed;
}

std::size_t std::hash<vorn::ImageInfo>::operator()(const vorn::ImageInfo& info) const noexcept {
    std::size_t seed = std::hash<std::string>{}(info.typeIdentifier);
    vorn::hashCombine(seed, info.format ? static_cast<std::size_t>(*info.format) + 1 : 0);
    vorn::hashCombine(seed, std::hash<vorn::PixelSize>{}(info.pixelSize));
    vorn::hashCombine(seed, static_cast<std::size_t>(info.orientation));
    vorn::hashCombine(seed, static_cast<std::size_t>(info.frameCount));
    vorn::hashCombine(seed, info.dpi ? vorn::hashDouble(*info.dpi) : 0);
    return seed;
}
