#include "VornCore/Image/ConversionFormat.hpp"

#include "Platform/ImageIO/UniformTypes.hpp"
#include "VornCore/Text/UnicodeText.hpp"

#include <algorithm>
#include <string>

namespace vorn {

namespace {

struct Facts {
    std::string_view title;
    std::string_view fileExtension;
    std::string_view mimeType;
    bool isImage;
    bool isLossy;
    bool isText;
    bool takesSizeOptions;
    std::optional<ImageFormat> imageFormat;
};

// "Text" and "Markdown" are catalogue keys; until the string catalogue exists their English
// values stand in.
const std::array<Facts, 8> facts{{
    {"PNG", "png", "image/png", true, false, false, true, ImageFormat::png},
    {"JPEG", "jpg", "image/jpeg", true, true, false, true, ImageFormat::jpeg},
    {"HEIC", "heic", "image/heic", true, true, false, true, ImageFormat::heic},
    {"TIFF", "tiff", "image/tiff", true, false, false, true, ImageFormat::tiff},
    {"AVIF", "avif", "image/avif", true, true, false, true, std::nullopt},
    {"PDF", "pdf", "application/pdf", false, false, false, true, std::nullopt},
    {"Text", "txt", "text/plain", false, false, true, false, std::nullopt},
    {"Markdown", "md", "text/markdown", false, false, true, false, std::nullopt},
}};

const Facts& factsOf(ConversionFormat format) { return facts[static_cast<std::size_t>(format)]; }

constexpr std::pair<std::string_view, ConversionFormat> aliases[] = {
    {"jpg", ConversionFormat::jpeg},    {"tif", ConversionFormat::tiff},
    {"heif", ConversionFormat::heic},   {"txt", ConversionFormat::text},
    {"plain", ConversionFormat::text},  {"plaintext", ConversionFormat::text},
    {"md", ConversionFormat::markdown},
};

} // namespace

std::string_view rawValue(ConversionFormat format) {
    return rawValueIn(conversionFormatRawValues, format);
}

std::optional<ConversionFormat> conversionFormatFromRawValue(std::string_view raw) {
    return caseFromRawValue(conversionFormatRawValues, raw);
}

std::optional<ConversionFormat> conversionFormatFromName(std::string_view name) {
    // Spaces and tabs only: a line break is not trimmed, so "png\n" names nothing.
    const auto first = name.find_first_not_of(" \t");
    if (first == std::string_view::npos) return std::nullopt;
    const auto last = name.find_last_not_of(" \t");
    const std::string lower = rootLowerCased(name.substr(first, last - first + 1));
    if (auto format = conversionFormatFromRawValue(lower)) return format;
    for (const auto& [alias, format] : aliases)
        if (alias == lower) return format;
    return std::nullopt;
}

std::optional<ConversionFormat> conversionFormatFromPathExtension(std::string_view extension) {
    if (extension.empty()) return std::nullopt;
    return conversionFormatFromName(extension);
}

std::string_view title(ConversionFormat format) { return factsOf(format).title; }
std::string_view fileExtension(ConversionFormat format) { return factsOf(format).fileExtension; }
std::string_view mimeType(ConversionFormat format) { return factsOf(format).mimeType; }
bool isImage(ConversionFormat format) { return factsOf(format).isImage; }
bool isLossy(ConversionFormat format) { return factsOf(format).isLossy; }
bool isText(ConversionFormat format) { return factsOf(format).isText; }
bool takesSizeOptions(ConversionFormat format) { return factsOf(format).takesSizeOptions; }
std::optional<ImageFormat> imageFormat(ConversionFormat format) {
    return factsOf(format).imageFormat;
}

std::optional<std::string_view> typeIdentifier(ConversionFormat format) {
    if (const auto image = imageFormat(format)) return typeIdentifier(*image);
    if (format == ConversionFormat::avif) return "public.avif";
    return std::nullopt;
}

std::string_view contentType(ConversionFormat format) {
    switch (format) {
    case ConversionFormat::avif:
        return platform::uniformType("public.avif") != nullptr ? "public.avif" : "public.image";
    case ConversionFormat::pdf:
        return "com.adobe.pdf";
    case ConversionFormat::text:
        return "public.plain-text";
    case ConversionFormat::markdown:
        return platform::uniformType("net.daringfireball.markdown") != nullptr
                   ? "net.daringfireball.markdown"
                   : "public.plain-text";
    default:
        return *typeIdentifier(format);
    }
}

bool isAvailable(ConversionFormat format) {
    switch (format) {
    case ConversionFormat::avif:
        return systemEncodableTypes().count("public.avif") > 0;
    case ConversionFormat::heic:
        return systemEncodableTypes().count(std::string(typeIdentifier(ImageFormat::heic))) > 0;
    default:
        return true;
    }
}

std::vector<ConversionFormat> availableConversionFormats() {
    std::vector<ConversionFormat> out;
    for (const auto format : allConversionFormats)
        if (isAvailable(format)) out.push_back(format);
    return out;
}

} // namespace vorn
