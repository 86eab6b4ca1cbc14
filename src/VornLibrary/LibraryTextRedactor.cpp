#include "VornLibrary/LibraryTextRedactor.hpp"

#include "VornVision/Sensitive/SensitiveDataDetector.hpp"
#include "VornVision/Text/GraphemeClusters.hpp"

#include <algorithm>
#include <vector>

namespace vorn::LibraryTextRedactor {

namespace {

const SensitiveDataDetector& everyKindDetector() {
    static const SensitiveDataDetector detector([] {
        SensitiveDataDetector::Options options;
        options.kinds = SensitiveKindSet(allSensitiveKinds().begin(), allSensitiveKinds().end());
        options.minimumConfidence = 0.5;
        return options;
    }());
    return detector;
}

} // namespace

std::string mask(std::string_view text) {
    if (text.empty()) return std::string(text);
    const auto matches = everyKindDetector().detectInString(text);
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

std::optional<std::string> mask(const std::optional<std::string>& text) {
    if (!text) return std::nullopt;
    return mask(std::string_view(*text));
}

} // namespace vorn::LibraryTextRedactor
