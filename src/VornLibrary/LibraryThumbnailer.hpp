#pragma once

#include "Platform/Image/Image.hpp"
#include "VornCore/Image/ImageFormat.hpp"

#include <cstdint>
#include <vector>

namespace vorn {

// The small preview image of a Library item. Stateless; any thread, several at once.
namespace LibraryThumbnailer {

// The longest side of every thumbnail the Library stores, in pixels.
inline constexpr std::int64_t defaultMaxDimension = 512;

// Encoded bytes and the format they are in; the store names the file after the format.
struct Thumbnail {
    std::vector<std::uint8_t> data;
    ImageFormat format = ImageFormat::png;

    bool operator==(const Thumbnail&) const = default;
};

// The image reduced so that its longer side is at most maxDimension (a value below 1 counts as
// 1; a smaller image is never enlarged), written as JPEG when its pixels carry no alpha and as
// PNG otherwise, quality 0.8, scale 1, no metadata. Throws the downscaler's or the encoder's
// VornError.
Thumbnail thumbnail(const platform::Image& image, std::int64_t maxDimension);

} // namespace LibraryThumbnailer

} // namespace vorn
