#pragma once

#include "Platform/Image/Image.hpp"
#include "VornCore/Capture/CaptureMetadata.hpp"

#include <optional>

namespace vorn {

// One captured picture with where its pixels lay on screen. Copies share the pixels.
struct CapturedImage {
    platform::Image image; // top-left origin
    CaptureMetadata metadata;
    bool isHDR = false; // the pixels hold more than 8 bits per component

    CapturedImage(platform::Image image, CaptureMetadata metadata, bool isHDR)
        : image(std::move(image)), metadata(std::move(metadata)), isHDR(isHDR) {}

    ScreenPoint screenPoint(const PixelPoint& pixel) const { return metadata.screenPoint(pixel); }
    PixelPoint pixel(const ScreenPoint& screenPoint) const {
        return metadata.pixelPoint(screenPoint);
    }

    // The part of the picture under a rectangle of global points, at the metadata's uniform
    // scale (1 when that is not above 0); nothing when the rectangle misses the picture or its
    // edges cannot be represented. Only the origin and pixel size of the metadata change.
    std::optional<CapturedImage> cropped(const ScreenRect& rect) const;
};

// True when the image holds more than 8 bits per component.
bool isHighDynamicRange(const platform::Image& image);

} // namespace vorn
