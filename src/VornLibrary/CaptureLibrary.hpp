#pragma once

#include "Platform/Concurrency/Strand.hpp"
#include "Platform/Image/Image.hpp"
#include "Platform/SQL/SQLPool.hpp"
#include "Platform/SQL/SQLStatement.hpp"
#include "VornCore/Article/ArticleRecord.hpp"
#include "VornCore/Image/ImageFormat.hpp"
#include "VornCore/JSON/JSONCodingOptions.hpp"
#include "VornCore/VornError.hpp"
#include "VornLibrary/CombinedLayoutRecord.hpp"
#include "VornLibrary/LibraryArticleSummary.hpp"
#include "VornLibrary/LibraryChanges.hpp"
#include "VornLibrary/LibraryCollection.hpp"
#include "VornLibrary/LibraryHighlight.hpp"
#include "VornLibrary/LibraryImport.hpp"
#include "VornLibrary/LibraryItem.hpp"
#include "VornLibrary/LibraryProvenanceExpectation.hpp"
#include "VornLibrary/LibraryQuery.hpp"
#include "VornLibrary/LibraryRetentionPolicy.hpp"
#include "VornLibrary/LibraryShare.hpp"
#include "VornLibrary/LibraryThumbnailer.hpp"
#include "VornLibrary/LibraryWebSource.hpp"

#include <asio/any_io_executor.hpp>
#include <asio/awaitable.hpp>

#include <cstdint>
#include <exception>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace spdlog {
class logger;
}

namespace vorn {

namespace platform {
class UserFolders;
}

// Makes the thumbnail of an image at the Library's size; throws on failure (the store logs it
// and keeps the item without a thumbnail). Given to the store at construction; tests give a fake
// or none.
using LibraryThumbnailMaker = std::function<LibraryThumbnailer::Thumbnail(const platform::Image&)>;

// The Library's own thumbnails: LibraryThumbnailer at its default size.
LibraryThumbnailMaker libraryThumbnails();

// What is left of a deleted row for removing its files once the deletion has committed.
struct RemovedRow {
    std::optional<std::string> id; // none when the stored text is no UUID
    std::string filePath;
    std::optional<std::string> thumbnailPath;
    std::int64_t byteSize = 0;

    bool operator==(const RemovedRow&) const = default;

    // From a row holding the columns id, file_path, thumbnail_path and byte_size, in order.
    static RemovedRow from(const platform::SQLRow& row);
};

// The store behind the Library: every item is one row of library.sqlite plus one file (or
// document package folder) under Items/<year>/<month>, with an optional thumbnail in
// Thumbnails. One store per Library folder, shared by every feature; it holds no state of its
// own besides the paths being placed right now and its change broadcaster, so any task may call
// any operation at any time. Reads run on up to four reader connections beside the one writer;
// every change is one write transaction, and its notice goes out only after the commit. Each
// operation runs as a task of its own on a strand of the given executor, so file work never
// lands on the caller's thread. Every operation throws only VornError (or cancellation).
class CaptureLibrary {
public:
    static constexpr std::string_view databaseFileName = "library.sqlite";
    static constexpr std::string_view thumbnailsFolder = "Thumbnails";
    static constexpr std::string_view recoveredFolder = "Recovered";

    // Creates the folder (0700, with missing parents) and the database as needed, registers
    // the Library tokenizer on every connection and applies the schema's missing steps. Throws
    // io_error "Could not open the capture library at <path>: …" quoting the path as given.
    // Given an empty thumbnail maker, items are stored without thumbnails.
    CaptureLibrary(const std::filesystem::path& directory, asio::any_io_executor executor,
                   LibraryThumbnailMaker thumbnails = libraryThumbnails());
    ~CaptureLibrary();
    CaptureLibrary(const CaptureLibrary&) = delete;
    CaptureLibrary& operator=(const CaptureLibrary&) = delete;

    // The folder "Library" in the app's data folder.
    static std::filesystem::path defaultDirectory(const platform::UserFolders& folders);

    // The standardised folder ("." and ".." resolved).
    const std::filesystem::path& directory() const { return m_directory; }
    // A stored relative path ("/" separators) under the folder.
    std::filesystem::path url(std::string_view relativePath) const;

    // A stream of every change committed from now on.
    LibraryChangeStream changes() { return m_broadcaster.stream(); }

    // Any error as a VornError: a VornError passes unchanged; an SQLite error becomes
    // io_error "<context>: SQLite error <primary code>"; anything else io_error
    // "<context>: <description>". Cancellation passes unchanged.
    static std::exception_ptr wrap(std::exception_ptr error, std::string_view context);

    // One read transaction on a reader connection; failures come out through wrap with the
    // context "Library read failed".
    template <class Body>
    auto read(Body body) -> asio::awaitable<std::invoke_result_t<Body&, platform::SQLConnection&>> {
        return accessed(m_pool->read(std::move(body)), readFailed());
    }
    // One write transaction on the writer: committed when the body returns, rolled back when
    // it throws; failures through wrap with the context "Library write failed".
    template <class Body>
    auto write(Body body)
        -> asio::awaitable<std::invoke_result_t<Body&, platform::SQLConnection&>> {
        return accessed(m_pool->write(std::move(body)), writeFailed());
    }

    // Adding. Places the file, writes the thumbnail, inserts the row with its tags, collection
    // entries, web source and recognised lines in one write, sends `added`, and returns the item
    // read back. A failure before the commit leaves no row, file or thumbnail behind; a moved
    // file goes back to its source, or into Recovered/ when that fails.
    asio::awaitable<LibraryItem> add(LibraryImport import);

    // Replacing content: the item keeps its id, creation time, names, tags, note, favourite
    // flag, collections, origin and creator, and gets a new file named "<id>-<8 hex>" in the
    // folder of its creation month, a new thumbnail (or none), its revision one higher and its
    // recognised text cleared for the indexer. With `expectedRevision`, fails with conflict
    // unless the stored revision still equals it, checked again inside the write. Throws
    // not_found for an unknown id. A failure leaves the row and the old files as they were and
    // gives a moved source back; the old files go only after the commit. Sends `updated`.
    asio::awaitable<LibraryItem> replaceContent(std::string id,
                                                LibraryContentReplacement replacement,
                                                std::optional<std::int64_t> expectedRevision,
                                                LibraryActor actor);
    // conflict: "Library item <id> is at revision <current>, not <expected>".
    static VornError revisionConflict(std::string_view id, std::int64_t current,
                                      std::int64_t expected);

    // Duplicating: adds an independent copy under `newID` (which the caller makes), derived
    // from the source, created now by `actor`, with the source's names, metadata, tags, note
    // and recognised text, but in no collection and not a favourite. A document's package is
    // restamped with the new id as its artifact id, staged under `stagingRoot` (the system's
    // temporary folder when none is given) and moved in; a package that cannot be restamped is
    // copied unchanged. A failed or skipped recognition state is carried over with an `updated`
    // notice after the `added` one. Throws not_found for an unknown source and the add's errors.
    asio::awaitable<LibraryItem> duplicate(std::string id, std::string newID, LibraryActor actor,
                                           std::optional<std::filesystem::path> stagingRoot = {});
    // A copy of the package with its document's artifact id set, in a fresh private folder
    // "VornholdLibraryDuplicate-<UUID>" under `stagingRoot`; none, never an error, when the
    // package cannot be read or written (nothing is then left behind).
    static std::optional<std::filesystem::path>
    restampedPackage(const std::filesystem::path& package, std::string_view artifactID,
                     const std::filesystem::path& stagingRoot);
    static std::filesystem::path defaultStagingRoot();

    // Reading.
    asio::awaitable<std::optional<LibraryItem>> get(std::string id);
    // In the order asked, repeats included; ids without a row are left out.
    asio::awaitable<std::vector<LibraryItem>> items(std::vector<std::string> ids);
    // The items imported from that path (compared exactly), newest first.
    asio::awaitable<std::vector<LibraryItem>> itemsWithOriginalPath(std::string originalPath);
    // Oldest first; at least one is read whatever the limit.
    asio::awaitable<std::vector<LibraryItem>> itemsPendingOCR(std::int64_t limit);
    // None when nothing is stored; throws io_error when the stored lines do not decode.
    asio::awaitable<std::optional<std::vector<RecognizedText>>> ocrLines(std::string id);

    // Editing. Each stamps updated_at and changed_by and announces `updated` after its commit;
    // none touches the revision, files, recognised text, origin or collections.
    // Writes the tags, favourite flag, window title, app name and bundle identifier of the item;
    // its other fields are ignored. Throws invalid_argument for an unknown id.
    asio::awaitable<LibraryItem> update(LibraryItem item, LibraryActor actor);
    // Writes and announces only when the normalised note differs from the stored one. Throws
    // not_found for an unknown id, invalid_argument for a note that is too long.
    asio::awaitable<LibraryItem> setNote(std::optional<std::string> note, std::string id,
                                         LibraryActor actor);
    // Unknown ids change nothing; the notice carries the ids as given.
    asio::awaitable<void> setFavorite(bool isFavorite, std::vector<std::string> ids,
                                      LibraryActor actor);
    // Throws invalid_argument for an unknown id.
    asio::awaitable<void> setTags(std::vector<std::string> tags, std::string id,
                                  LibraryActor actor);

    // Stores recognised text (with its masked copy), the state and, when given, the lines. Does
    // nothing, without an error, for an unknown id or when `ifRevision` no longer matches, so a
    // result for replaced content is dropped.
    asio::awaitable<void> setOCR(std::optional<std::string> text,
                                 std::optional<std::vector<RecognizedText>> lines,
                                 LibraryOCRState state, std::string id,
                                 std::optional<std::int64_t> ifRevision = std::nullopt);

    // Changes where an item came from, keeping derivation chains free of cycles. With an
    // expectation, changes nothing and answers false when the item no longer matches it. True
    // when the row changed.
    asio::awaitable<bool> setProvenance(std::string id, ArtifactOrigin origin,
                                        std::optional<std::string> derivedFrom,
                                        std::optional<LibraryProvenanceExpectation> onlyIf = {});

    // Searching. One page of items meeting the query, matched against the plain or the masked
    // full-text table, with snippets and scores for a text search. Every value is bound, so no
    // typed text can change a statement; the limit is served clamped to 1 … 1000 and a
    // negative offset as 0. The page and its count come from one read.
    asio::awaitable<LibrarySearchPage> search(LibraryQuery query);
    // Items holding at least one of the words, those holding the most words first.
    asio::awaitable<LibrarySearchPage> searchAnyWord(LibraryQuery query);
    // Every item meeting the query (no page window), newest first, as light keys; rows whose
    // id is no UUID are skipped.
    asio::awaitable<std::vector<LibraryMatchKey>> matchKeys(LibraryQuery query);
    // Appends one condition on the table `item` per active filter of the query, and its bound
    // values in order. Sets are bound sorted, so equal queries give identical statements.
    static void appendFilters(const LibraryQuery& query, std::vector<std::string>& clauses,
                              std::vector<platform::SQLValue>& arguments);

    // Counting.
    asio::awaitable<std::vector<LibraryApp>> apps();
    asio::awaitable<std::vector<LibraryTagCount>> tagCounts();
    asio::awaitable<LibrarySectionCounts> sectionCounts();
    asio::awaitable<LibraryStatistics> statistics();

    // Deleting: removes the rows (and what hangs on them) in one write, closes the gaps in their
    // collections, then removes the files and sends `removed` and the collection notices.
    // Returns how many items were found and removed.
    asio::awaitable<std::int64_t> deleteItems(std::vector<std::string> ids);
    // Deletes the files of removed rows under the folder; never throws, logs what it refuses
    // or cannot delete.
    void removeFiles(const std::vector<RemovedRow>& rows) const;

    // Collections. Every edit is one write guarded by the collection's revision; notices go
    // out after the commit and only for effective edits.
    // Ordered by name (ASCII letters without case), then creation time, then id.
    asio::awaitable<std::vector<LibraryCollection>> collections();
    // Throws not_found "No collection with id <id>".
    asio::awaitable<CollectionContents> collection(std::string id);
    // The same read inside the caller's read or write; `id` as stored.
    CollectionContents contents(const std::string& id, platform::SQLConnection& db) const;
    // Throws invalid_argument for a blank name.
    asio::awaitable<LibraryCollection>
    createCollection(std::string name, std::optional<std::string> note, LibraryActor actor);
    asio::awaitable<void> renameCollection(std::string id, std::string name, LibraryActor actor);
    // Applies the mutations in order as one batch: all or nothing, the revision one higher when
    // anything changed. With `expectedRevision`, throws conflict unless the stored revision
    // equals it. Returns the contents after the batch.
    asio::awaitable<CollectionContents>
    updateCollection(std::string id, std::vector<CollectionMutation> mutations,
                     std::optional<std::int64_t> expectedRevision, LibraryActor actor);
    // False when there was no such collection; the items stay.
    asio::awaitable<bool> deleteCollection(std::string id);
    // collectionChanged for each, then one collectionsChanged; nothing for an empty list.
    void sendCollectionChanges(const std::vector<std::string>& collectionIDs);
    // The shared rules: a trimmed name (invalid_argument when blank); a trimmed note, blank
    // meaning none; a one-line label trimmed of spaces and tabs, blank meaning none,
    // invalid_argument past LibraryCollection::maxLabelLength characters.
    static std::string collectionName(std::string_view name);
    static std::optional<std::string> normalizedNote(const std::optional<std::string>& note);
    static std::optional<std::string> normalizedLabel(const std::optional<std::string>& label);
    // A row of the collection select list; none when its id is no UUID.
    static std::optional<LibraryCollection> collectionFrom(const platform::SQLRow& row);
    // Inside the caller's write: the revision one higher and updated_at now; a missing row is
    // no error.
    static void touchCollection(const std::string& id, double now, platform::SQLConnection& db);
    // Inside the caller's write: positions 0…n−1 in collection order, writing only rows whose
    // position differs.
    static void renumberEntries(const std::string& id, platform::SQLConnection& db);

    // Highlights. Only adding or deleting one with an article, and linking a source, announce
    // anything: `updated` for the article item.
    // Cuts the text to maxTextLength characters and normalises the note; stores the masked copy
    // beside the text. Throws invalid_argument for blank text, a long note, a taken or malformed
    // id, and not_found for an article id without an item. Returns the highlight as stored.
    asio::awaitable<LibraryHighlight> addHighlight(LibraryHighlight highlight);
    asio::awaitable<std::optional<LibraryHighlight>> highlight(std::string id);
    // Oldest first.
    asio::awaitable<std::vector<LibraryHighlight>> highlightsOfSource(std::string sourceKey);
    asio::awaitable<std::vector<LibraryHighlight>> highlightsOfArticle(std::string articleID);
    asio::awaitable<LibraryHighlightPage> highlights(LibraryHighlightQuery query);
    asio::awaitable<std::int64_t> highlightCount();
    asio::awaitable<bool> deleteHighlight(std::string id);
    // Throws not_found for an unknown id.
    asio::awaitable<void> setHighlightNote(std::optional<std::string> note, std::string id);
    // Unknown ids change nothing.
    asio::awaitable<void> setHighlightWrite(std::optional<LibraryHighlight::FileWrite> written,
                                            std::string id);
    asio::awaitable<void> setHighlightAnchor(std::string id, std::optional<std::int64_t> blockID,
                                             std::optional<std::int64_t> start,
                                             std::optional<std::int64_t> end);
    // Gives the source's highlights that have no article this one; always announces it.
    asio::awaitable<void> linkHighlights(std::string sourceKey, std::string articleID);
    asio::awaitable<std::optional<LibraryHighlightNote>> highlightNote(std::string sourceKey);
    // Inserts the record or replaces its path and bookmark, keeping its first creation time.
    asio::awaitable<void> setHighlightNote(LibraryHighlightNote record);

    // Articles: one row beside an article's item and at most one page image,
    // Articles/<lower-case id>.png, which the database does not record.
    // Adds the item, then its row; when the row fails, deletes the item again and throws the
    // row's error.
    asio::awaitable<LibraryItem> addArticle(LibraryImport import, ArticleRecord article);
    // Writes the whole row, replacing any, and sends `updated`. Throws internal_error for a
    // draft that cannot be encoded and not_found for an unknown item.
    asio::awaitable<void> setArticle(ArticleRecord article, std::string id);
    // None without a row; io_error when the stored draft does not decode.
    asio::awaitable<std::optional<ArticleRecord>> article(std::string id);
    // Replaces the page image atomically; sends nothing. Throws not_found for an unknown item;
    // a page written for an item deleted meanwhile is removed again.
    asio::awaitable<void> setArticlePage(std::vector<std::uint8_t> png, std::string id);
    // Never fails; missing files are passed over.
    void removeArticlePages(const std::vector<std::string>& ids) const;
    std::optional<std::filesystem::path> articlePageURL(const std::string& id) const;
    // Deletes ".png" files of Articles/ that no item owns and that are older than the grace
    // period (seconds); returns how many went.
    asio::awaitable<std::int64_t> removeOrphanedArticlePages(double gracePeriod, Date now);
    // Newest first.
    asio::awaitable<std::vector<std::string>> articleItemIDs();
    // Entries only for ids that have an article row.
    asio::awaitable<std::map<std::string, LibraryArticleSummary>>
    articleSummaries(std::vector<std::string> ids);

    // Share records, kept apart from the items they name. Adding one for an item and revoking
    // one announce `updated` for that item.
    // A taken id fails on the primary key (io_error, SQLite error 19).
    asio::awaitable<void> addShare(LibraryShare share);
    // Newest first; one unreadable record fails the whole list.
    asio::awaitable<std::vector<LibraryShare>> shares(bool includeRevoked,
                                                      std::optional<std::string> itemID);
    asio::awaitable<std::optional<LibraryShare>> share(std::string id);
    // Keeps the first revocation time. Throws not_found for an unknown id.
    asio::awaitable<void> markShareRevoked(std::string id, Date at);
    asio::awaitable<void> forgetRevokedShares();
    // The given items that have a live link at `at`.
    asio::awaitable<std::set<std::string>> sharedItemIDs(std::vector<std::string> ids, Date at);

    // Combined images: how each was made, beside its item.
    // Adds the item, then its layout; when the layout fails, deletes the item again and throws
    // the layout's error.
    asio::awaitable<LibraryItem> addCombined(LibraryImport import, CombinedLayoutRecord layout);
    // Replaces the item's record and sends `updated`. Throws internal_error for a layout that
    // cannot be encoded and not_found for an unknown item.
    asio::awaitable<void> setCombinedLayout(CombinedLayoutRecord record, std::string id);
    // None without a record; io_error when the stored texts do not read back.
    asio::awaitable<std::optional<CombinedLayoutRecord>> combinedLayout(std::string id);
    asio::awaitable<std::set<std::string>> combinedItemIDs(std::vector<std::string> ids);

    // Web captures. None for an item without a web source or an unknown id.
    asio::awaitable<std::optional<LibraryWebSource>> webSource(std::string id);
    // The items captured from a site, newest first; the host is matched without letter case
    // or a leading "www.".
    asio::awaitable<std::vector<std::string>> webCaptureIDs(std::string host);

    // Housekeeping.
    // Removes items past the age limit, then the oldest while the Library is over its byte
    // budget, never favourites or collection members; the rows in one write, their files after
    // the commit. An unlimited policy touches nothing.
    asio::awaitable<LibraryPruneReport> prune(LibraryRetentionPolicy policy, Date now);
    // Deletes item files, packages, thumbnails and article pages that no row names and that
    // have not changed for longer than the grace period (seconds), sparing the paths being
    // placed; returns how many entries went.
    asio::awaitable<std::int64_t> removeOrphanedFiles(double gracePeriod, Date now);

    // File placement.
    static std::string sanitizedExtension(std::string_view wanted, LibraryItemKind kind);
    static std::string itemRelativePath(std::string_view stem, std::string_view fileExtension,
                                        Date createdAt);
    // Puts the content at `destination`, which must not exist. Throws VornError; on failure
    // nothing is left at the destination.
    static void storeContent(const LibraryImport::Content& content,
                             const std::filesystem::path& destination);
    // The relative thumbnail path, or none without an image or when making it failed (logged).
    std::optional<std::string> writeThumbnail(const std::optional<platform::Image>& image,
                                              std::string_view stem) const;
    static std::int64_t diskSize(const std::filesystem::path& path);
    // Undoes storeContent after a failed write; never throws.
    void restoreAfterFailedWrite(const LibraryImport::Content& content,
                                 const std::filesystem::path& storedAt) const;

    // Copies of the paths being placed right now, which the orphaned-file sweep leaves alone.
    std::set<std::string> inFlightPaths() const;

    // The text for an id in messages and lookups: canonical upper case. Throws invalid_argument
    // for text that is no UUID, so an id can never steer a path or a statement.
    static std::string checkedID(std::string_view id);

private:
    static const std::string& readFailed();
    static const std::string& writeFailed();

    template <class T>
    static asio::awaitable<T> accessed(asio::awaitable<T> access, std::string context) {
        std::exception_ptr failure;
        try {
            co_return co_await std::move(access);
        } catch (...) {
            failure = std::current_exception();
        }
        std::rethrow_exception(wrap(failure, context));
    }

    // Runs an operation as its own task on a fresh strand of the store's executor.
    template <class T>
    asio::awaitable<T> onStrand(asio::awaitable<T> body) {
        return platform::runOn<T>(platform::makeStrand(m_executor), std::move(body));
    }

    asio::awaitable<LibraryItem> addHere(LibraryImport import);
    asio::awaitable<LibraryItem> replaceHere(std::string id, LibraryContentReplacement replacement,
                                             std::optional<std::int64_t> expectedRevision,
                                             LibraryActor actor);
    asio::awaitable<LibraryItem> duplicateHere(std::string id, std::string newID,
                                               LibraryActor actor,
                                               std::filesystem::path stagingRoot);
    // The folder and its missing parents, each new one 0700 whatever the umask.
    static void createPrivateFolders(const std::filesystem::path& folder);
    // Adds the item, then its side row through `attach` (given the new id); when attaching
    // fails, the new item is deleted again and the attaching failure is thrown.
    asio::awaitable<LibraryItem>
    addWithSideRow(LibraryImport import,
                   std::function<asio::awaitable<void>(std::string id)> attach);
    // The id's text as item and thumbnail file names use it.
    static std::string lowerCasedID(std::string id);
    asio::awaitable<LibrarySearchPage> searchAllWords(LibraryQuery query);
    asio::awaitable<std::int64_t> deleteHere(std::vector<std::string> ids);
    asio::awaitable<std::vector<LibraryItem>> query(std::string sql,
                                                    std::vector<std::string> arguments);
    // The lines as the item_ocr table keeps them: a compact JSON array with sorted keys.
    static std::vector<std::uint8_t> encodedOCRLines(const std::vector<RecognizedText>& lines);
    VornError noItem(const std::string& id, const VornError::Code& code) const;
    // The sweep's candidates: the entries of Thumbnails and of each Items/<year>/<month>.
    std::vector<std::string> onDiskEntries() const;
    bool reserve(const std::vector<std::string>& paths);
    void release(const std::vector<std::string>& paths);

    std::filesystem::path m_directory;
    asio::any_io_executor m_executor;
    LibraryThumbnailMaker m_thumbnails;
    std::shared_ptr<spdlog::logger> m_logger;
    std::unique_ptr<platform::SQLPool> m_pool;
    LibraryChangeBroadcaster m_broadcaster;
    mutable std::mutex m_inFlightMutex;
    std::set<std::string> m_inFlight; // guarded by m_inFlightMutex
};

} // namespace vorn
