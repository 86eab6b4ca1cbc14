#include "VornDocument/Document/VornPackage.hpp"

#include "Platform/Process/MemoryLimit.hpp"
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
#include <new>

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

// The bytes one read may still take: what the process can hold, less what it already read.
// Sizes come from outside, so they are checked before anything is allocated for them.
struct ReadBudget {
    std::uint64_t remaining = platform::processMemoryLimit();
};

// One member of the folder, its bytes or nothing when it is absent and optional. The type is
// judged again on the opened file, so an entry swapped for a link or a folder after the first
// look is refused just the same.
std::optional<VornPackage::Bytes> readMember(const PackageDirectory& folder,
                                             const std::string& name, bool required,
                                             ReadBudget& budget) {
    const auto type = folder.typeOf(name);
    if (!type) {
        if (required) refuse(fmt::format("package is missing {}", name));
        return std::nullopt;
    }
    if (*type == FileType::symbolicLink) refuseSymbolicLink(name);
    if (*type != FileType::regularFile) refuseIrregular(name);
    VornPackage::Bytes content;
    const int error = folder.readFile(name, content, budget.remaining);
    if (error == ELOOP) refuseSymbolicLink(name);
    if (error == PackageDirectory::notRegular) refuseIrregular(name);
    if (error != 0)
        throw VornError::io(fmt::format("cannot read {}: {}", name, errorDescription(error)));
    budget.remaining -= content.size();
    return content;
}

std::map<std::string, VornPackage::Bytes> readAssets(const PackageDirectory& assets,
                                                     ReadBudget& budget) {
    std::vector<std::string> names;
    if (const int error = assets.list(names))
        throw VornError::io("cannot list package assets: " + errorDescription(error));
    std::sort(names.begin(), names.end());
    std::map<std::string, VornPackage::Bytes> files;
    for (const auto& name : names) {
        if (name.starts_with('.')) continue;
        if (!VornPackage::isValidAssetName(name)) refuseAssetName(name);
        files.emplace(name, *readMember(assets, name, true, budget));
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

// Memory running out anywhere in a read is a read that failed, in the form reading documents.
template <class Read>
auto failingForMemory(std::string_view subject, Read&& read) {
    try {
        return read();
    } catch (const std::bad_alloc&) {
        throw VornError::io(fmt::format("cannot read {}: {}", subject, errorDescription(ENOMEM)));
    }
}

bool holdsJSONObjectOrArray(const VornPackage::Bytes& bytes) {
    const auto parsed = parseJSONTextIfValid(
        std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    return parsed && (parsed->is_object() || parsed->is_array());
}

// The content checks. The bytes move from the files into the package: a package is held in
// memory once, however large its original and assets.
VornPackage checked(VornPackage::Files&& files,
                    const std::function<Document(std::string_view)>& decodeDocument) {
    using FileName = VornPackage::FileName;
    using OriginalImage = VornPackage::OriginalImage;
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
        original = OriginalImage{.data = std::move(found->second), .format = format};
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
        package.thumbnailPNG = std::move(thumbnail->second);
    if (const auto ocr = files.members.find(std::string(FileName::ocr));
        ocr != files.members.end() && holdsJSONObjectOrArray(ocr->second))
        package.ocrJSON = std::move(ocr->second);
    if (files.assets) {
        for (auto& [name, content] : *files.assets) {
            if (name.starts_with('.')) continue;
            if (!VornPackage::isValidAssetName(name)) refuseAssetName(name);
            package.assets.emplace(name, std::move(content));
        }
    }
    return package;
}

} // namespace

VornPackage::Files VornPackage::readFiles(const std::filesystem::path& folder) {
    return failingForMemory(lastComponent(displayPath(folder)), [&] {
        const PackageDirectory package = openPackageFolder(folder, true);
        ReadBudget budget;
        Files files;
        for (const auto name : Files::memberNames) {
            if (auto bytes = readMember(package, std::string(name), false, budget))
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
        if (error != 0)
            throw VornError::io("cannot list package assets: " + errorDescription(error));
        files.assets = readAssets(*assets, budget);
        return files;
    });
}

VornPackage VornPackage::read(const Files& files,
                              const std::function<Document(std::string_view)>& decodeDocument) {
    return read(failingForMemory("the package", [&] { return Files(files); }), decodeDocument);
}

VornPackage VornPackage::read(Files&& files,
                              const std::function<Document(std::string_view)>& decodeDocument) {
    return failingForMemory("the package",
                            [&] { return checked(std::move(files), decodeDocument); });
}

VornPackage VornPackage::read(const std::filesystem::path& folder,
                              const DocumentMigrator& migrator) {
    return read(readFiles(folder), migrator);
}

VornPackage VornPackage::read(const Files& files, const DocumentMigrator& migrator) {
    return read(failingForMemory("the package", [&] { return Files(files); }), migrator);
}

VornPackage VornPackage::read(Files&& files, const DocumentMigrator& migrator) {
    return read(std::move(files), [&migrator](std::string_view bytes) {
        return DocumentCodec::decode(bytes, migrator);
    });
}

Document VornPackage::readDocument(const std::filesystem::path& folder,
                                   const DocumentMigrator& migrator) {
    return failingForMemory(lastComponent(displayPath(folder)), [&] {
        const PackageDirectory package = openPackageFolder(folder, false);
        ReadBudget budget;
        const auto bytes = *readMember(package, std::string(FileName::document), true, budget);
        return DocumentCodec::decode(
            std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), migrator);
    });
}

} // namespace vorn
