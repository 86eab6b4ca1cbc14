#include "VornLibrary/LibraryTextRedactor.hpp"

#include "VornCore/Text/GraphemeClusters.hpp"
#include "VornVision/Sensitive/RedactionRules.hpp"
#include "VornVision/Sensitive/SensitiveDataDetector.hpp"

#include <algorithm>
#include <vector>

namespace vorn::LibraryTextRedactor {

namespace {

const SensitiveDataDetector& everyKindDetector() {
    static const SensitiveDataDetector detector = RedactionRules::all().detector();
    return detector;
}

std::string maskWith(std::string_view text, const SensitiveDataDetector& detector) {
    const auto matches = detector.detectInString(text);
    if (matches.empty()) return std::string(text);
    // Only text with a finding pays for the split into characters.
    const auto characters = graphemeClusters(text);
    const auto count = static_cast<std::int64_t>(characters.size());
    std::vector<bool> masked(characters.size(), false);
    for (const auto& match : matches)
        for (const auto& range : match.characterRanges)
            for (auto i = std::max<std::int64_t>(range.lowerBound, 0);
                 i < std::min(range.upperBound, count); ++i)
                masked[static_cast<std::size_t>(i)] = true;
    std::string result;
    result.reserve(text.size());
    for (std::size_t i = 0; i < characters.size(); ++i) {
        if (masked[i] && !isWhitespaceCharacter(characters[i]))
            result += maskCharacter;
        else
            result += characters[i];
    }
    return result;
}

} // namespace

std::string mask(std::string_view text) {
    if (text.empty()) return std::string(text);
    return maskWith(text, everyKindDetector());
}

std::optional<std::string> mask(const std::optional<std::string>& text) {
    if (!text) return std::nullopt;
    return mask(std::string_view(*text));
}

std::string mask(std::string_view text, const SensitiveKindSet& kinds) {
    if (text.empty() || kinds.empty()) return std::string(text);
    return maskWith(text, RedactionRules{.kinds = kinds, .neverRedact = {}}.detector());
}

std::string mask(std::string_view text, const RedactionRules& rules) {
    if (text.empty() || rules.kinds.empty()) return std::string(text);
    return maskWith(text, rules.detector());
}

} // namespace vorn::LibraryTextRedactor
