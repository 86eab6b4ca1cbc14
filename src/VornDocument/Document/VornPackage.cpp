#include "VornDocument/Document/VornPackage.hpp"

#include "VornCore/Hashing.hpp"
#include "VornCore/VornError.hpp"

#include <algorithm>
#include <cerrno>
#include <set>
#include <string>

#include <sys/stat.h>

namespace vorn {
namespace {

constexpr std::string_view assetPrefix = "assets/";
constexpr std::size_t maximumAssetNameBytes = 255;

bool isAssetNameCharacter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' ||
           c == '-' || c == '_';
}

std::size_t hashBytes(const VornPackage::Bytes& bytes) {
    return std::hash<std::string_view>{}(
        std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

// An absent value hashes apart from every present one, the empty one included.
std::size_t hashOptionalBytes(const std::optional<VornPackage::Bytes>& bytes) {
    std::size_t seed = bytes.has_value();
    if (bytes) hashCombine(seed, hashBytes(*bytes));
    return seed;
}

std::size_t hashByteMap(const std::map<std::string, VornPackage::Bytes>& map) {
    std::size_t seed = map.size();
    for (const auto& [name, bytes] : map) {
        hashCombine(seed, std::hash<std::string>{}(name));
        hashCombine(seed, hashBytes(bytes));
    }
    return seed;
}

} // namespace

const std::array<std::string_view, 5> VornPackage::Files::memberNames{
    FileName::document, "original.png", "original.heic", FileName::thumbnail, FileName::ocr};

std::string_view VornPackage::OriginalImage::rawValue(Format format) {
    return format == Format::png ? "png" : "heic";
}

std::optional<VornPackage::OriginalImage::Format>
VornPackage::OriginalImage::formatFromRawValue(std::string_view text) {
    for (const Format format : allFormats)
        if (rawValue(format) == text) return format;
    return std::nullopt;
}

std::string VornPackage::OriginalImage::fileName(Format format) {
    return "original." + std::string(rawValue(format));
}

bool VornPackage::isPackageExtension(std::string_view extension) {
    std::string lowered(extension);
    std::transform(lowered.begin(), lowered.end(), lowered.begin(), [](unsigned char c) {
        return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    });
    return std::find(readablePathExtensions.begin(), readablePathExtensions.end(), lowered) !=
           readablePathExtensions.end();
}

bool VornPackage::isPackagePath(const std::filesystem::path& path) {
    // A trailing "/" names the same folder; look at the last component that has a name.
    auto last = path.filename();
    if (last.empty()) last = path.parent_path().filename();
    const std::string extension = last.extension().string();
    return !extension.empty() && isPackageExtension(std::string_view(extension).substr(1));
}

bool VornPackage::isValidAssetName(std::string_view name) {
    return !name.empty() && name.size() <= maximumAssetNameBytes && name.front() != '.' &&
           std::all_of(name.begin(), name.end(), isAssetNameCharacter);
}

std::string VornPackage::assetReference(std::string_view name) {
    return std::string(assetPrefix) + std::string(name);
}

std::optional<std::string> VornPackage::assetName(std::string_view reference) {
    if (!reference.starts_with(assetPrefix)) return std::nullopt;
    const auto name = reference.substr(assetPrefix.size());
    if (!isValidAssetName(name)) return std::nullopt;
    return std::string(name);
}

std::vector<ValidationProblem> VornPackage::validate(const StyleLibrary& styles) const {
    std::set<std::string> names;
    for (const auto& [name, bytes] : assets) names.insert(name);
    return document.validate(styles, names);
}

VornPackage::FileType VornPackage::fileType(const std::filesystem::path& path) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) throw VornError::posix(errno, "lstat", path.string());
    if (S_ISREG(info.st_mode)) return FileType::regularFile;
    if (S_ISDIR(info.st_mode)) return FileType::directory;
    if (S_ISLNK(info.st_mode)) return FileType::symbolicLink;
    return FileType::other;
}

} // namespace vorn

std::size_t std::hash<vorn::VornPackage::OriginalImage>::operator()(
    const vorn::VornPackage::OriginalImage& image) const noexcept {
    std::size_t seed = vorn::hashBytes(image.data);
    vorn::hashCombine(seed, std::hash<std::string_view>{}(
                                vorn::VornPackage::OriginalImage::rawValue(image.format)));
    return seed;
}

std::size_t std::hash<vorn::VornPackage::Files>::operator()(
    const vorn::VornPackage::Files& files) const noexcept {
    std::size_t seed = vorn::hashByteMap(files.members);
    vorn::hashCombine(seed, files.assets.has_value());
    if (files.assets) vorn::hashCombine(seed, vorn::hashByteMap(*files.assets));
    return seed;
}

std::size_t
std::hash<vorn::VornPackage>::operator()(const vorn::VornPackage& package) const noexcept {
    std::size_t seed = std::hash<vorn::Document>{}(package.document);
    vorn::hashCombine(seed, std::hash<vorn::VornPackage::OriginalImage>{}(package.original));
    vorn::hashCombine(seed, vorn::hashOptionalBytes(package.thumbnailPNG));
    vorn::hashCombine(seed, vorn::hashOptionalBytes(package.ocrJSON));
    vorn::hashCombine(seed, vorn::hashByteMap(package.assets));
    return seed;
}
