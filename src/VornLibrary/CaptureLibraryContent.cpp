#include "VornLibrary/CaptureLibrary.hpp"

#include "Platform/SQL/SQLConnection.hpp"
#include "VornCore/SecureRandom.hpp"
#include "VornCore/Text/StringCatalogue.hpp"
#include "VornCore/Text/StringKeys.hpp"
#include "VornLibrary/ItemRow.hpp"

#include <chrono>

namespace vorn {

namespace fs = std::filesystem;

namespace {

struct StoredRevision {
    std::int64_t revision = 1;
    double createdAt = 0;
};

} // namespace

VornError CaptureLibrary::revisionConflict(std::string_view id, std::int64_t current,
                                           std::int64_t expected) {
    return VornError(VornError::Code::conflict,
                     StringCatalogue::text(strings::libraryRevisionConflict,
                                           {{"id", std::string(id)},
                                            {"current", std::to_string(current)},
                                            {"expected", std::to_string(expected)}}));
}

asio::awaitable<LibraryItem>
CaptureLibrary::replaceContent(std::string id, LibraryContentReplacement replacement,
                               std::optional<std::int64_t> expectedRevision, LibraryActor actor) {
    return onStrand(
        replaceHere(std::move(id), std::move(replacement), expectedRevision, std::move(actor)));
}

asio::awaitable<LibraryItem>
CaptureLibrary::replaceHere(std::string id, LibraryContentReplacement replacement,
                            std::optional<std::int64_t> expectedRevision, LibraryActor actor) {
    const auto canonical = checkedID(id);
    auto lookup = [canonical](platform::SQLConnection& db) -> std::optional<StoredRevision> {
        auto cursor = db.query("SELECT revision, created_at FROM item WHERE id = ?", canonical);
        if (!cursor.next()) return std::nullopt;
        return StoredRevision{cursor.row().get<std::optional<std::int64_t>>(0).value_or(1),
                              cursor.row().get<double>(1)};
    };
    const auto stored = co_await read(std::move(lookup));
    if (!stored) throw noItem(canonical, VornError::Code::notFound);
    // Only saves the file work; the write below decides.
    if (expectedRevision && *expectedRevision != stored->revision)
        throw revisionConflict(canonical, stored->revision, *expectedRevision);

    const auto extension =
        sanitizedExtension(LibraryImport::wantedExtension(replacement.content), replacement.kind);
    // A fresh stem lets the new file lie beside the old one until the row points to it.
    const auto stem =
        lowerCasedID(canonical) + "-" + lowerCasedID(SecureRandom::uuid().substr(0, 8));
    const auto relativePath = itemRelativePath(stem, extension, libraryDate(stored->createdAt));
    const auto fileURL = url(relativePath);
    const std::string thumbnailStem = std::string(thumbnailsFolder) + "/" + stem;
    const std::vector<std::string> reserved = {relativePath, thumbnailStem + ".jpg",
                                               thumbnailStem + ".png"};
    {
        std::lock_guard lock(m_inFlightMutex);
        m_inFlight.insert(reserved.begin(), reserved.end());
    }
    struct Release {
        CaptureLibrary& library;
        const std::vector<std::string>& paths;
        ~Release() { library.release(paths); }
    } releaseOnExit{*this, reserved};

    try {
        createPrivateFolders(fileURL.parent_path());
    } catch (...) {
        std::rethrow_exception(wrap(std::current_exception(),
                                    StringCatalogue::text(strings::libraryFolderCreateFailed)));
    }
    storeContent(replacement.content, fileURL);
    const auto thumbnailPath = writeThumbnail(replacement.thumbnailSource, stem);
    std::int64_t byteSize = diskSize(fileURL);
    if (thumbnailPath) byteSize += diskSize(url(*thumbnailPath));
    std::optional<std::int64_t> width;
    std::optional<std::int64_t> height;
    if (replacement.pixelSize) {
        width = replacement.pixelSize->width;
        height = replacement.pixelSize->height;
    }
    std::optional<std::string> originalPath;
    if (replacement.originalURL) originalPath = replacement.originalURL->string();
    const auto now = librarySeconds(std::chrono::system_clock::now());

    std::exception_ptr failure;
    RemovedRow old;
    auto body = [&](platform::SQLConnection& db) {
        std::int64_t seq = 0;
        RemovedRow removed;
        {
            auto cursor = db.query("SELECT seq, id, file_path, thumbnail_path, byte_size, "
                                   "revision FROM item WHERE id = ?",
                                   canonical);
            if (!cursor.next()) throw noItem(canonical, VornError::Code::notFound);
            const auto& row = cursor.row();
            seq = row.get<std::int64_t>(0);
            removed = {.id = canonical,
                       .filePath = row.get<std::string>(2),
                       .thumbnailPath = row.get<std::optional<std::string>>(3),
                       .byteSize = row.get<std::optional<std::int64_t>>(4).value_or(0)};
            const auto revision = row.get<std::optional<std::int64_t>>(5).value_or(1);
            if (expectedRevision && *expectedRevision != revision)
                throw revisionConflict(canonical, revision, *expectedRevision);
        }
        const auto actorRow = actorID(actor, db);
        db.execute(
            "UPDATE item SET kind = ?, file_path = ?, thumbnail_path = ?,\n"
            "                pixel_width = coalesce(?, pixel_width), pixel_height = "
            "coalesce(?, pixel_height),\n"
            "                duration = coalesce(?, duration), byte_size = ?,\n"
            "                ocr_text = NULL, redacted_ocr_text = NULL, ocr_state = 'pending',\n"
            "                original_path = coalesce(?, original_path),\n"
            "                revision = revision + 1, updated_at = ?, changed_by = ?\n"
            "WHERE seq = ?",
            std::string(rawValue(replacement.kind)), relativePath, thumbnailPath, width, height,
            replacement.durationSeconds, byteSize, originalPath, now, actorRow, seq);
        db.execute("DELETE FROM item_ocr WHERE item_seq = ?", seq);
        return removed;
    };
    try {
        old = co_await m_pool->write(std::move(body));
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        restoreAfterFailedWrite(replacement.content, fileURL);
        if (thumbnailPath) {
            std::error_code ignored;
            fs::remove(url(*thumbnailPath), ignored);
        }
        std::rethrow_exception(wrap(failure, StringCatalogue::text(strings::libraryReplaceFailed)));
    }

    removeFiles({old});
    m_broadcaster.send(LibraryChange::updated({canonical}));
    auto item = co_await get(canonical);
    if (!item) throw noItem(canonical, VornError::Code::notFound);
    co_return std::move(*item);
}

} // namespace vorn
