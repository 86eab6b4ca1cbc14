#include "VornDocument/Document/VornPackage.hpp"

#include "VornCore/JSON/JSONReader.hpp"
#include "VornCore/Text/UnicodeText.hpp"
#include "VornDocument/Document/DocumentCodec.hpp"
#include "VornDocument/Document/DocumentMigrator.hpp"
#include "VornDocument/Document/ImageSignature.hpp"
#include "VornDocument/Document/PackageDirectory.hpp"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cerrno>

namespace vorn {
namespace {

using FileType = VornPackage::FileType;

[[noreturn]] void refuse(std::string message) {
    throw VornError(DocumentCodec::invalidDocument, std::move(message));
}

// The path as messages show it, without the trailing "/" that names the same folder.
std::string displayPath(const std::filesystem::path& folder) {
    std::string text = folder.string();
    while (text.size() > 1 && text.back() == '/') text.pop_back();
    return text;
}

std::string lastComponent(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos || path.size() == 1 ? path : path.substr(slash + 1);
}

[[noreturn]] void refuseSymbolicLink(const std::string& name) {
    refuse(fmt::format("{} in the package is a symbolic link, which is not allowed", name));
}

[[noreturn]] void refuseIrregular(const std::string& name) {
    refuse(fmt::format("{} in the package is not a regular file", name));
}

// The name comes from outside: escaped, so bytes that are not text or do not show are seen.
[[noreturn]] void refuseAssetName(const std::string& name) {
    refuse(fmt::format("asset file name '{}' is not allowed (letters, digits, '.', '-', '_' only)",
                       visibleText(name)));
}

// One member of the folder, its bytes or nothing when it is absent and optional. The type is
// judged again on the opened file, so an entry swapped for a link or a folder after the first
// look is refused just the same.
std::optional<VornPackage::Bytes> readMember(const PackageDirectory& folder,
                                             const std::string& name, bool required) {
    const auto type = folder.typeOf(name);
    if (!type) {
        if (required) refuse(fmt::format("package is missing {}", name));
        return std::nullopt;
    }
    if (*type == FileType::symbolicLink) refuseSymbolicLink(name);
    if (*type != FileType::regularFile) refuseIrregular(name);
    VornPackage::Bytes content;
    const int error = folder.readFile(name, content);
    if (error == ELOOP) refuseSymbolicLink(name);
    if (error == PackageDirectory::notRegular) refuseIrregular(name);
    if (error != 0)
        throw VornError::io(fmt::format("cannot read {}: {}", name, errorDescription(error)));
    return content;
}

std::map<std::string, VornPackage::Bytes> readAssets(const PackageDirectory& assets) {
    std::vector<std::string> names;
    if (const int error = assets.list(names))
        throw VornError::io("cannot list package assets: " + errorDescription(error));
    std::sort(names.begin(), names.end());
    std::map<std::string, VornPackage::Bytes> files;
    for (const auto& name : names) {
        if (name.starts_with('.')) continue;
        if (!VornPackage::isValidAssetName(name)) refuseAssetName(name);
        files.emplace(name, *readMember(assets, name, true));
    }
    return files;
}

PackageDirectory openPackageFolder(const std::filesystem::path& folder, bool nothingIsAPackage) {
    const std::string path = displayPath(folder);
    const std::string notAPackage =
        fmt::format("{} is not a .kivvo package (expected a directory)", lastComponent(path));
    std::optional<VornPackage::FileType> type;
    try {
        type = VornPackage::fileType(path);
    } catch (const VornError&) {
    }
    if (!type && nothingIsAPackage) refuse(fmt::format("no .kivvo package at {}", path));
    if (type != FileType::directory) refuse(notAPackage);
    std::optional<PackageDirectory> opened;
    const int error = PackageDirectory::open(path, opened);
    if (error == ELOOP || error == ENOTDIR) refuse(notAPackage);
    if (error == ENOENT && nothingIsAPackage) refuse(fmt::format("no .kivvo package at {}", path));
    if (error != 0)
        throw VornError::io(
            fmt::format("cannot read {}: {}", lastComponent(path), errorDescription(error)));
    return std::move(*opened);
}

bool holdsJSONObjectOrArray(const VornPackage::Bytes& bytes) {
    const auto parsed = parseJSONTextIfValid(
        std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    return parsed && (parsed->is_object() || parsed->is_array());
}

} // namespace

VornPackage::Files VornPackage::readFiles(const std::filesystem::path& folder) {
    const PackageDirectory package = openPackageFolder(folder, true);
    Files files;
    for (const auto name : Files::memberNames) {
        if (auto bytes = readMember(package, std::string(name), false))
            files.members.emplace(name, std::move(*bytes));
    }
    const std::string assetsName(FileName::assetsDirectory);
    const auto assetsType = package.typeOf(assetsName);
    if (!assetsType) return files;
    const auto notAFolder = [] { refuse("'assets' in the package must be a directory"); };
    if (*assetsType != FileType::directory) notAFolder();
    std::optional<PackageDirectory> assets;
    const int error = package.openChild(assetsName, assets);
    if (error == ELOOP || error == ENOTDIR) notAFolder();
    if (error != 0) throw VornError::io("cannot list package assets: " + errorDescription(error));
    files.assets = readAssets(*assets);
    return files;
}

VornPackage VornPackage::read(const Files& files,
                              const std::function<Document(std::string_view)>& decodeDocument) {
    const auto documentBytes = files.members.find(std::string(FileName::document));
    if (documentBytes == files.members.end()) refuse("package is missing document.json");
    const auto& bytes = documentBytes->second;
    Document document =
        decodeDocument(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));

    std::optional<OriginalImage> original;
    for (const auto format : OriginalImage::allFormats) {
        const auto found = files.members.find(OriginalImage::fileName(format));
        if (found == files.members.end()) continue;
        if (original) refuse("package has both original.png and original.heic; keep one");
        original = OriginalImage{.data = found->second, .format = format};
    }
    if (!original) refuse("package is missing its original image (original.png or original.heic)");
    const bool recognised = original->format == OriginalImage::Format::png
                                ? ImageSignature::isPNG(original->data)
                                : ImageSignature::isHEIC(original->data);
    if (!recognised) {
        const std::string format = original->format == OriginalImage::Format::png ? "PNG" : "HEIC";
        refuse(fmt::format("{} is not a valid {} file", OriginalImage::fileName(original->format),
                           format));
    }

    VornPackage package{.document = std::move(document), .original = std::move(*original)};
    // A broken thumbnail or recognised text is only a cache of the original: dropped, not fatal.
    if (const auto thumbnail = files.members.find(std::string(FileName::thumbnail));
        thumbnail != files.members.end() && ImageSignature::isPNG(thumbnail->second))
        package.thumbnailPNG = thumbnail->second;
    if (const auto ocr = files.members.find(std::string(FileName::ocr));
        ocr != files.members.end() && holdsJSONObjectOrArray(ocr->second))
        package.ocrJSON = ocr->second;
    if (files.assets) {
        for (const auto& [name, content] : *files.assets) {
            if (name.starts_with('.')) continue;
            if (!isValidAssetName(name)) refuseAssetName(name);
            package.assets.emplace(name, content);
        }
    }
    return package;
}

VornPackage VornPackage::read(const std::filesystem::path& folder,
                              const DocumentMigrator& migrator) {
    return read(readFiles(folder), migrator);
}

VornPackage VornPackage::read(const Files& files, const DocumentMigrator& migrator) {
    return read(files, [&migrator](std::string_view bytes) {
        return DocumentCodec::decode(bytes, migrator);
    });
}

Document VornPackage::readDocument(const std::filesystem::path& folder,
                                   const DocumentMigrator& migrator) {
    const PackageDirectory package = openPackageFolder(folder, false);
    const auto bytes = *readMember(package, std::string(FileName::document), true);
    return DocumentCodec::decode(
        std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), migrator);
}

} // namespace vorn
