#include "VornLibrary/CaptureLibrary.hpp"

#include "VornCore/Image/ImageCodec.hpp"
#include "VornCore/SecureRandom.hpp"
#include "VornCore/Text/StringCatalogue.hpp"
#include "VornCore/Text/StringKeys.hpp"
#include "VornDocument/Document/DocumentMigrator.hpp"
#include "VornDocument/Document/VornPackage.hpp"

#include <chrono>
#include <system_error>

namespace vorn {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view stagingPrefix = "VornholdLibraryDuplicate-";

void removeQuietly(const fs::path& path) {
    std::error_code ignored;
    fs::remove_all(path, ignored);
}

} // namespace

fs::path CaptureLibrary::defaultStagingRoot() {
    std::error_code error;
    auto root = fs::temp_directory_path(error);
    return error ? fs::path("/tmp") : root;
}

std::optional<fs::path> CaptureLibrary::restampedPackage(const fs::path& package,
                                                         std::string_view artifactID,
                                                         const fs::path& stagingRoot) {
    std::optional<VornPackage> read;
    try {
        read = VornPackage::read(package, DocumentMigrator::standard());
    } catch (const std::exception&) {
        return std::nullopt;
    }
    read->document.metadata.artifactID = std::string(artifactID);
    // A random name per run: concurrent duplicates never share a staging folder.
    const auto staging = stagingRoot / (std::string(stagingPrefix) + SecureRandom::uuid());
    try {
        createPrivateFolders(staging);
    } catch (const std::exception&) {
        return std::nullopt;
    }
    auto name = package.filename();
    if (name.empty()) name = package.parent_path().filename();
    const auto target = staging / name;
    try {
        read->write(target);
    } catch (const std::exception&) {
        removeQuietly(staging);
        return std::nullopt;
    }
    return target;
}

asio::awaitable<LibraryItem> CaptureLibrary::duplicate(std::string id, std::string newID,
                                                       LibraryActor actor,
                                                       std::optional<fs::path> stagingRoot) {
    return onStrand(duplicateHere(std::move(id), std::move(newID), std::move(actor),
                                  stagingRoot ? std::move(*stagingRoot) : defaultStagingRoot()));
}

asio::awaitable<LibraryItem> CaptureLibrary::duplicateHere(std::string id, std::string newID,
                                                           LibraryActor actor,
                                                           fs::path stagingRoot) {
    const auto canonical = checkedID(id);
    const auto copyID = checkedID(newID);
    auto found = co_await get(canonical);
    if (!found) throw noItem(canonical, VornError::Code::notFound);
    const LibraryItem source = std::move(*found);

    std::optional<std::vector<RecognizedText>> lines;
    if (source.ocrState == LibraryOCRState::done) lines = co_await ocrLines(canonical);

    std::optional<platform::Image> thumbnail;
    if (source.thumbnailURL) {
        try {
            thumbnail = ImageCodec::decode(*source.thumbnailURL, true);
        } catch (const std::exception&) {
            // The copy simply goes without a thumbnail.
        }
    }

    LibraryImport::Content content = LibraryImport::Copy{source.fileURL};
    struct Staging {
        std::optional<fs::path> folder;
        ~Staging() {
            if (folder) removeQuietly(*folder);
        }
    } staging;
    if (source.kind == LibraryItemKind::document) {
        if (auto restamped = restampedPackage(source.fileURL, copyID, stagingRoot)) {
            staging.folder = restamped->parent_path();
            content = LibraryImport::Move{std::move(*restamped)};
        }
    }

    const bool recognised = source.ocrState == LibraryOCRState::done;
    LibraryImport import{
        .id = copyID,
        .kind = source.kind,
        .content = std::move(content),
        .thumbnailSource = std::move(thumbnail),
        .createdAt = std::chrono::system_clock::now(),
        .pixelSize = source.pixelSize,
        .durationSeconds = source.durationSeconds,
        .bundleIdentifier = source.bundleIdentifier,
        .appName = source.appName,
        .windowTitle = source.windowTitle,
        .metadata = source.metadata,
        .tags = source.tags,
        .isFavorite = false,
        .collectionIDs = {},
        .ocrText = recognised ? std::optional(source.ocrText.value_or("")) : std::nullopt,
        .ocrLines = recognised ? std::move(lines) : std::nullopt,
        .originalURL = std::nullopt,
        .origin = ArtifactOrigin::derived,
        .actor = std::move(actor),
        .derivedFrom = canonical,
        .note = source.note,
    };
    auto added = co_await addHere(std::move(import));

    // Without this a failed or skipped source would make a copy the indexer tries again.
    if (source.ocrState != LibraryOCRState::failed && source.ocrState != LibraryOCRState::skipped)
        co_return added;
    co_await setOCR(std::nullopt, std::nullopt, source.ocrState, copyID);
    auto reread = co_await get(copyID);
    co_return reread ? std::move(*reread) : std::move(added);
}

} // namespace vorn
