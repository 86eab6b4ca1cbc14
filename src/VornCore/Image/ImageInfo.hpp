#pragma once

#include "VornCore/Geometry/PixelSize.hpp"
#include "VornCore/Image/ImageFormat.hpp"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace vorn {

// What image bytes hold, read without decoding pixels.
struct ImageInfo {
    std::string typeIdentifier;        // of the container, as the reader names it
    std::optional<ImageFormat> format; // absent for formats outside the six
    PixelSize pixelSize;               // of the first image as stored
    std::int64_t orientation = 1;      // EXIF orientation of the first image; 1 when none
    std::int64_t frameCount = 1;
    std::optional<double> dpi; // horizontal, when the file states one

    bool operator==(const ImageInfo&) const = default;
};

} // namespace vorn

template <>
struct std::hash<vorn::ImageInfo> {
    std::size_t operator()(const vorn::ImageInfo& info) const noexcept;
};
