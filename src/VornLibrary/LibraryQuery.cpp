#include "VornLibrary/LibraryQuery.hpp"

#include "VornCore/Hashing.hpp"
#include "VornCore/JSON/JSONReader.hpp"
#include "VornCore/JSON/RawValues.hpp"
#include "VornLibrary/FullTextQuery.hpp"

#include <nlohmann/json.hpp>

namespace vorn {

namespace {

constexpr RawValueTable<LibrarySort, 5> sortRawValues{{
    {LibrarySort::relevance, "relevance"},
    {LibrarySort::newest, "newest"},
    {LibrarySort::oldest, "oldest"},
    {LibrarySort::largest, "largest"},
    {LibrarySort::collection, "collection"},
}};

constexpr RawValueTable<LibraryTextMatching, 3> matchingRawValues{{
    {LibraryTextMatching::allWords, "allWords"},
    {LibraryTextMatching::anyWord, "anyWord"},
    {LibraryTextMatching::automatic, "automatic"},
}};

} // namespace

std::string_view rawValue(LibrarySort sort) { return rawValueIn(sortRawValues, sort); }

std::optional<LibrarySort> librarySortFromRawValue(std::string_view raw) {
    return caseFromRawValue(sortRawValues, raw);
}

std::string_view rawValue(LibraryTextMatching matching) {
    return rawValueIn(matchingRawValues, matching);
}

std::optional<LibraryTextMatching> libraryTextMatchingFromRawValue(std::string_view raw) {
    return caseFromRawValue(matchingRawValues, raw);
}

LibrarySort JSONDecoding<LibrarySort>::fromJSON(const JSONReader& in) {
    return in.asEnum(sortRawValues);
}

nlohmann::ordered_json JSONEncoding<LibrarySort>::toJSON(LibrarySort sort) {
    return std::string(rawValue(sort));
}

LibraryTextMatching JSONDecoding<LibraryTextMatching>::fromJSON(const JSONReader& in) {
    return in.asEnum(matchingRawValues);
}

nlohmann::ordered_json JSONEncoding<LibraryTextMatching>::toJSON(LibraryTextMatching matching) {
    return std::string(rawValue(matching));
}

bool LibraryQuery::hasSearchableText() const {
    return FullTextQuery::expressions(text).match.has_value();
}

LibraryQuery::AnyWordInterpretation LibraryQuery::anyWordInterpretation() const {
    auto anyWord = FullTextQuery::anyWordExpressions(text);
    return {std::move(anyWord.words), std::move(anyWord.ignored)};
}

nlohmann::ordered_json LibrarySnippet::toJSON() const {
    auto ranges = nlohmann::ordered_json::array();
    for (const auto& range : highlights) ranges.push_back(range.toJSON());
    return {{"text", text}, {"highlights", std::move(ranges)}};
}

LibrarySnippet LibrarySnippet::fromJSON(const JSONReader& in) {
    return {.text = in.required<std::string>("text"),
            .highlights = in.required<std::vector<CharacterRange>>("highlights")};
}

std::vector<LibraryItem> LibrarySearchPage::items() const {
    std::vector<LibraryItem> found;
    found.reserve(hits.size());
    for (const auto& hit : hits) found.push_back(hit.item);
    return found;
}

} // namespace vorn

std::size_t
std::hash<vorn::LibrarySnippet>::operator()(const vorn::LibrarySnippet& snippet) const noexcept {
    std::size_t seed = std::hash<std::string>{}(snippet.text);
    for (const auto& range : snippet.highlights)
        vorn::hashCombine(seed, std::hash<vorn::CharacterRange>{}(range));
    return seed;
}

std::size_t
std::hash<vorn::LibraryMatchKey>::operator()(const vorn::LibraryMatchKey& key) const noexcept {
    return vorn::hashValues(key.id, key.createdAt.time_since_epoch().count(), key.appName,
                            key.bundleIdentifier);
}
