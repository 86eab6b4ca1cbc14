#include "Platform/ImageIO/UniformTypes.hpp"

#include <algorithm>
#include <cctype>

namespace vorn::platform {

namespace {

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

} // namespace

const std::vector<UniformType>& uniformTypes() {
    static const std::vector<UniformType> table = {
        {"public.item", "", {}, {}},
        {"public.data", "application/octet-stream", {}, {"public.item"}},
        {"public.content", "", {}, {}},
        {"public.image", "", {}, {"public.data", "public.content"}},
        {"public.png", "image/png", {"png"}, {"public.image"}},
        {"public.jpeg", "image/jpeg", {"jpg", "jpeg", "jpe", "jfif"}, {"public.image"}},
        {"public.heif-standard", "", {}, {"public.image"}},
        {"public.heif", "image/heif", {"heif", "hif"}, {"public.heif-standard"}},
        {"public.heic", "image/heic", {"heic"}, {"public.heif-standard"}},
        {"public.heics", "image/heic-sequence", {"heics"}, {"public.heif-standard"}},
        {"public.avif", "image/avif", {"avif"}, {"public.image"}},
        {"public.tiff", "image/tiff", {"tiff", "tif"}, {"public.image"}},
        {"com.compuserve.gif", "image/gif", {"gif"}, {"public.image"}},
        {"org.webmproject.webp", "image/webp", {"webp"}, {"public.image"}},
        {"com.microsoft.bmp", "image/bmp", {"bmp"}, {"public.image"}},
        {"public.camera-raw-image", "", {}, {"public.image"}},
        {"com.adobe.raw-image", "image/x-adobe-dng", {"dng"}, {"public.camera-raw-image"}},
        {"com.adobe.pdf", "application/pdf", {"pdf"}, {"public.data", "public.content"}},
        {"public.text", "", {}, {"public.data", "public.content"}},
        {"public.plain-text", "text/plain", {"txt", "text"}, {"public.text"}},
        {"net.daringfireball.markdown", "text/markdown", {"md", "markdown"}, {"public.plain-text"}},
    };
    return table;
}

const UniformType* uniformType(std::string_view identifier) {
    for (const auto& type : uniformTypes())
        if (type.identifier == identifier) return &type;
    return nullptr;
}

const UniformType* uniformTypeForExtension(std::string_view extension) {
    if (extension.empty()) return nullptr;
    for (const auto& type : uniformTypes())
        for (const auto candidate : type.extensions)
            if (equalsIgnoringCase(candidate, extension)) return &type;
    return nullptr;
}

const UniformType* uniformTypeForMIMEType(std::string_view mimeType) {
    if (mimeType.empty()) return nullptr;
    for (const auto& type : uniformTypes())
        if (equalsIgnoringCase(type.mimeType, mimeType)) return &type;
    return nullptr;
}

bool typeConforms(std::string_view identifier, std::string_view parent) {
    if (identifier == parent) return true;
    const UniformType* type = uniformType(identifier);
    if (type == nullptr) return false;
    // The table is a small acyclic graph, so plain recursion ends.
    return std::any_of(type->conformsTo.begin(), type->conformsTo.end(),
                       [&](std::string_view up) { return typeConforms(up, parent); });
}

} // namespace vorn::platform
