#include "VornVision/Sensitive/RulePatterns.hpp"

#include <cstdio>
#include <cstdlib>

namespace vorn::Rules {

Pattern::Pattern(std::string_view source, std::uint32_t flags) {
    UErrorCode status = U_ZERO_ERROR;
    UParseError parseError{};
    m_pattern.reset(
        icu::RegexPattern::compile(icu::UnicodeString::fromUTF8(icu::StringPiece(
                                       source.data(), static_cast<std::int32_t>(source.size()))),
                                   flags, parseError, status));
    if (U_FAILURE(status) || !m_pattern) {
        std::fprintf(stderr, "sensitive-data pattern does not compile (%s) at offset %d: %.*s\n",
                     u_errorName(status), parseError.offset, static_cast<int>(source.size()),
                     source.data());
        std::abort();
    }
}

RuleLine::RuleLine(std::string text) : m_characters(std::move(text)) {
    m_utf16Starts.reserve(static_cast<std::size_t>(m_characters.size()) + 1);
    for (std::int64_t i = 0; i < m_characters.size(); ++i) {
        m_utf16Starts.push_back(m_utf16.length());
        const auto character = m_characters.at(i);
        // Character by character, so that ill-formed bytes keep the two forms in step.
        m_utf16.append(icu::UnicodeString::fromUTF8(
            icu::StringPiece(character.data(), static_cast<std::int32_t>(character.size()))));
    }
    m_utf16Starts.push_back(m_utf16.length());
}

std::optional<std::int64_t> RuleLine::characterAt(std::int32_t utf16Offset) const {
    const auto found = std::lower_bound(m_utf16Starts.begin(), m_utf16Starts.end(), utf16Offset);
    if (found == m_utf16Starts.end() || *found != utf16Offset) return std::nullopt;
    // Several characters cannot share a start: each holds at least one UTF-16 unit.
    return static_cast<std::int64_t>(found - m_utf16Starts.begin());
}

std::vector<RuleMatch> allMatches(const Pattern& pattern, const RuleLine& line) {
    std::vector<RuleMatch> out;
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexMatcher> matcher(pattern.icu().matcher(line.utf16(), status));
    if (U_FAILURE(status) || !matcher) return out;
    const auto groupCount = static_cast<std::size_t>(matcher->groupCount());
    while (matcher->find(status) && U_SUCCESS(status)) {
        RuleMatch match;
        match.groups.resize(groupCount + 1);
        for (std::size_t g = 0; g <= groupCount; ++g) {
            const auto start = matcher->start(static_cast<std::int32_t>(g), status);
            const auto end = matcher->end(static_cast<std::int32_t>(g), status);
            if (U_FAILURE(status)) return out;
            if (start < 0 || end <= start) continue;
            const auto lower = line.characterAt(start);
            const auto upper = line.characterAt(end);
            if (lower && upper && *lower < *upper) match.groups[g] = CharacterRange{*lower, *upper};
        }
        out.push_back(std::move(match));
    }
    return out;
}

std::vector<std::pair<CharacterRange, RuleMatch>> matches(const Pattern& pattern,
                                                          const RuleLine& line, std::size_t group) {
    std::vector<std::pair<CharacterRange, RuleMatch>> out;
    for (auto& match : allMatches(pattern, line)) {
        if (group >= match.groups.size() || !match.groups[group]) continue;
        const auto range = *match.groups[group];
        out.emplace_back(range, std::move(match));
    }
    return out;
}

bool findsIn(const Pattern& pattern, std::string_view text) {
    UErrorCode status = U_ZERO_ERROR;
    const auto input = icu::UnicodeString::fromUTF8(
        icu::StringPiece(text.data(), static_cast<std::int32_t>(text.size())));
    std::unique_ptr<icu::RegexMatcher> matcher(pattern.icu().matcher(input, status));
    if (U_FAILURE(status) || !matcher) return false;
    const bool found = matcher->find(status);
    return U_SUCCESS(status) && found;
}

} // namespace vorn::Rules
