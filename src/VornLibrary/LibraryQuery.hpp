#pragma once

#include "VornCore/JSON/JSONCodingOptions.hpp"
#include "VornLibrary/ArtifactOrigin.hpp"
#include "VornLibrary/LibraryActor.hpp"
#include "VornLibrary/LibraryItem.hpp"
#include "VornLibrary/LibraryItemKind.hpp"
#include "VornVision/Text/RecognizedText.hpp"

#include <nlohmann/json_fwd.hpp>

#include <array>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vorn {

class JSONReader;

// The order of a search's hits; coded as the case name.
enum class LibrarySort { relevance, newest, oldest, largest, collection };

// How the terms of a search text combine; coded as the case name.
enum class LibraryTextMatching { allWords, anyWord, automatic };

inline constexpr std::array<LibrarySort, 5> allLibrarySorts{
    LibrarySort::relevance, LibrarySort::newest, LibrarySort::oldest, LibrarySort::largest,
    LibrarySort::collection};
inline constexpr std::array<LibraryTextMatching, 3> allLibraryTextMatchings{
    LibraryTextMatching::allWords, LibraryTextMatching::anyWord, LibraryTextMatching::automatic};

std::string_view rawValue(LibrarySort sort);
std::optional<LibrarySort> librarySortFromRawValue(std::string_view raw);
std::string_view rawValue(LibraryTextMatching matching);
std::optional<LibraryTextMatching> libraryTextMatchingFromRawValue(std::string_view raw);

template <>
struct JSONDecoding<LibrarySort> {
    static LibrarySort fromJSON(const JSONReader& in);
};
template <>
struct JSONEncoding<LibrarySort> {
    static nlohmann::ordered_json toJSON(LibrarySort sort);
};
template <>
struct JSONDecoding<LibraryTextMatching> {
    static LibraryTextMatching fromJSON(const JSONReader& in);
};
template <>
struct JSONEncoding<LibraryTextMatching> {
    static nlohmann::ordered_json toJSON(LibraryTextMatching matching);
};

// One Library search: text, filters, order and page window. Kept exactly as built: the search
// engine trims, normalises and clamps, so a caller may read back what it asked for. A plain
// value, built with designated initialisers and changed field by field.
struct LibraryQuery {
    std::optional<std::string> text{};
    std::set<LibraryItemKind> kinds{}; // empty: any kind
    std::optional<std::string> bundleIdentifier{};
    std::optional<std::string> appName{};
    std::optional<Date> since{};
    std::optional<Date> until{};
    std::vector<std::string> tags{};
    bool favoritesOnly = false;
    std::optional<std::string> collectionID{};
    std::set<ArtifactOrigin> origins{}; // empty: any origin
    std::optional<LibraryActor> createdBy{};
    bool fromAgents = false;
    bool articlesOnly = false;
    std::set<std::string> excludedBundleIdentifiers{};
    bool searchesRedactedText = false;
    LibrarySort sort = LibrarySort::relevance;
    LibraryTextMatching matching = LibraryTextMatching::allWords;
    std::int64_t limit = 100; // served clamped to 1 … 1000
    std::int64_t offset = 0;  // served as 0 when negative

    bool operator==(const LibraryQuery&) const = default;

    // True when the text compiles to a match expression; excluded terms alone do not count.
    bool hasSearchableText() const;
    // The words an any-word search of the text looks for, and the stop words it leaves out.
    struct AnyWordInterpretation {
        std::vector<std::string> searched;
        std::vector<std::string> ignored;
        bool operator==(const AnyWordInterpretation&) const = default;
    };
    AnyWordInterpretation anyWordInterpretation() const;
};

// An excerpt with the ranges of user-perceived characters that matched, in order. Line breaks
// in the text have become spaces. Coded as {"text": …, "highlights": [[start, end], …]}.
struct LibrarySnippet {
    std::string text{};
    std::vector<CharacterRange> highlights{};

    bool operator==(const LibrarySnippet&) const = default;

    nlohmann::ordered_json toJSON() const;
    static LibrarySnippet fromJSON(const JSONReader& in);
};

// One found item. The snippet, score and note snippet come only from a text search; the
// matched words only from an any-word search.
struct LibrarySearchHit {
    LibraryItem item{};
    std::optional<LibrarySnippet> snippet{};
    std::optional<double> score{}; // bm25: lower is better
    std::optional<LibrarySnippet> noteSnippet{};
    std::optional<std::vector<std::string>> matchedWords{};

    bool operator==(const LibrarySearchHit&) const = default;
};

// One page of results. `matching` names the form that produced the hits (never automatic) and
// is absent for a search that ran without a match expression.
struct LibrarySearchPage {
    std::vector<LibrarySearchHit> hits{};
    std::int64_t totalCount = 0; // every match, regardless of the page window
    std::optional<LibraryTextMatching> matching{};
    std::vector<std::string> searchedWords{};
    std::vector<std::string> ignoredWords{};

    bool operator==(const LibrarySearchPage&) const = default;

    std::vector<LibraryItem> items() const;
};

// What the light find returns for each match: enough to group matches by day or by app.
struct LibraryMatchKey {
    std::string id{};
    Date createdAt{};
    std::optional<std::string> appName{};
    std::optional<std::string> bundleIdentifier{};

    bool operator==(const LibraryMatchKey&) const = default;
};

} // namespace vorn

template <>
struct std::hash<vorn::LibrarySnippet> {
    std::size_t operator()(const vorn::LibrarySnippet& snippet) const noexcept;
};

template <>
struct std::hash<vorn::LibraryMatchKey> {
    std::size_t operator()(const vorn::LibraryMatchKey& key) const noexcept;
};
