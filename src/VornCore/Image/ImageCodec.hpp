#pragma once

#include "Platform/Image/Image.hpp"
#include "Platform/ImageIO/ImageIO.hpp"
#include "VornCore/Image/ImageEncodeOptions.hpp"
#include "VornCore/Image/ImageInfo.hpp"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace vorn {

// The one door between images and file bytes. Every operation is synchronous, keeps no state
// and may run on any thread at once; failures are VornError values.
struct ImageCodec {
    using Bytes = std::span<const std::uint8_t>;

    // The image written in the options' format at 72 x scale dpi, orientation 1. PNGs of
    // 2,000,000 pixels or more go to the parallel encoder first.
    static std::vector<std::uint8_t> encode(const platform::Image& image,
                                            const ImageEncodeOptions& options);
    // The full form: metadata blocks of a source to carry over, and whether the parallel PNG
    // path may be taken (never when source metadata is given).
    static std::vector<std::uint8_t>
    encode(const platform::Image& image, const ImageEncodeOptions& options,
           const std::optional<platform::ImageMetadataBlocks>& sourceProperties, bool parallelPNG);

    // The first image of the bytes, upright, written again with the options; metadata is
    // carried over as their policy says.
    static std::vector<std::uint8_t>
    transcode(Bytes data, const ImageEncodeOptions& options,
              std::optional<bool> parallelPNGOverride = std::nullopt);

    static platform::Image decode(Bytes data, bool applyOrientation);
    static platform::Image decode(const std::filesystem::path& file, bool applyOrientation);

    // Facts about the container and its first image, without decoding pixels.
    static ImageInfo inspect(Bytes data);

    // The points-to-pixels factor to assume for an image from a file: @2x and @3x names win,
    // else the resolution / 72 rounded into 1...4.
    static double pointScale(std::optional<double> dpi, std::string_view name);
    static double pointScale(Bytes data, std::string_view name);

    static constexpr std::int64_t parallelPNGPixelThreshold = 2'000'000;
};

} // namespace vorn
