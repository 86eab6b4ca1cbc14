#pragma once

#include "VornDocument/Document/Document.hpp"
#include "VornDocument/Document/ValidationProblem.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vorn {

class DocumentMigrator;

// The file form of a document: a folder "<name>.kivvo" holding document.json, exactly one
// original image (original.png or original.heic), optionally thumbnail.png and ocr.json, and
// an assets/ folder with one file per asset. The value holds every byte in memory and
// enforces nothing itself; reading returns only what passes the layout's checks, and writing
// refuses what reading would refuse or drop.
//
// Reading and writing run synchronously on the caller's thread and hold no lock. Members are
// reached through their folder's descriptor and never through a symbolic link, so nothing
// named inside a package can lead outside it.
struct VornPackage {
    using Bytes = std::vector<std::uint8_t>;

    struct FileName {
        FileName() = delete;
        static constexpr std::string_view document = "document.json";
        static constexpr std::string_view thumbnail = "thumbnail.png";
        static constexpr std::string_view ocr = "ocr.json";
        static constexpr std::string_view assetsDirectory = "assets";
    };

    static constexpr std::string_view pathExtension = "kivvo";
    static constexpr std::string_view legacyPathExtension = "vorn";
    static constexpr std::array<std::string_view, 2> readablePathExtensions{"kivvo", "vorn"};
    static constexpr std::string_view typeIdentifier = "com.orvaneworks.kivvostudio.document";
    static constexpr std::string_view legacyTypeIdentifier = "com.orvaneworks.vornhold.vorn";

    struct OriginalImage {
        enum class Format { png, heic };
        static constexpr std::array<Format, 2> allFormats{Format::png, Format::heic};

        Bytes data;
        Format format = Format::png;

        bool operator==(const OriginalImage&) const = default;

        static std::string_view rawValue(Format format);
        // Exactly "png" or "heic", case and all.
        static std::optional<Format> formatFromRawValue(std::string_view text);
        // "original." followed by the raw value.
        static std::string fileName(Format format);
    };

    // The item types as the file system reports them, never following a final symbolic link.
    enum class FileType { regularFile, directory, symbolicLink, other };

    // What reading gathered from a folder, or what a caller gathered itself: the top-level
    // member files by name, and the asset files by name (absent without an assets folder).
    struct Files {
        std::map<std::string, Bytes> members;
        std::optional<std::map<std::string, Bytes>> assets{};

        bool operator==(const Files&) const = default;

        // The only top-level names reading looks at, in the order it reads them.
        static const std::array<std::string_view, 5> memberNames;
    };

    Document document;
    OriginalImage original;
    std::optional<Bytes> thumbnailPNG{};
    std::optional<Bytes> ocrJSON{};
    std::map<std::string, Bytes> assets{};

    bool operator==(const VornPackage&) const = default;

    // True when the lower-cased extension (without its dot) is one the packages use.
    static bool isPackageExtension(std::string_view extension);
    // The same test on the extension of the path's last component; the disk is not looked at.
    static bool isPackagePath(const std::filesystem::path& path);
    // One visible path component of ASCII letters, digits, ".", "-" and "_", 1 to 255 bytes,
    // never starting with ".".
    static bool isValidAssetName(std::string_view name);
    // "assets/<name>", the name unchecked.
    static std::string assetReference(std::string_view name);
    // The valid asset name after an exact "assets/" prefix, or nothing.
    static std::optional<std::string> assetName(std::string_view reference);

    // The document's problems, its asset references checked against this package's assets.
    std::vector<ValidationProblem> validate(const StyleLibrary& styles) const;

    // The type of the item at the path without following a final symbolic link. Throws
    // VornError (io_error) when the item cannot be examined, most often because nothing is
    // there; callers here take that as "nothing there".
    static FileType fileType(const std::filesystem::path& path);

    // Reads and checks a package folder, decoding document.json strictly through the
    // migrator. Throws VornError: invalid_document for a broken layout, the codec's code for a
    // document that does not decode, io_error for file-system failures and for members larger
    // than the process can hold ("cannot read <name>: Cannot allocate memory", refused before
    // they are read). Never changes the disk.
    static VornPackage read(const std::filesystem::path& folder, const DocumentMigrator& migrator);
    // The content checks of reading on files a caller has gathered itself (the file types are
    // then the caller's to check).
    static VornPackage read(const Files& files, const DocumentMigrator& migrator);
    // The same, taking the bytes over rather than copying them.
    static VornPackage read(Files&& files, const DocumentMigrator& migrator);
    // The document alone: document.json is the only member looked at.
    static Document readDocument(const std::filesystem::path& folder,
                                 const DocumentMigrator& migrator);

    // The member files of a folder, with the layout's file-type and asset-name checks.
    static Files readFiles(const std::filesystem::path& folder);
    // The content checks, with the given reading of document.json, whose failure is passed on.
    static VornPackage read(const Files& files,
                            const std::function<Document(std::string_view)>& decodeDocument);
    static VornPackage read(Files&& files,
                            const std::function<Document(std::string_view)>& decodeDocument);

    // Saves the package as the folder at `target` (its parent must exist), replacing an
    // existing package there in one step, so that the path always names a whole package: the
    // old one or the new one. Throws VornError: invalid_argument for a value that may not be
    // written, the codec's error for a document that cannot be encoded, io_error when the
    // target is not a package or the file system fails; the target is then unchanged.
    void write(const std::filesystem::path& target) const;
};

} // namespace vorn

template <>
struct std::hash<vorn::VornPackage::OriginalImage> {
    std::size_t operator()(const vorn::VornPackage::OriginalImage& image) const noexcept;
};

template <>
struct std::hash<vorn::VornPackage::Files> {
    std::size_t operator()(const vorn::VornPackage::Files& files) const noexcept;
};

template <>
struct std::hash<vorn::VornPackage> {
    std::size_t operator()(const vorn::VornPackage& package) const noexcept;
};
