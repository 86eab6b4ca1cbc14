#pragma once

#include "VornCore/JSON/RawValues.hpp"

#include <array>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace vorn {

// The image file formats the system knows, in their fixed order.
enum class ImageFormat { png, jpeg, heic, tiff, gif, webp };

inline constexpr RawValueTable<ImageFormat, 6> imageFormatRawValues{{
    {ImageFormat::png, "png"},
    {ImageFormat::jpeg, "jpeg"},
    {ImageFormat::heic, "heic"},
    {ImageFormat::tiff, "tiff"},
    {ImageFormat::gif, "gif"},
    {ImageFormat::webp, "webp"},
}};

inline constexpr std::array<ImageFormat, 6> allImageFormats{ImageFormat::png,  ImageFormat::jpeg,
                                                            ImageFormat::heic, ImageFormat::tiff,
                                                            ImageFormat::gif,  ImageFormat::webp};

std::string_view rawValue(ImageFormat format);
// Exactly one of the six lower-case strings, else absent.
std::optional<ImageFormat> imageFormatFromRawValue(std::string_view raw);
// The case of that exact identifier, else the first case whose type the identifier conforms
// to in the type table, else absent.
std::optional<ImageFormat> imageFormatFromTypeIdentifier(std::string_view identifier);
// Through the type table, ignoring letter case: jpg, JPEG and jpe all give jpeg.
std::optional<ImageFormat> imageFormatFromFileExtension(std::string_view extension);

std::string_view fileExtension(ImageFormat format);
std::string_view typeIdentifier(ImageFormat format);
std::string_view mimeType(ImageFormat format);
bool isLossy(ImageFormat format);
// png, jpeg and tiff always; heic when this machine's writer has a HEIC encoder.
bool isEncodable(ImageFormat format);

// The type identifiers the image writer produces, read once on first use (thread-safe).
const std::set<std::string>& systemEncodableTypes();

} // namespace vorn
