#include "VornLibrary/ItemRow.hpp"

#include "Platform/SQL/SQLConnection.hpp"
#include "VornCore/JSON/JSONReader.hpp"
#include "VornCore/Text/StringCatalogue.hpp"
#include "VornCore/Text/StringKeys.hpp"
#include "VornCore/VornError.hpp"
#include "VornDocument/Document/DocumentMetadata.hpp"
#include "VornLibrary/CaptureLibrary.hpp"
#include "VornLibrary/LibraryImport.hpp"
#include "VornLibrary/LibraryTextRedactor.hpp"

#include <nlohmann/json.hpp>

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <chrono>

namespace vorn {

namespace {

constexpr JSONCodingOptions storedDates{.dates = DateCoding::secondsSince1970};

// White space and line breaks off both ends; a blank text is no text.
std::optional<std::string> trimmed(const std::optional<std::string>& text) {
    if (!text) return std::nullopt;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text->data());
    const auto length = static_cast<std::int32_t>(text->size());
    std::int32_t offset = 0, first = -1, end = 0;
    while (offset < length) {
        const std::int32_t start = offset;
        UChar32 scalar = 0;
        U8_NEXT_OR_FFFD(bytes, offset, length, scalar);
        if (u_hasBinaryProperty(scalar, UCHAR_WHITE_SPACE) == 0) {
            if (first < 0) first = start;
            end = offset;
        }
    }
    if (first < 0) return std::nullopt;
    return text->substr(static_cast<std::size_t>(first), static_cast<std::size_t>(end - first));
}

// The first source that is present, trimmed: a blank one does not fall through to the next.
std::optional<std::string> firstPresent(std::initializer_list<std::optional<std::string>> sources) {
    for (const auto& source : sources)
        if (source) return trimmed(source);
    return std::nullopt;
}

std::optional<std::string> encodedMetadata(const std::optional<CaptureMetadata>& metadata) {
    if (!metadata) return std::nullopt;
    try {
        return sortedJSON(metadata->toJSON(storedDates)).dump();
    } catch (const std::exception&) {
        return std::nullopt; // a metadata value that cannot be written is left out, not fatal
    }
}

std::optional<CaptureMetadata> decodedMetadata(const std::optional<std::string>& text) {
    if (!text) return std::nullopt;
    const auto json = parseJSONTextIfValid(*text);
    if (!json) return std::nullopt;
    try {
        return JSONReader(*json, storedDates).as<CaptureMetadata>();
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> pieces;
    std::size_t start = 0;
    while (start <= text.size()) {
        const auto end = text.find(separator, start);
        const auto piece = text.substr(start, end == std::string::npos ? end : end - start);
        if (!piece.empty()) pieces.push_back(piece);
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return pieces;
}

std::string joined(const std::vector<std::string>& pieces, char separator) {
    std::string text;
    for (const auto& piece : pieces) {
        if (!text.empty()) text += separator;
        text += piece;
    }
    return text;
}

double now() { return librarySeconds(std::chrono::system_clock::now()); }

} // namespace

double librarySeconds(Date date) {
    return std::chrono::duration<double>(date.time_since_epoch()).count();
}

Date libraryDate(double seconds) {
    return Date(std::chrono::duration_cast<Date::duration>(std::chrono::duration<double>(seconds)));
}

ItemRow::ItemRow(const LibraryImport& import, std::string filePath_,
                 std::optional<std::string> thumbnailPath_, std::int64_t byteSize_,
                 std::optional<std::string> note_)
    : id(import.id), kind(rawValue(import.kind)), filePath(std::move(filePath_)),
      thumbnailPath(std::move(thumbnailPath_)), createdAt(librarySeconds(import.createdAt)),
      duration(import.durationSeconds), metadataJSON(encodedMetadata(import.metadata)),
      favorite(import.isFavorite), ocrText(import.ocrText),
      ocrState(rawValue(import.ocrText ? LibraryOCRState::done : LibraryOCRState::pending)),
      byteSize(byteSize_),
      origin(rawValue(import.origin.value_or(inferredArtifactOrigin(import.kind)))),
      note(std::move(note_)) {
    const auto& metadata = import.metadata;
    const auto size = import.pixelSize ? import.pixelSize
                      : metadata       ? std::optional(metadata->pixelSize)
                                       : std::nullopt;
    if (size) {
        pixelWidth = size->width;
        pixelHeight = size->height;
    }
    const auto* window = metadata && metadata->window ? &*metadata->window : nullptr;
    const auto* web = metadata && metadata->web ? &*metadata->web : nullptr;
    bundleID =
        firstPresent({import.bundleIdentifier, window ? window->bundleIdentifier : std::nullopt,
                      metadata ? metadata->frontmostBundleIdentifier : std::nullopt});
    appName = firstPresent({import.appName, window ? window->appName : std::nullopt,
                            web ? web->host() : std::nullopt});
    windowTitle = firstPresent({import.windowTitle, window ? window->title : std::nullopt,
                                web ? web->title : std::nullopt});
    if (import.originalURL) originalPath = import.originalURL->string();
}

void ItemRow::insert(platform::SQLConnection& db, const std::vector<std::string>& tags,
                     std::int64_t actorID, std::optional<std::int64_t> derivedFromSeq) const {
    db.execute("INSERT INTO item (id, kind, file_path, thumbnail_path, created_at, pixel_width, "
               "pixel_height, duration,\n"
               "                  bundle_id, app_name, window_title, metadata_json, tags, "
               "favorite, ocr_text, ocr_state,\n"
               "                  byte_size, original_path, updated_at, redacted_ocr_text, "
               "redacted_window_title,\n"
               "                  revision, origin, created_by, changed_by, derived_from, note)\n"
               "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 1, ?, ?, "
               "?, ?, ?)",
               id, kind, filePath, thumbnailPath, createdAt, pixelWidth, pixelHeight, duration,
               bundleID, appName, windowTitle, metadataJSON, joined(tags, '\n'), favorite, ocrText,
               ocrState, byteSize, originalPath, now(), LibraryTextRedactor::mask(ocrText),
               LibraryTextRedactor::mask(windowTitle), origin, actorID, actorID, derivedFromSeq,
               note);
}

const std::string& ItemRow::selectColumns() {
    static const std::string columns =
        "item.seq, item.id, item.kind, item.file_path, item.thumbnail_path, item.created_at, "
        "item.pixel_width,\nitem.pixel_height, item.duration, item.bundle_id, item.app_name, "
        "item.window_title, item.metadata_json,\nitem.tags, item.favorite, item.ocr_text, "
        "item.ocr_state, item.byte_size, item.original_path,\nitem.revision, item.updated_at, "
        "item.origin, item.note,\n" +
        actorColumn("item.created_by", "created_by_actor") + ",\n" +
        actorColumn("item.changed_by", "changed_by_actor") +
        ",\nCASE WHEN item.derived_from IS NULL THEN NULL ELSE\n    (SELECT d.id FROM item d "
        "WHERE d.seq = item.derived_from) END AS derived_from_id,\n(SELECT "
        "group_concat(ce.collection_id, ',') FROM collection_entry ce WHERE ce.item_seq = "
        "item.seq) AS collection_ids";
    return columns;
}

std::string ItemRow::actorColumn(std::string_view column, std::string_view alias) {
    const std::string c(column);
    return "CASE WHEN " + c + " IS NULL OR " + c +
           " = 1 THEN NULL ELSE\n    (SELECT a.kind || char(31) || a.key || char(31) || "
           "coalesce(a.display_name, '') FROM actor a WHERE a.id = " +
           c + ")\nEND AS " + std::string(alias);
}

LibraryActor ItemRow::actor(const std::optional<std::string>& value) {
    if (!value) return LibraryActor::user();
    const auto first = value->find('\x1f');
    if (first == std::string::npos) return LibraryActor::user();
    const auto second = value->find('\x1f', first + 1);
    if (second == std::string::npos) return LibraryActor::user();
    if (value->substr(0, first) != "agent") return LibraryActor::user();
    return LibraryActor::makeAgent(value->substr(first + 1, second - first - 1),
                                   value->substr(second + 1));
}

LibraryItem ItemRow::item(const platform::SQLRow& row, const CaptureLibrary& library) {
    enum Column {
        seq,
        id,
        kind,
        filePath,
        thumbnailPath,
        createdAt,
        pixelWidth,
        pixelHeight,
        duration,
        bundleID,
        appName,
        windowTitle,
        metadataJSON,
        tags,
        favorite,
        ocrText,
        ocrState,
        byteSize,
        originalPath,
        revision,
        updatedAt,
        origin,
        note,
        createdBy,
        changedBy,
        derivedFromID,
        collectionIDs
    };
    const auto parsedID = DocumentMetadata::normalizedUUID(row.get<std::string>(id));
    if (!parsedID)
        throw VornError(VornError::Code::ioError,
                        StringCatalogue::text(strings::libraryMalformedItemID));
    const auto itemKind = libraryItemKindFromRawValue(row.get<std::string>(kind))
                              .value_or(LibraryItemKind::screenshot);
    const auto width = row.get<std::optional<std::int64_t>>(pixelWidth);
    const auto height = row.get<std::optional<std::int64_t>>(pixelHeight);
    const auto created = libraryDate(row.get<double>(createdAt));
    const auto storedOrigin = row.get<std::optional<std::string>>(origin);
    std::vector<std::string> collections;
    if (const auto text = row.get<std::optional<std::string>>(collectionIDs))
        for (const auto& piece : split(*text, ','))
            if (auto uuid = DocumentMetadata::normalizedUUID(piece))
                collections.push_back(std::move(*uuid));
    const auto parent = row.get<std::optional<std::string>>(derivedFromID);
    const auto thumbnail = row.get<std::optional<std::string>>(thumbnailPath);
    const auto updated = row.get<std::optional<double>>(updatedAt);
    return LibraryItem{
        .id = *parsedID,
        .kind = itemKind,
        .fileURL = library.url(row.get<std::string>(filePath)),
        .thumbnailURL = thumbnail ? std::optional(library.url(*thumbnail)) : std::nullopt,
        .createdAt = created,
        .pixelSize = width && height ? std::optional(PixelSize{*width, *height}) : std::nullopt,
        .durationSeconds = row.get<std::optional<double>>(duration),
        .bundleIdentifier = row.get<std::optional<std::string>>(bundleID),
        .appName = row.get<std::optional<std::string>>(appName),
        .windowTitle = row.get<std::optional<std::string>>(windowTitle),
        .metadata = decodedMetadata(row.get<std::optional<std::string>>(metadataJSON)),
        .tags = split(row.get<std::optional<std::string>>(tags).value_or(""), '\n'),
        .isFavorite = row.get<std::int64_t>(favorite) != 0,
        .collectionIDs = std::move(collections),
        .ocrText = row.get<std::optional<std::string>>(ocrText),
        .ocrState = libraryOCRStateFromRawValue(row.get<std::string>(ocrState))
                        .value_or(LibraryOCRState::pending),
        .byteSize = row.get<std::optional<std::int64_t>>(byteSize).value_or(0),
        .originalPath = row.get<std::optional<std::string>>(originalPath),
        .revision = row.get<std::optional<std::int64_t>>(revision).value_or(1),
        .updatedAt = updated ? libraryDate(*updated) : created,
        .origin = (storedOrigin ? artifactOriginFromRawValue(*storedOrigin) : std::nullopt)
                      .value_or(inferredArtifactOrigin(itemKind)),
        .createdBy = actor(row.get<std::optional<std::string>>(createdBy)),
        .changedBy = actor(row.get<std::optional<std::string>>(changedBy)),
        .derivedFrom = parent ? DocumentMetadata::normalizedUUID(*parent) : std::nullopt,
        .note = row.get<std::optional<std::string>>(note),
    };
}

} // namespace vorn
