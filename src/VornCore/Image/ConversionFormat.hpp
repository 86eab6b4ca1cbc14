#pragma once

#include "VornCore/Image/ImageFormat.hpp"
#include "VornCore/JSON/RawValues.hpp"

#include <array>
#include <optional>
#include <string_view>
#include <vector>

namespace vorn {

// An output format of a conversion, image or not.
enum class ConversionFormat { png, jpeg, heic, tiff, avif, pdf, text, markdown };

inline constexpr RawValueTable<ConversionFormat, 8> conversionFormatRawValues{{
    {ConversionFormat::png, "png"},
    {ConversionFormat::jpeg, "jpeg"},
    {ConversionFormat::heic, "heic"},
    {ConversionFormat::tiff, "tiff"},
    {ConversionFormat::avif, "avif"},
    {ConversionFormat::pdf, "pdf"},
    {ConversionFormat::text, "text"},
    {ConversionFormat::markdown, "markdown"},
}};

inline constexpr std::array<ConversionFormat, 8> allConversionFormats{
    ConversionFormat::png,  ConversionFormat::jpeg,    ConversionFormat::heic,
    ConversionFormat::tiff, ConversionFormat::avif,    ConversionFormat::pdf,
    ConversionFormat::text, ConversionFormat::markdown};

// The quality converters use when a request names none.
inline constexpr double conversionDefaultQuality = 0.9;

std::string_view rawValue(ConversionFormat format);
// Exact raw values only: no aliases, no trimming, case-sensitive.
std::optional<ConversionFormat> conversionFormatFromRawValue(std::string_view raw);
// A name typed by a person or an agent: spaces and tabs trimmed, any letter case, and the
// aliases jpg, tif, heif, txt, plain, plaintext and md.
std::optional<ConversionFormat> conversionFormatFromName(std::string_view name);
// A file-name extension; empty gives absent, anything else goes through the names.
std::optional<ConversionFormat> conversionFormatFromPathExtension(std::string_view extension);

std::string_view title(ConversionFormat format);
std::string_view fileExtension(ConversionFormat format);
std::string_view mimeType(ConversionFormat format);
bool isImage(ConversionFormat format);
bool isLossy(ConversionFormat format);
bool isText(ConversionFormat format);
bool takesSizeOptions(ConversionFormat format);
std::optional<ImageFormat> imageFormat(ConversionFormat format);
std::optional<std::string_view> typeIdentifier(ConversionFormat format);
// The uniform type of the output; avif and markdown fall back to generic types when the
// type table does not know theirs.
std::string_view contentType(ConversionFormat format);

// Whether this machine can write the format: heic and avif need their encoders.
bool isAvailable(ConversionFormat format);
std::vector<ConversionFormat> availableConversionFormats();

} // namespace vorn
