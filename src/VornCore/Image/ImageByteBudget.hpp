#pragma once

#include "Platform/Image/Image.hpp"
#include "VornCore/Geometry/AxisFactors.hpp"
#include "VornCore/Geometry/PixelSize.hpp"
#include "VornCore/Image/ImageFormat.hpp"

#include <nlohmann/json_fwd.hpp>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace vorn {

class JSONReader;

// Delivers an encoded image no larger than a number of bytes: the requested encoding first,
// then lower qualities, then ever smaller sizes worked out from the last byte count. A plain
// value; fit() and flattened() are synchronous and may run on any thread, several at once.
struct ImageByteBudget {
    // How a fitted image was obtained.
    struct Report {
        std::int64_t maxBytes;
        std::int64_t byteCount;
        ImageFormat format;
        std::optional<double> quality; // absent for lossless deliveries
        PixelSize pixelSize;
        PixelSize originalPixelSize;
        bool reencoded; // false only when the first encoding was delivered
        std::int64_t attempts;

        bool operator==(const Report&) const = default;

        bool downscaled() const { return pixelSize != originalPixelSize; }
        // Delivered longer side over the original's; 1 when the original has none.
        double factor() const;
        // From the original's pixels to the delivered image's; identity when the original has a
        // side of 0 or less.
        AxisFactors axisFactors() const { return AxisFactors(originalPixelSize, pixelSize); }

        nlohmann::ordered_json toJSON() const;
        static Report fromJSON(const JSONReader& in);
    };

    struct Fitted {
        std::vector<std::uint8_t> data;
        platform::Image image; // what was encoded: the input, its flattened copy or a smaller one
        Report report;
        double scale; // points-to-pixels scale of `image`
    };

    static constexpr std::int64_t minimumMaxBytes = 1024;

    std::int64_t maxBytes;
    std::vector<double> qualities;          // tried at full size after the first attempt
    std::vector<double> downscaleQualities; // tried at each reduced size
    std::int64_t minimumDimension;          // the longer side is never reduced below this

    bool operator==(const ImageByteBudget&) const = default;

    // Throws invalid_argument when maxBytes is below minimumMaxBytes; nothing else is checked.
    void validate() const;

    // The image encoded within maxBytes. A scale that is not finite and above 0 counts as 1.
    // Throws VornError: the codec's own errors as they are (a GIF or WebP request fails at the
    // first encoding), invalid_argument when no size and quality fits, internal_error when
    // reducing the image failed, image_encode_failed for any other encoding failure.
    Fitted fit(const platform::Image& image, ImageFormat format, double quality,
               double scale) const;

    // The image over opaque white, without alpha; an image without alpha is returned as it is.
    // Throws image_encode_failed when no bitmap could be made.
    static platform::Image flattened(const platform::Image& image);

    // The longer side of the next reduction pass: 0.9 × √(maxBytes ÷ last byte count) of the
    // side, the factor never below 0.3, rounded down.
    static std::int64_t reducedSide(std::int64_t side, std::int64_t maxBytes,
                                    std::int64_t lastByteCount);
};

} // namespace vorn

template <>
struct std::hash<vorn::ImageByteBudget::Report> {
    std::size_t operator()(const vorn::ImageByteBudget::Report& report) const noexcept;
};

template <>
struct std::hash<vorn::ImageByteBudget> {
    std::size_t operator()(const vorn::ImageByteBudget& budget) const noexcept;
};
