#pragma once

#include "VornAutomation/AuditableResult.hpp"
#include "VornAutomation/WireMessageHash.hpp"

#include "VornCore/Capture/CaptureMetadata.hpp"
#include "VornCore/Geometry/PixelSize.hpp"
#include "VornCore/Image/ImageByteBudget.hpp"

#include <nlohmann/json_fwd.hpp>

#include <optional>
#include <string>

namespace vorn {

class JSONReader;

// An image a method hands back: the file that holds it and what a client needs to use it,
// with the file's bytes inline when the request asked for them.
struct ImageResult {
    std::string path;     // absolute
    std::string mimeType; // of the file's format
    PixelSize pixelSize;
    CaptureMetadata metadata;
    // The whole file in standard Base64 without line breaks; always the bytes at `path`.
    std::optional<std::string> base64 = std::nullopt;
    // The agent capture id when the agent output store wrote the file: its name without the
    // extension, to pass back later as an image source's captureID.
    std::optional<std::string> id = std::nullopt;
    // How the image was fitted under a byte limit after it was made.
    std::optional<ImageByteBudget::Report> byteBudget = std::nullopt;

    std::optional<std::string> auditOutputPath() const { return path; }

    bool operator==(const ImageResult&) const = default;
    nlohmann::ordered_json toJSON() const;
    static ImageResult fromJSON(const JSONReader& in);
};

static_assert(AuditableResult<ImageResult>);

template <>
inline constexpr bool isWireMessage<ImageResult> = true;

} // namespace vorn
