#pragma once

#include "VornCore/Capture/CaptureMetadata.hpp"
#include "VornCore/Capture/CaptureTarget.hpp"
#include "VornCore/Geometry/PixelSize.hpp"
#include "VornCore/JSON/JSONCodingOptions.hpp"
#include "VornLibrary/ArtifactOrigin.hpp"
#include "VornLibrary/LibraryActor.hpp"
#include "VornLibrary/LibraryItemKind.hpp"
#include "VornLibrary/LibraryOCRState.hpp"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorn {

// One Library entry as the whole app sees it: a screenshot, recording, GIF or document. Rebuilt
// from its database row on every read; it has no serialised form of its own. A plain value:
// copy it and send it to any thread. Equality takes every field; identity, for lists and
// selections, is `id` alone.
//
// Built with designated initialisers. Three fields fall back on others when left out:
// `updatedAt` on `createdAt`, `origin` on the inferred origin of `kind`, `changedBy` on
// `createdBy`. Tags and note are kept as given; normalising them is the writer's job.
struct LibraryItem {
    std::string id{}; // canonical upper-case UUID text
    LibraryItemKind kind = LibraryItemKind::screenshot;
    std::filesystem::path fileURL{}; // the file, or the document package folder
    std::optional<std::filesystem::path> thumbnailURL{};
    Date createdAt{};
    std::optional<PixelSize> pixelSize{};
    std::optional<double> durationSeconds{};
    std::optional<std::string> bundleIdentifier{};
    std::optional<std::string> appName{};
    std::optional<std::string> windowTitle{};
    std::optional<CaptureMetadata> metadata{};
    std::vector<std::string> tags{};
    bool isFavorite = false;
    std::vector<std::string> collectionIDs{}; // in no defined order
    std::optional<std::string> ocrText{};
    LibraryOCRState ocrState = LibraryOCRState::pending;
    std::int64_t byteSize = 0;
    std::optional<std::string> originalPath{};
    std::int64_t revision = 1;
    Date updatedAt = createdAt;
    ArtifactOrigin origin = inferredArtifactOrigin(kind);
    LibraryActor createdBy{};
    LibraryActor changedBy = createdBy;
    std::optional<std::string> derivedFrom{}; // id of the item this one was made from
    std::optional<std::string> note{};

    static constexpr std::size_t maxNoteLength = 4000;

    // The window title when present and not empty, else the app name likewise, else none.
    std::optional<std::string> title() const;
    bool isFromAgent() const {
        return origin == ArtifactOrigin::agentCapture || createdBy.isAgent();
    }
    bool isFromClipboard() const { return origin == ArtifactOrigin::clipboard; }
    std::optional<CaptureTarget> captureTarget() const;

    bool operator==(const LibraryItem&) const = default;

    // Line breaks unified to line feeds, control characters other than tab and line feed
    // dropped, trimmed; an empty note becomes none. Throws VornError (invalid_argument) past
    // maxNoteLength user-perceived characters.
    static std::optional<std::string> normalizedNote(const std::optional<std::string>& note);
    // Line breaks become spaces, spaces and tabs trimmed, empty tags dropped, and a tag whose
    // lower-case form came before dropped: the first spelling wins, in the given order. A
    // normalised tag never holds a line feed, which separates tags in the database.
    static std::vector<std::string> normalizedTags(const std::vector<std::string>& tags);
};

// A note's line breaks unified to line feeds, control characters other than tab and line feed
// dropped, trimmed; none when empty. No length limit: each kind of note sets its own.
std::optional<std::string> cleanedNote(const std::optional<std::string>& note);
// The text without Unicode white space and line breaks at either end.
std::string trimmedWhitespaceAndNewlines(std::string_view text);
// The text without spaces (Unicode space separators) and tabs at either end.
std::string trimmedSpacesAndTabs(std::string_view text);

// One source app of the Library: items grouped by bundle identifier, or by app name for those
// without one, neither compared with letter case.
struct LibraryApp {
    std::optional<std::string> bundleIdentifier{};
    std::optional<std::string> name{};
    std::int64_t itemCount = 0;

    bool operator==(const LibraryApp&) const = default;
};

// How often one tag is used: the number of items carrying it.
struct LibraryTagCount {
    std::string tag{};
    std::int64_t count = 0;

    bool operator==(const LibraryTagCount&) const = default;
};

// The numbers beside the Library's sections.
struct LibrarySectionCounts {
    std::int64_t all = 0;
    std::int64_t favorites = 0;
    std::int64_t recordings = 0;
    std::int64_t fromAgents = 0;
    std::int64_t articles = 0;

    bool operator==(const LibrarySectionCounts&) const = default;
};

struct LibraryStatistics {
    std::int64_t itemCount = 0;
    std::int64_t favoriteCount = 0;
    std::int64_t totalBytes = 0; // the sum of the items' stored sizes
    std::int64_t pendingOCRCount = 0;

    bool operator==(const LibraryStatistics&) const = default;
};

} // namespace vorn

template <>
struct std::hash<vorn::LibraryItem> {
    std::size_t operator()(const vorn::LibraryItem& item) const noexcept;
};

template <>
struct std::hash<vorn::LibraryApp> {
    std::size_t operator()(const vorn::LibraryApp& app) const noexcept;
};

template <>
struct std::hash<vorn::LibraryTagCount> {
    std::size_t operator()(const vorn::LibraryTagCount& count) const noexcept;
};

template <>
struct std::hash<vorn::LibrarySectionCounts> {
    std::size_t operator()(const vorn::LibrarySectionCounts& counts) const noexcept;
};

template <>
struct std::hash<vorn::LibraryStatistics> {
    std::size_t operator()(const vorn::LibraryStatistics& statistics) const noexcept;
};
