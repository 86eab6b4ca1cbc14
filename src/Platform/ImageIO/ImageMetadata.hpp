#pragma once

#include "Platform/ImageIO/ImageIO.hpp"

#include <string>

namespace vorn::platform {

// The blocks with location and device data taken out: the EXIF GPS directory and maker note
// (their bytes zeroed, not just unlinked), and the IPTC city, sub-location, province, country
// code and country name. XMP is not carried, since location may sit anywhere in it.
ImageMetadataBlocks metadataWithoutLocation(const ImageMetadataBlocks& blocks);

// The IPTC caption (dataset 2:120), when the datasets hold one.
std::optional<std::string> iptcCaption(std::span<const std::uint8_t> iptc);

// The JPEG with its XMP and EXIF segments replaced, without touching the compressed pixels.
// An absent `xmp` removes the XMP segment; `exif` likewise. Other segments stay in order.
// Throws ImageIOError(corrupt) when the header segments cannot be walked.
std::vector<std::uint8_t>
jpegReplacingMetadata(std::span<const std::uint8_t> jpeg, const std::optional<std::string>& xmp,
                      const std::optional<std::vector<std::uint8_t>>& exif);

} // namespace vorn::platform
