#pragma once

#include "VornLibrary/LibraryActor.hpp"
#include "VornLibrary/LibraryItem.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorn {

namespace platform {
class SQLConnection;
class SQLRow;
} // namespace platform

class CaptureLibrary;
struct LibraryImport;

// The flat form of one item as the item table stores it, and the conversions every item
// operation relies on: from an import request, into the table, and from a selected row back to
// a LibraryItem.
struct ItemRow {
    std::string id; // canonical upper-case UUID text
    std::string kind;
    std::string filePath; // relative to the Library folder
    std::optional<std::string> thumbnailPath;
    double createdAt = 0; // seconds since 1970
    std::optional<std::int64_t> pixelWidth;
    std::optional<std::int64_t> pixelHeight;
    std::optional<double> duration;
    std::optional<std::string> bundleID;
    std::optional<std::string> appName;
    std::optional<std::string> windowTitle;
    std::optional<std::string> metadataJSON;
    bool favorite = false;
    std::optional<std::string> ocrText;
    std::string ocrState;
    std::int64_t byteSize = 0;
    std::optional<std::string> originalPath;
    std::string origin;
    std::optional<std::string> note;

    // The row of an import: names fall back on the metadata's, are trimmed, and a blank one is
    // stored as none; the recognition state is done when the import carries text (even empty).
    // The id is taken as given and must be canonical.
    ItemRow(const LibraryImport& import, std::string filePath,
            std::optional<std::string> thumbnailPath, std::int64_t byteSize,
            std::optional<std::string> note);

    // Inserts the row inside the caller's write transaction, with revision 1, updated_at now,
    // the masked copies of the text and title, and the actor as creator and changer. A database
    // error passes unchanged (platform::SQLError).
    void insert(platform::SQLConnection& db, const std::vector<std::string>& tags,
                std::int64_t actorID, std::optional<std::int64_t> derivedFromSeq) const;

    // What every query that reads whole items puts after "SELECT ", against the table under its
    // own name `item`. Item readers take the columns by position, so they come first.
    static const std::string& selectColumns();
    // NULL for the user (row 1) or no actor, else kind, key and display name joined by U+001F.
    static std::string actorColumn(std::string_view column, std::string_view alias);
    // The user for none or anything that is not exactly an agent's three pieces.
    static LibraryActor actor(const std::optional<std::string>& value);

    // A row selected with selectColumns as an item, its paths resolved under the library's
    // folder. Unknown kinds, states and origins, unreadable metadata and malformed collection
    // or parent ids are tolerated; a malformed item id throws VornError (io_error), a column of
    // the wrong type platform::SQLError.
    static LibraryItem item(const platform::SQLRow& row, const CaptureLibrary& library);
};

// Conditions on the table under its own name `item`. The same texts decide the sections' counts
// and the search filters that show them, so a section's count is the number of items its filter
// shows.
inline constexpr std::string_view itemFromAgentCondition =
    "(item.origin = 'agent_capture' OR item.created_by IN (SELECT a.id FROM actor a WHERE "
    "a.kind = 'agent'))";
inline constexpr std::string_view itemHasArticleCondition =
    "EXISTS (SELECT 1 FROM article ar WHERE ar.item_seq = item.seq)";

// Seconds since 1970, the Library database's form of a date.
double librarySeconds(Date date);
Date libraryDate(double seconds);

} // namespace vorn
