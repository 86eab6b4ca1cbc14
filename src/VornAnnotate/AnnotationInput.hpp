#pragma once

#include "Platform/Image/Image.hpp"
#include "VornCore/Capture/CaptureMetadata.hpp"
#include "VornCore/Geometry/PixelSize.hpp"
#include "VornDocument/Document/Document.hpp"
#include "VornDocument/Document/VornPackage.hpp"
#include "VornVision/Text/RecognizedText.hpp"

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace vorn {

// The image an annotate, render or insert works on, with everything known about it: where it
// came from, the document and assets of the package it was read from, text recognised
// earlier, its point scale and whether it is animated. A plain value; loading is synchronous
// (blocking file reads), keeps no state and may run on any thread, several at once. Failures
// are VornError values.
struct AnnotationInput {
    using Bytes = std::vector<std::uint8_t>;

    platform::Image image; // the first frame, turned upright
    std::optional<CaptureMetadata> metadata{};
    std::optional<Document> baseDocument{};
    std::optional<VornPackage::OriginalImage> originalData{};
    std::optional<std::vector<RecognizedText>> lines{}; // absent: not recognised yet
    std::optional<std::string> sourcePath{};
    std::map<std::string, Bytes> assetData{};         // by plain file name
    std::map<std::string, platform::Image> assets{};  // by "assets/<file name>"
    std::vector<std::string> documentWarnings{};      // repairs of a hand-edited document
    std::optional<double> fileScale{};                // pixels per point of an image file
    std::optional<std::int64_t> animatedFrameCount{}; // set only for animations

    // `assets` is decoded from the asset bytes.
    AnnotationInput(platform::Image image, std::optional<CaptureMetadata> metadata = std::nullopt,
                    std::optional<Document> baseDocument = std::nullopt,
                    std::optional<VornPackage::OriginalImage> originalData = std::nullopt,
                    std::optional<std::vector<RecognizedText>> lines = std::nullopt,
                    std::map<std::string, Bytes> assetData = {});

    PixelSize pixelSize() const { return {image.width(), image.height()}; }

    // A ".kivvo" or ".vorn" path (any case) with a folder at it.
    static bool isPackage(const std::filesystem::path& path);

    // An image file or a package folder. Throws invalid_argument "<path> does not exist",
    // "<path> is a folder, not an image or .kivvo package", "<path> is not readable", the
    // image-bytes failure below, and the package reader's failures unchanged.
    static AnnotationInput load(const std::filesystem::path& path, bool editedDocument);
    // Throws image_decode_failed "the package's original image does not decode".
    static AnnotationInput load(const VornPackage& package);
    // Throws invalid_argument "<path> is not an image <product> can read".
    static AnnotationInput load(std::span<const std::uint8_t> imageData, const std::string& path);

    // The frame count of an animated GIF, PNG, WebP or HEIF sequence; none for still images
    // and for bytes that cannot be inspected.
    static std::optional<std::int64_t> animationFrameCount(std::span<const std::uint8_t> data);
    // The decodable assets by reference; bytes that do not decode are left out silently.
    static std::map<std::string, platform::Image>
    decodeAssets(const std::map<std::string, Bytes>& assetData);
};

} // namespace vorn
