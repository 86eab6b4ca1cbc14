#pragma once

#include "VornVision/Text/LogicalLines.hpp"
#include "VornVision/Text/RecognizedText.hpp"
#include "VornVision/Text/TextMatch.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorn {

// Finds a query in recognised lines. Each mode becomes one ICU regular expression: literal
// text escaped, white-space runs matching any white-space run, whole-word guards, and with the
// fuzzy flag the characters recognition confuses widened into alternations. Hits that run across
// fragments of one row are found in the row's logical lines. Pure functions: safe from any
// thread. Failures are VornError invalid_argument.
namespace TextSearch {

// Characters recognition confuses with each other; the order of the groups matters.
const std::array<std::vector<std::string>, 5>& confusionGroups();

// The occurrence-th hit (from 1), or nothing with fewer hits. Throws "occurrence must be 1 or
// greater" before anything else.
std::optional<TextMatch> find(const std::string& query, const std::vector<RecognizedText>& lines,
                              TextMatchMode mode, std::int64_t occurrence, bool fuzzy);

// Every hit in reading order. Throws "Search text must not be empty" and, for mode regex,
// "Invalid regular expression".
std::vector<TextMatch> findAll(const std::string& query, const std::vector<RecognizedText>& lines,
                               TextMatchMode mode, bool fuzzy);

// The ICU pattern and whether it is compiled without regard to case. Throws as findAll does
// (a malformed regex is reported when findAll compiles it).
struct Pattern {
    std::string pattern;
    bool caseInsensitive = false;
};
Pattern makePattern(const std::string& query, TextMatchMode mode, bool fuzzy);

// A hit of the joined text of a logical line mapped back to its lines; nothing when it lies in
// fewer than two of them or nothing boxes it.
std::optional<TextMatch> spanningMatch(const CharacterRange& range,
                                       const LogicalLines::LogicalLine& line,
                                       const std::vector<RecognizedText>& lines);

// Labels cut short: the first query word whole, later ones shortened to at least three of their
// first characters, the last possibly missing at the line's end, covering at least 60 percent
// of the query's characters. Queries of fewer than two words find nothing. Never fails.
std::vector<TextMatch> partialWordMatches(const std::string& query,
                                          const std::vector<RecognizedText>& lines,
                                          bool caseSensitive);

} // namespace TextSearch

} // namespace vorn
