#pragma once

#include "VornCore/Image/ImageFormat.hpp"

#include <cstddef>
#include <functional>

namespace vorn {

// What a write carries over from the source when existing image bytes are written again.
enum class ImageMetadataPolicy { strip, preserveWithoutLocation };

inline constexpr RawValueTable<ImageMetadataPolicy, 2> imageMetadataPolicyRawValues{{
    {ImageMetadataPolicy::strip, "strip"},
    {ImageMetadataPolicy::preserveWithoutLocation, "preserveWithoutLocation"},
}};

std::string_view rawValue(ImageMetadataPolicy policy);
std::optional<ImageMetadataPolicy> imageMetadataPolicyFromRawValue(std::string_view raw);

// How an image is written. `quality` (0...1, clamped when used) matters for lossy formats
// only; `scale` is pixels per point, written as 72 x scale dots per inch; `metadata` is read
// only by transcoding.
struct ImageEncodeOptions {
    ImageFormat format;
    double quality;
    double scale;
    ImageMetadataPolicy metadata;

    bool operator==(const ImageEncodeOptions&) const = default;

    static ImageEncodeOptions png(double scale) {
        return {ImageFormat::png, 0.9, scale, ImageMetadataPolicy::strip};
    }
    static ImageEncodeOptions jpeg(double quality, double scale) {
        return {ImageFormat::jpeg, quality, scale, ImageMetadataPolicy::strip};
    }
    static ImageEncodeOptions heic(double quality, double scale) {
        return {ImageFormat::heic, quality, scale, ImageMetadataPolicy::strip};
    }
};

} // namespace vorn

template <>
struct std::hash<vorn::ImageEncodeOptions> {
    std::size_t operator()(const vorn::ImageEncodeOptions& options) const noexcept;
};
