#include "VornDocument/Coding/FieldSuggestion.hpp"

#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/normalizer2.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <memory>

namespace vorn {

namespace {

using Characters = std::vector<std::u16string>;

// The text's grapheme clusters in composed form: two clusters are canonically equivalent
// exactly when their composed forms are equal, and composing first keeps the cluster
// boundaries where they were.
Characters charactersOf(const icu::UnicodeString& text) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
    icu::UnicodeString composed = U_SUCCESS(status) ? nfc->normalize(text, status) : text;
    if (U_FAILURE(status)) composed = text;

    Characters out;
    status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> clusters(
        icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    if (U_FAILURE(status)) {
        // Without break rules, code points are the nearest thing to characters.
        for (int32_t i = 0; i < composed.length(); i = composed.moveIndex32(i, 1)) {
            const int32_t end = composed.moveIndex32(i, 1);
            out.emplace_back(composed.getBuffer() + i, composed.getBuffer() + end);
        }
        return out;
    }
    clusters->setText(composed);
    int32_t start = clusters->first();
    for (int32_t end = clusters->next(); end != icu::BreakIterator::DONE;
         start = end, end = clusters->next())
        out.emplace_back(composed.getBuffer() + start, composed.getBuffer() + end);
    return out;
}

icu::UnicodeString unicode(std::string_view text) {
    return icu::UnicodeString::fromUTF8(
        icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
}

Characters lowerCasedCharacters(std::string_view text) {
    return charactersOf(unicode(text).toLower(icu::Locale::getRoot()));
}

std::size_t levenshtein(const Characters& first, const Characters& second) {
    if (first.empty()) return second.size();
    if (second.empty()) return first.size();
    std::vector<std::size_t> above(second.size() + 1);
    std::vector<std::size_t> current(second.size() + 1);
    for (std::size_t j = 0; j <= second.size(); ++j) above[j] = j;
    for (std::size_t i = 1; i <= first.size(); ++i) {
        current[0] = i;
        for (std::size_t j = 1; j <= second.size(); ++j) {
            const std::size_t substitution = first[i - 1] == second[j - 1] ? 0 : 1;
            current[j] = std::min({above[j] + 1, current[j - 1] + 1, above[j - 1] + substitution});
        }
        std::swap(above, current);
    }
    return above[second.size()];
}

// A dotted candidate ("style.color") is compared by its last non-empty piece; one made only of
// dots, or empty, is compared whole.
std::string_view comparisonKey(std::string_view candidate) {
    std::size_t end = candidate.size();
    while (end > 0 && candidate[end - 1] == '.') --end;
    if (end == 0) return candidate;
    const auto dot = candidate.rfind('.', end - 1);
    const std::size_t start = dot == std::string_view::npos ? 0 : dot + 1;
    return candidate.substr(start, end - start);
}

} // namespace

FieldSuggestion::Query::Query(std::string_view name) : m_characters(lowerCasedCharacters(name)) {
    const std::size_t n = m_characters.size();
    m_threshold = n < 3 ? 1 : n <= 8 ? n / 3 : 3;
}

std::size_t FieldSuggestion::Query::distanceTo(std::string_view candidate) const {
    return levenshtein(m_characters, lowerCasedCharacters(comparisonKey(candidate)));
}

std::size_t FieldSuggestion::distance(std::string_view first, std::string_view second) {
    return levenshtein(charactersOf(unicode(first)), charactersOf(unicode(second)));
}

} // namespace vorn
