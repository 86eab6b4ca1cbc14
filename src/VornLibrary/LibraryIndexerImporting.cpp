#include "VornLibrary/LibraryIndexer.hpp"

#include "Platform/Folders/FileCalls.hpp"
#include "VornCore/Identity/VornLog.hpp"
#include "VornCore/SecureRandom.hpp"
#include "VornCore/Text/StringCatalogue.hpp"
#include "VornCore/Text/StringKeys.hpp"
#include "VornDocument/Document/DocumentMigrator.hpp"
#include "VornDocument/Document/VornPackage.hpp"
#include "VornLibrary/CaptureLibrary.hpp"
#include "VornLibrary/LibraryIndexerQueue.hpp"

#include <spdlog/spdlog.h>

#include <chrono>
#include <cmath>
#include <set>
#include <system_error>

namespace vorn {

namespace {

Date creationDate(const std::filesystem::path& file) {
    std::int64_t seconds = 0;
    std::uint32_t nanoseconds = 0;
    if (platform::FileCalls::creationTime(file.string(), seconds, nanoseconds) != 0)
        return std::chrono::system_clock::now();
    return Date(std::chrono::duration_cast<Date::duration>(std::chrono::seconds(seconds) +
                                                           std::chrono::nanoseconds(nanoseconds)));
}

// Removes the staging folder of a re-stamped package however the import ends.
struct StagingFolder {
    std::optional<std::filesystem::path> path;
    ~StagingFolder() {
        std::error_code ignored;
        if (path) std::filesystem::remove_all(*path, ignored);
    }
};

} // namespace

asio::awaitable<LibraryItem> LibraryIndexer::importFile(std::filesystem::path file,
                                                        std::optional<Date> createdAt,
                                                        std::vector<std::string> tags,
                                                        std::optional<platform::Image> poster) {
    auto extension = file.extension().string();
    if (!extension.empty()) extension.erase(0, 1);
    const auto itemKind = kind(extension);
    const bool isImage =
        itemKind == LibraryItemKind::screenshot || itemKind == LibraryItemKind::gif;

    // Decoding and rendering run off the indexer's way. An image file that cannot be decoded
    // would become an item nothing can show, so it is refused; a package or video without a
    // still is stored all the same.
    auto still = [](std::filesystem::path path, LibraryItemKind of,
                    std::shared_ptr<const LibraryDocumentRendering> renderer,
                    bool mustDecode) -> asio::awaitable<std::optional<platform::Image>> {
        try {
            co_return stillImage(path, of, renderer.get());
        } catch (...) {
            if (mustDecode) throw;
        }
        co_return std::nullopt;
    };
    auto image = co_await platform::runOn<std::optional<platform::Image>>(
        platform::makeStrand(m_executor), still(file, itemKind, m_queue->renderer, isImage));

    std::optional<platform::Image> thumbnail = image;
    if (!thumbnail && itemKind == LibraryItemKind::recording) thumbnail = poster;
    std::optional<PixelSize> pixelSize;
    if (image) pixelSize = PixelSize{image->width(), image->height()};

    const auto id = SecureRandom::uuid();
    LibraryImport::Content content = LibraryImport::Copy{file};
    StagingFolder staging;
    if (itemKind == LibraryItemKind::document) {
        auto restamp =
            [](std::filesystem::path package,
               std::string newID) -> asio::awaitable<std::optional<std::filesystem::path>> {
            std::optional<std::string> artifactID;
            try {
                artifactID = VornPackage::read(package, DocumentMigrator::standard())
                                 .document.metadata.artifactID;
            } catch (const std::exception&) {
            }
            if (!artifactID) co_return std::nullopt;
            auto copy = CaptureLibrary::restampedPackage(package, newID,
                                                         CaptureLibrary::defaultStagingRoot());
            if (!copy)
                throw VornError(VornError::Code::ioError,
                                StringCatalogue::text(strings::libraryArtifactIDNotReplaced));
            co_return copy;
        };
        auto copy = co_await platform::runOn<std::optional<std::filesystem::path>>(
            platform::makeStrand(m_executor), restamp(file, id));
        if (copy) {
            staging.path = copy->parent_path();
            content = LibraryImport::Move{*copy};
        }
    }

    LibraryImport import{.id = id,
                         .kind = itemKind,
                         .content = std::move(content),
                         .thumbnailSource = std::move(thumbnail),
                         .createdAt = createdAt.value_or(creationDate(file)),
                         .pixelSize = pixelSize,
                         .tags = std::move(tags),
                         .originalURL = file,
                         .actor = LibraryActor::user()};
    auto item = co_await m_library->add(std::move(import));
    if (itemKind == LibraryItemKind::recording ||
        (itemKind == LibraryItemKind::document && !image)) {
        co_await m_library->setOCR(std::nullopt, std::nullopt, LibraryOCRState::skipped, item.id);
        item.ocrState = LibraryOCRState::skipped;
    } else {
        co_await enqueue(item.id, std::nullopt);
    }
    co_return item;
}

asio::awaitable<LibraryItem> LibraryIndexer::indexRecording(LibraryRecording recording) {
    const auto itemKind =
        recording.kind == LibraryItemKind::gif ? LibraryItemKind::gif : LibraryItemKind::recording;
    const auto logger = VornLog::logger("VornLibrary");
    if (recording.id) {
        auto existing = co_await m_library->get(*recording.id);
        if (existing) {
            if (existing->kind != itemKind)
                throw VornError::invalidArgument(
                    StringCatalogue::text(strings::libraryItemOtherKind,
                                          {{"id", CaptureLibrary::checkedID(*recording.id)}}));
            logger->info("The recording is already in the library under its id; not adding it "
                         "again");
            co_return *existing;
        }
    }
    std::set<std::string> paths;
    for (const auto& original : recording.existingOriginals) paths.insert(original.string());
    for (const auto& path : paths) {
        const auto found = co_await m_library->itemsWithOriginalPath(path);
        for (const auto& item : found) {
            const auto apart = std::chrono::duration<double>(item.createdAt - recording.createdAt);
            if (item.kind == itemKind && std::abs(apart.count()) < 0.001) {
                logger->info("The recording is already in the library; not adding it again");
                co_return item;
            }
        }
    }

    std::optional<platform::Image> thumbnail = recording.thumbnail;
    if (!recording.keyframes.empty()) thumbnail = recording.keyframes.front();
    LibraryImport::Content content = LibraryImport::Copy{recording.videoURL};
    if (recording.moveFile) content = LibraryImport::Move{recording.videoURL};
    LibraryImport import{
        .id = recording.id.value_or(SecureRandom::uuid()),
        .kind = itemKind,
        .content = std::move(content),
        .thumbnailSource = std::move(thumbnail),
        .createdAt = recording.createdAt,
        .pixelSize = recording.pixelSize,
        .durationSeconds = recording.durationSeconds,
        .bundleIdentifier = recording.bundleIdentifier,
        .appName = recording.appName,
        .windowTitle = recording.windowTitle,
        .metadata = recording.metadata,
        .originalURL = recording.moveFile
                           ? std::nullopt
                           : std::optional<std::filesystem::path>(recording.videoURL),
        .origin = recording.origin,
        .actor = recording.actor,
        .derivedFrom = recording.derivedFrom,
    };
    auto item = co_await m_library->add(std::move(import));
    if (recording.keyframes.empty()) {
        co_await m_library->setOCR(std::nullopt, std::nullopt, LibraryOCRState::skipped, item.id);
        item.ocrState = LibraryOCRState::skipped;
    } else {
        co_await enqueue(item.id, std::move(recording.keyframes));
    }
    co_return item;
}

} // namespace vorn
