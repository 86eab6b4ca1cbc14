#include "VornVision/Anchors/OCRMatchPlan.hpp"

#include "VornCore/Text/GraphemeClusters.hpp"
#include "VornCore/VornError.hpp"
#include "VornVision/Text/TextSearch.hpp"

#include <cctype>

namespace vorn {

namespace {

std::string escapedWord(std::string_view word) {
    std::string out;
    for (const auto character : graphemeClusters(word)) {
        if (character.size() == 1 && !std::isalnum(static_cast<unsigned char>(character[0])) &&
            static_cast<unsigned char>(character[0]) < 0x80)
            out += '\\';
        out += character;
    }
    return out;
}

} // namespace

OCRMatchPlan OCRMatchPlan::make(const VornAnchor::OCRQuery& query, bool caseSensitive, bool fuzzy) {
    // The anchor's occurrence is an int, so adding one cannot overflow the plan's 64 bits.
    const std::int64_t occurrence = static_cast<std::int64_t>(query.occurrence) + 1;
    switch (query.match.value()) {
    case VornAnchor::TextMatch::exact:
        return {caseSensitive ? TextMatchMode::exact : TextMatchMode::exactCaseInsensitive,
                query.text, occurrence, fuzzy};
    case VornAnchor::TextMatch::contains:
        return {caseSensitive ? TextMatchMode::contains : TextMatchMode::caseInsensitive,
                query.text, occurrence, fuzzy};
    case VornAnchor::TextMatch::regex:
        return {TextMatchMode::regex, caseSensitive ? query.text : "(?i)" + query.text, occurrence,
                false};
    case VornAnchor::TextMatch::line: {
        const auto pattern = wholeLinePattern(query.text);
        return {TextMatchMode::regex, caseSensitive ? pattern : "(?i)" + pattern, occurrence,
                false};
    }
    }
    return {TextMatchMode::exact, query.text, occurrence, fuzzy};
}

std::string OCRMatchPlan::wholeLinePattern(const std::string& text) {
    std::string joined;
    for (const auto& range : RecognizedText::wordRanges(text)) {
        const auto boundaries = graphemeBoundaries(text);
        const auto word = std::string_view(text).substr(boundaries[range.lowerBound],
                                                        boundaries[range.upperBound] -
                                                            boundaries[range.lowerBound]);
        if (!joined.empty()) joined += "\\s+";
        joined += escapedWord(word);
    }
    return "^\\s*" + joined + "\\s*$";
}

std::optional<TextMatch> OCRMatchPlan::find(const std::vector<RecognizedText>& lines) const {
    if (occurrence < 1) throw VornError::invalidArgument("occurrence must be 0 or greater");
    std::vector<TextMatch> hits;
    try {
        hits = TextSearch::findAll(query, lines, mode, fuzzy);
    } catch (const VornError&) {
        throw;
    } catch (const std::exception& error) {
        throw VornError::wrapping(error);
    }
    if (static_cast<std::int64_t>(hits.size()) < occurrence) return std::nullopt;
    return std::move(hits[static_cast<std::size_t>(occurrence - 1)]);
}

} // namespace vorn
