#pragma once

// Regular-expression support of the sensitive-data rules. Includes ICU: only the rules' own
// sources include it.

#include "VornVision/Sensitive/CharacterText.hpp"
#include "VornVision/Sensitive/SensitiveDataDetector.hpp"
#include "VornVision/Text/RecognizedText.hpp"

#include <unicode/regex.h>
#include <unicode/unistr.h>

#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace vorn::Rules {

// One compiled ICU pattern, shareable between threads (each search makes its own matcher).
class Pattern {
public:
    // The pattern is a constant of the rule table: failing to compile is a programming error.
    explicit Pattern(std::string_view source, std::uint32_t flags = 0);
    const icu::RegexPattern& icu() const { return *m_pattern; }

private:
    std::unique_ptr<icu::RegexPattern> m_pattern;
};

// A line prepared for the rules: its characters and its UTF-16 form, with the map between the
// two, made once per line.
class RuleLine {
public:
    explicit RuleLine(std::string text);

    const CharacterText& characters() const { return m_characters; }
    const icu::UnicodeString& utf16() const { return m_utf16; }
    std::int64_t size() const { return m_characters.size(); }
    std::string slice(const CharacterRange& range) const { return m_characters.slice(range); }
    // The character position of a UTF-16 offset, or nothing when it falls inside a character.
    std::optional<std::int64_t> characterAt(std::int32_t utf16Offset) const;
    std::int32_t utf16Offset(std::int64_t character) const {
        return m_utf16Starts[static_cast<std::size_t>(character)];
    }

private:
    CharacterText m_characters;
    icu::UnicodeString m_utf16;
    std::vector<std::int32_t> m_utf16Starts; // per character, then the total length
};

// One match: for every capture group (0 the whole match) its character range, or nothing when
// the group did not take part, is empty or cannot be expressed in characters.
struct RuleMatch {
    std::vector<std::optional<CharacterRange>> groups;

    const std::optional<CharacterRange>& group(std::size_t index) const { return groups.at(index); }
};

// All non-overlapping matches, left to right.
std::vector<RuleMatch> allMatches(const Pattern& pattern, const RuleLine& line);

// The matches whose group `group` exists, as (range, match) pairs.
std::vector<std::pair<CharacterRange, RuleMatch>>
matches(const Pattern& pattern, const RuleLine& line, std::size_t group = 0);

// Whether the pattern matches somewhere in the text.
bool findsIn(const Pattern& pattern, std::string_view text);

} // namespace vorn::Rules

namespace vorn::Rules::detail {

// The rule families over a prepared line; the public functions prepare the line and call these.
using Candidates = std::vector<SensitiveDataDetector::Candidate>;
Candidates jwts(const RuleLine& line, std::int64_t index);
Candidates vendorKeys(const RuleLine& line, std::int64_t index);
Candidates urlCredentials(const RuleLine& line, std::int64_t index);
Candidates awsSecretKeys(const RuleLine& line, std::int64_t index);
Candidates bearerTokens(const RuleLine& line, std::int64_t index);
Candidates creditCards(const RuleLine& line, std::int64_t index);
Candidates ibans(const RuleLine& line, std::int64_t index);
Candidates ssns(const RuleLine& line, std::int64_t index);
Candidates emails(const RuleLine& line, std::int64_t index);
Candidates passwords(const RuleLine& line, std::int64_t index);
Candidates ipv6s(const RuleLine& line, std::int64_t index);
Candidates ipv4s(const RuleLine& line, std::int64_t index);
Candidates phones(const RuleLine& line, std::int64_t index);
Candidates entropyTokens(const RuleLine& line, std::int64_t index);
Candidates keyFragments(const RuleLine& line, std::int64_t index);

// A one-segment candidate.
SensitiveDataDetector::Candidate candidate(SensitiveKind kind, double confidence,
                                           std::int64_t index, const CharacterRange& range,
                                           std::string preview, std::int64_t priority);

} // namespace vorn::Rules::detail
