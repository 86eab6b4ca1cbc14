#pragma once

#include "VornCore/JSON/JSONCodingOptions.hpp"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace vorn {

// A passage of text the user or an agent saved, with where it came from. A plain value;
// identity is `id` (canonical upper-case UUID text). The store keeps the source fields, `via`
// and `origin` as given.
struct LibraryHighlight {
    // Where the highlight's block went in a notes file.
    struct FileWrite {
        std::string path;
        std::int64_t offset = 0; // bytes
        std::int64_t length = 0; // bytes
        double modified = 0;     // the file's modification time after the write, seconds since 1970

        bool operator==(const FileWrite&) const = default;
    };

    // Both in user-perceived characters.
    static constexpr std::size_t maxTextLength = 100'000;
    static constexpr std::size_t maxNoteLength = 2'000;

    std::string id{};
    Date createdAt{};
    std::string text{};
    std::optional<std::string> note{};
    std::string sourceKey{};
    std::optional<std::string> url{};
    std::string title{};
    std::optional<std::string> site{};
    std::optional<std::string> app{};
    std::optional<std::string> bundleID{};
    std::optional<std::string> page{};
    std::optional<std::string> prefix{};
    std::optional<std::string> suffix{};
    std::optional<std::string> articleItemID{};
    std::optional<std::int64_t> blockID{};
    std::optional<std::int64_t> start{};
    std::optional<std::int64_t> end{};
    std::string via{};
    std::string origin{};
    std::optional<FileWrite> written{};

    bool operator==(const LibraryHighlight&) const = default;

    // Line breaks unified, control characters but tab and line feed dropped, trimmed, blank
    // meaning none; invalid_argument past maxNoteLength characters.
    static std::optional<std::string> normalizedNote(const std::optional<std::string>& note);
};

// The notes file that collects one source's highlights. The bookmark is opaque to the store.
struct LibraryHighlightNote {
    std::string sourceKey{};
    std::string path{};
    std::optional<std::vector<std::uint8_t>> bookmark{};
    Date createdAt{};

    bool operator==(const LibraryHighlightNote&) const = default;
};

// One search over highlights; every present condition must hold.
struct LibraryHighlightQuery {
    static constexpr std::int64_t maxLimit = 500;

    std::optional<std::string> sourceKey{};
    std::optional<std::string> url{};
    std::optional<std::string> articleItemID{};
    std::optional<std::string> text{};
    std::optional<Date> since{}; // inclusive
    std::optional<Date> until{}; // inclusive
    // Search the masked copies and return them in place of the text.
    bool searchesRedactedText = false;
    std::int64_t limit = 50; // clamped to 1…maxLimit
    std::int64_t offset = 0; // below 0 reads as 0

    bool operator==(const LibraryHighlightQuery&) const = default;
};

struct LibraryHighlightPage {
    std::vector<LibraryHighlight> highlights{}; // newest first
    std::int64_t total = 0;                     // all that meet the conditions, whatever the page

    bool operator==(const LibraryHighlightPage&) const = default;
};

} // namespace vorn

template <>
struct std::hash<vorn::LibraryHighlight> {
    std::size_t operator()(const vorn::LibraryHighlight& highlight) const noexcept;
};
template <>
struct std::hash<vorn::LibraryHighlightQuery> {
    std::size_t operator()(const vorn::LibraryHighlightQuery& query) const noexcept;
};
