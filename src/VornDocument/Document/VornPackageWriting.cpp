#include "VornDocument/Document/VornPackage.hpp"

#include "VornCore/Files/AtomicFileWriter.hpp"
#include "VornCore/JSON/JSONReader.hpp"
#include "VornCore/SecureRandom.hpp"
#include "VornCore/Text/UnicodeText.hpp"
#include "VornDocument/Document/DocumentCodec.hpp"
#include "VornDocument/Document/ImageSignature.hpp"
#include "VornDocument/Document/PackageDirectory.hpp"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <array>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <memory>

namespace vorn {
namespace {

namespace fs = std::filesystem;
using FileType = VornPackage::FileType;

std::span<const std::uint8_t> bytesOf(const std::string& text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// What must hold before the disk is touched: everything reading would refuse or drop.
void checkWritable(const VornPackage& package) {
    const auto& original = package.original;
    const bool isPNG = original.format == VornPackage::OriginalImage::Format::png;
    if (!(isPNG ? ImageSignature::isPNG(original.data) : ImageSignature::isHEIC(original.data)))
        throw VornError::invalidArgument(
            fmt::format("original image data is not a valid {} file", isPNG ? "PNG" : "HEIC"));
    if (package.thumbnailPNG && !ImageSignature::isPNG(*package.thumbnailPNG))
        throw VornError::invalidArgument("thumbnail data is not a PNG file");
    if (package.ocrJSON) {
        const auto parsed = parseJSONTextIfValid(std::string_view(
            reinterpret_cast<const char*>(package.ocrJSON->data()), package.ocrJSON->size()));
        if (!parsed || (!parsed->is_object() && !parsed->is_array()))
            throw VornError::invalidArgument("ocr data is not valid JSON");
    }
    for (const auto& [name, content] : package.assets) // a sorted map: the first name in order
        if (!VornPackage::isValidAssetName(name))
            throw VornError::invalidArgument(
                fmt::format("asset file name '{}' is not allowed (letters, digits, '.', '-', '_' "
                            "only; not starting with '.')",
                            visibleText(name)));
}

std::optional<FileType> typeOrNothing(const fs::path& path) {
    try {
        return VornPackage::fileType(path);
    } catch (const VornError&) {
        return std::nullopt;
    }
}

// The parent folder with every symbolic link resolved, or nothing when it does not exist.
std::optional<std::string> resolvedFolder(const fs::path& folder) {
    const std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(folder.c_str(), nullptr),
                                                               &std::free);
    if (!resolved) return std::nullopt;
    return std::string(resolved.get());
}

// Fills the fresh staging folder with exactly the package's members, every file and folder
// flushed, so that once renamed into place it survives a crash as a whole. Returns an error
// number.
int stage(const PackageDirectory& parent, const std::string& stagingName,
          const std::string& documentBytes, const VornPackage& package) {
    if (const int error = parent.makeFolder(stagingName)) return error;
    std::optional<PackageDirectory> staging;
    if (const int error = parent.openChild(stagingName, staging)) return error;
    using Name = VornPackage::FileName;
    if (const int error = staging->writeFile(std::string(Name::document), bytesOf(documentBytes)))
        return error;
    if (const int error = staging->writeFile(
            VornPackage::OriginalImage::fileName(package.original.format), package.original.data))
        return error;
    if (package.thumbnailPNG)
        if (const int error =
                staging->writeFile(std::string(Name::thumbnail), *package.thumbnailPNG))
            return error;
    if (package.ocrJSON)
        if (const int error = staging->writeFile(std::string(Name::ocr), *package.ocrJSON))
            return error;
    if (!package.assets.empty()) {
        const std::string assetsName(Name::assetsDirectory);
        if (const int error = staging->makeFolder(assetsName)) return error;
        std::optional<PackageDirectory> assets;
        if (const int error = staging->openChild(assetsName, assets)) return error;
        for (const auto& [name, content] : package.assets)
            if (const int error = assets->writeFile(name, content)) return error;
        if (const int error = assets->sync()) return error;
    }
    return staging->sync();
}

} // namespace

void VornPackage::write(const std::filesystem::path& target) const {
    checkWritable(*this);
    const std::string documentBytes = DocumentCodec::encode(document);

    // "." and ".." go before anything is resolved; the last component itself never is, so a
    // link standing at the target is seen as a link.
    std::string standardised = fs::absolute(target).lexically_normal().string();
    while (standardised.size() > 1 && standardised.back() == '/') standardised.pop_back();
    const fs::path lexical(standardised);
    const std::string name = lexical.filename().string();
    if (name.empty())
        throw VornError::io(fmt::format(
            "cannot save: {} exists and is not a .kivvo package; refusing to replace it",
            standardised));
    const std::string lexicalParent = lexical.parent_path().string();
    const auto parentPath = resolvedFolder(lexical.parent_path());
    if (!parentPath || typeOrNothing(*parentPath) != FileType::directory)
        throw VornError::io(
            fmt::format("cannot save {}: folder {} does not exist", name, lexicalParent));
    const std::string targetPath = (fs::path(*parentPath) / name).string();

    std::optional<PackageDirectory> parent;
    if (const int error = PackageDirectory::open(*parentPath, parent))
        throw VornError::io(fmt::format("cannot save {}: {}", name, errorDescription(error)));

    bool replacing = false;
    if (const auto existing = parent->typeOf(name)) {
        if (*existing != FileType::directory)
            throw VornError::io(
                fmt::format("cannot save: {} exists and is not a .kivvo package", targetPath));
        const std::string extension = lexical.extension().string();
        const bool isPackage =
            !extension.empty() && isPackageExtension(std::string_view(extension).substr(1)) &&
            parent->typeOf(name + "/" + std::string(FileName::document)) == FileType::regularFile;
        if (!isPackage)
            throw VornError::io(fmt::format(
                "cannot save: {} exists and is not a .kivvo package; refusing to replace it",
                targetPath));
        replacing = true;
    }

    // Hidden and uniquely named beside the target: on the same file system for the rename,
    // never shared by two writes, and never taken for the package by a reader. A crash may
    // leave one behind; it is never read, and the next save does not depend on it. A name too
    // long to carry the 42 more bytes is cut to whole characters, so that every name the file
    // system takes can be saved again.
    const std::string stagingName =
        "." + AtomicFileWriter::temporaryStem(name) + ".tmp-" + SecureRandom::uuid();
    if (const int error = stage(*parent, stagingName, documentBytes, *this)) {
        (void)parent->remove(stagingName);
        throw VornError::io(fmt::format("cannot save {}: {}", name, errorDescription(error)));
    }

    const int renameError =
        replacing ? parent->exchange(stagingName, name) : parent->moveToFreeName(stagingName, name);
    // After an exchange the old package sits at the staging name; after a move nothing does.
    (void)parent->remove(stagingName);
    if (renameError != 0)
        throw VornError::io(fmt::format("cannot save {}: {}", name, errorDescription(renameError)));
    // The rename lives in the parent's entries: without this the new package can vanish in a
    // crash although its files reached the disk.
    if (const int error = parent->sync())
        throw VornError::io(fmt::format("cannot save {}: {}", name, errorDescription(error)));
}

} // namespace vorn
