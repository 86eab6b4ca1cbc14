#pragma once

#include "VornVision/Sensitive/SensitiveDataDetector.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The rule table of the sensitive-data detector: the patterns and checks that turn lines into
// candidates. Every function is pure and safe from any thread; patterns compile once.
namespace vorn::Rules {

using Candidate = SensitiveDataDetector::Candidate;
using Candidates = std::vector<Candidate>;

// The candidates of every single-line rule for one line, in rule order.
Candidates lineRules(std::string_view line, std::int64_t index);
// Private-key blocks over the whole list, one candidate per block, in line order.
Candidates privateKeys(const std::vector<std::string>& lines);

Candidates jwts(std::string_view line, std::int64_t index);
Candidates vendorKeys(std::string_view line, std::int64_t index);
Candidates urlCredentials(std::string_view line, std::int64_t index);
Candidates awsSecretKeys(std::string_view line, std::int64_t index);
Candidates bearerTokens(std::string_view line, std::int64_t index);
Candidates creditCards(std::string_view line, std::int64_t index);
Candidates ibans(std::string_view line, std::int64_t index);
Candidates ssns(std::string_view line, std::int64_t index);
Candidates emails(std::string_view line, std::int64_t index);
Candidates passwords(std::string_view line, std::int64_t index);
Candidates ipv6s(std::string_view line, std::int64_t index);
Candidates ipv4s(std::string_view line, std::int64_t index);
Candidates phones(std::string_view line, std::int64_t index);
Candidates entropyTokens(std::string_view line, std::int64_t index);
Candidates keyFragments(std::string_view line, std::int64_t index);

// How many of lower-case letter, upper-case letter and number occur (0 to 3).
int characterClasses(std::string_view text);

// The line with a single letter stuck to either end of a phone-like token made a space, so that
// positions stay those of the line.
std::string phoneSearchText(std::string_view line);
// The range without leading and trailing whitespace; nothing when only whitespace is left.
std::optional<CharacterRange> trimmedToNonSpace(std::string_view text, const CharacterRange& range);
// Digit runs that are years (1900 to 2099) and runs of at most two digits, at least one year.
bool isYearRunOrDate(std::string_view text);
// Letters, then at most two numbers (a bare word counts).
bool isWordWithVersion(std::string_view text);
// Pieces between "/", "-" and "_" that are all letters, all numbers or a word with a version.
bool looksLikePathOrIdentifier(std::string_view text);

} // namespace vorn::Rules
