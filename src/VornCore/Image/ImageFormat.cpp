#include "VornCore/Image/ImageFormat.hpp"

#include "Platform/ImageIO/ImageIO.hpp"
#include "Platform/ImageIO/UniformTypes.hpp"
#include "VornCore/Text/UnicodeText.hpp"

#include <algorithm>

namespace vorn {

namespace {

struct FormatFacts {
    std::string_view fileExtension;
    std::string_view typeIdentifier;
    std::string_view mimeType;
    bool isLossy;
};

constexpr std::array<FormatFacts, 6> facts{{
    {"png", "public.png", "image/png", false},
    {"jpg", "public.jpeg", "image/jpeg", true},
    {"heic", "public.heic", "image/heic", true},
    {"tiff", "public.tiff", "image/tiff", false},
    {"gif", "com.compuserve.gif", "image/gif", false},
    {"webp", "org.webmproject.webp", "image/webp", true},
}};

const FormatFacts& factsOf(ImageFormat format) { return facts[static_cast<std::size_t>(format)]; }

} // namespace

std::string_view rawValue(ImageFormat format) { return rawValueIn(imageFormatRawValues, format); }

std::optional<ImageFormat> imageFormatFromRawValue(std::string_view raw) {
    return caseFromRawValue(imageFormatRawValues, raw);
}

std::optional<ImageFormat> imageFormatFromTypeIdentifier(std::string_view identifier) {
    for (const auto format : allImageFormats)
        if (typeIdentifier(format) == identifier) return format;
    if (platform::uniformType(identifier) == nullptr) return std::nullopt;
    for (const auto format : allImageFormats)
        if (platform::typeConforms(identifier, typeIdentifier(format))) return format;
    return std::nullopt;
}

std::optional<ImageFormat> imageFormatFromFileExtension(std::string_view extension) {
    const std::string lower = rootLowerCased(extension);
    const auto* type = platform::uniformTypeForExtension(lower);
    if (type == nullptr || !platform::typeConforms(type->identifier, "public.data"))
        return std::nullopt;
    return imageFormatFromTypeIdentifier(type->identifier);
}

std::string_view fileExtension(ImageFormat format) { return factsOf(format).fileExtension; }
std::string_view typeIdentifier(ImageFormat format) { return factsOf(format).typeIdentifier; }
std::string_view mimeType(ImageFormat format) { return factsOf(format).mimeType; }
bool isLossy(ImageFormat format) { return factsOf(format).isLossy; }

bool isEncodable(ImageFormat format) {
    switch (format) {
    case ImageFormat::png:
    case ImageFormat::jpeg:
    case ImageFormat::tiff:
        return true;
    case ImageFormat::heic:
        return systemEncodableTypes().count(std::string(typeIdentifier(format))) > 0;
    case ImageFormat::gif:
    case ImageFormat::webp:
        return false;
    }
    return false;
}

const std::set<std::string>& systemEncodableTypes() {
    static const std::set<std::string> types = [] {
        try {
            const auto& list = platform::encodableTypeIdentifiers();
            return std::set<std::string>(list.begin(), list.end());
        } catch (const std::exception&) {
            return std::set<std::string>{}; // an unreadable answer counts as none
        }
    }();
    return types;
}

} // namespace vorn
