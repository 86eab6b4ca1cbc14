#include "VornVision/Text/TextSearch.hpp"

#include "VornCore/Text/GraphemeClusters.hpp"
#include "VornCore/Text/UnicodeText.hpp"
#include "VornCore/VornError.hpp"
#include "VornVision/Text/PixelGeometry.hpp"
#include "VornVision/Text/TextLayout.hpp"

#include <unicode/locid.h>
#include <unicode/normalizer2.h>
#include <unicode/regex.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <memory>
#include <unordered_map>

namespace vorn::TextSearch {

namespace {

const char* const lookBehindGuard = R"((?<![\p{L}\p{N}_]))";
const char* const lookAheadGuard = R"((?![\p{L}\p{N}_]))";

std::vector<std::string> characters(std::string_view text) {
    std::vector<std::string> out;
    for (const auto character : graphemeClusters(text)) out.emplace_back(character);
    return out;
}

std::string trimmedWhitespace(std::string_view text) {
    const auto all = graphemeClusters(text);
    std::size_t first = 0;
    std::size_t last = all.size();
    while (first < last && isWhitespaceCharacter(all[first])) ++first;
    while (last > first && isWhitespaceCharacter(all[last - 1])) --last;
    std::string out;
    for (std::size_t i = first; i < last; ++i) out += all[i];
    return out;
}

std::string escaped(std::string_view character) {
    if (character.size() == 1) {
        const auto c = static_cast<unsigned char>(character[0]);
        if (c < 0x80 && !std::isalnum(c)) return std::string("\\") + character[0];
    }
    return std::string(character);
}

// The characters of a text's full upper- or lower-case mapping, one code point each.
std::vector<std::string> mappedCharacters(std::string_view character, bool upper) {
    auto mapped = unicodeFromUTF8(character);
    if (upper)
        mapped.toUpper(icu::Locale::getRoot());
    else
        mapped.toLower(icu::Locale::getRoot());
    std::vector<std::string> out;
    for (int32_t i = 0; i < mapped.length();) {
        const UChar32 c = mapped.char32At(i);
        out.push_back(utf8FromUnicode(icu::UnicodeString(c)));
        i += U16_LENGTH(c);
    }
    return out;
}

// The UTF-16 offset of every character boundary of the text.
std::vector<std::int32_t> utf16Boundaries(std::string_view text) {
    std::vector<std::int32_t> out{0};
    std::int32_t position = 0;
    for (const auto character : graphemeClusters(text)) {
        position += unicodeFromUTF8(character).length();
        out.push_back(position);
    }
    return out;
}

std::optional<std::int64_t> characterOffset(const std::vector<std::int32_t>& boundaries,
                                            std::int32_t utf16) {
    const auto found = std::lower_bound(boundaries.begin(), boundaries.end(), utf16);
    if (found == boundaries.end() || *found != utf16) return std::nullopt;
    return static_cast<std::int64_t>(found - boundaries.begin());
}

std::string characterSlice(std::string_view text, std::int64_t lower, std::int64_t upper) {
    const auto boundaries = graphemeBoundaries(text);
    const auto count = static_cast<std::int64_t>(boundaries.size()) - 1;
    lower = std::clamp<std::int64_t>(lower, 0, count);
    upper = std::clamp<std::int64_t>(upper, lower, count);
    return std::string(text.substr(boundaries[lower], boundaries[upper] - boundaries[lower]));
}

struct Compiled {
    std::unique_ptr<icu::RegexPattern> pattern;

    // The non-empty matches that fall on character boundaries, in characters.
    std::vector<CharacterRange> matches(std::string_view text) const {
        std::vector<CharacterRange> out;
        const auto unicode = unicodeFromUTF8(text);
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::RegexMatcher> matcher(pattern->matcher(unicode, status));
        if (U_FAILURE(status) || !matcher) return out;
        std::optional<std::vector<std::int32_t>> boundaries;
        while (matcher->find(status) && U_SUCCESS(status)) {
            const auto start = matcher->start(status);
            const auto end = matcher->end(status);
            if (U_FAILURE(status) || start == end) continue;
            if (!boundaries) boundaries = utf16Boundaries(text);
            const auto lower = characterOffset(*boundaries, start);
            const auto upper = characterOffset(*boundaries, end);
            if (lower && upper) out.push_back({*lower, *upper});
        }
        return out;
    }
};

Compiled compile(const std::string& query, TextMatchMode mode, bool fuzzy) {
    const auto made = makePattern(query, mode, fuzzy);
    UErrorCode status = U_ZERO_ERROR;
    UParseError parseError;
    std::unique_ptr<icu::RegexPattern> pattern(icu::RegexPattern::compile(
        unicodeFromUTF8(made.pattern), made.caseInsensitive ? UREGEX_CASE_INSENSITIVE : 0,
        parseError, status));
    if (U_FAILURE(status) || !pattern) {
        if (mode == TextMatchMode::regex)
            throw VornError::invalidArgument("Invalid regular expression");
        throw VornError::invalidArgument("Search text could not be compiled");
    }
    return {std::move(pattern)};
}

std::string normalizedNFC(const std::string& text) {
    UErrorCode status = U_ZERO_ERROR;
    const auto* nfc = icu::Normalizer2::getNFCInstance(status);
    if (U_FAILURE(status)) return text;
    const auto normalized = nfc->normalize(unicodeFromUTF8(text), status);
    return U_FAILURE(status) ? text : utf8FromUnicode(normalized);
}

std::string lowered(const std::string& text) {
    auto unicode = unicodeFromUTF8(text);
    unicode.toLower(icu::Locale::getRoot());
    return utf8FromUnicode(unicode);
}

bool isPunctuation(std::string_view character) {
    if (character.empty()) return false;
    UChar32 c = 0;
    int32_t offset = 0;
    U8_NEXT(reinterpret_cast<const uint8_t*>(character.data()), offset,
            static_cast<int32_t>(character.size()), c);
    return c >= 0 && (U_GET_GC_MASK(c) & U_GC_P_MASK) != 0;
}

} // namespace

const std::array<std::vector<std::string>, 5>& confusionGroups() {
    static const std::array<std::vector<std::string>, 5> groups{{
        {"0", "O", "o"},
        {"1", "l", "I", "|"},
        {"5", "S", "s"},
        {"8", "B"},
        {"2", "Z", "z"},
    }};
    return groups;
}

Pattern makePattern(const std::string& query, TextMatchMode mode, bool fuzzy) {
    const auto trimmed = trimmedWhitespace(query);
    if (trimmed.empty()) throw VornError::invalidArgument("Search text must not be empty");
    if (mode == TextMatchMode::regex) return {query, false};
    const bool ignoresCase =
        mode == TextMatchMode::caseInsensitive || mode == TextMatchMode::exactCaseInsensitive;
    std::string pattern;
    bool afterWhitespace = false;
    for (const auto& character : characters(trimmed)) {
        if (isWhitespaceCharacter(character)) {
            if (!afterWhitespace) pattern += "\\s+";
            afterWhitespace = true;
            continue;
        }
        afterWhitespace = false;
        std::vector<std::string> alternatives{character};
        if (ignoresCase) {
            for (auto& mapped : mappedCharacters(character, true))
                alternatives.push_back(std::move(mapped));
            for (auto& mapped : mappedCharacters(character, false))
                alternatives.push_back(std::move(mapped));
        }
        const std::vector<std::string>* group = nullptr;
        if (fuzzy)
            for (const auto& candidate : confusionGroups())
                if (std::any_of(alternatives.begin(), alternatives.end(),
                                [&](const std::string& alternative) {
                                    return std::find(candidate.begin(), candidate.end(),
                                                     alternative) != candidate.end();
                                })) {
                    group = &candidate;
                    break;
                }
        if (group == nullptr) {
            pattern += escaped(character);
            continue;
        }
        auto sorted = *group;
        std::sort(sorted.begin(), sorted.end());
        pattern += "(?:";
        for (std::size_t i = 0; i < sorted.size(); ++i)
            pattern += (i > 0 ? "|" : "") + escaped(sorted[i]);
        pattern += ")";
    }
    if (mode == TextMatchMode::exact || mode == TextMatchMode::exactCaseInsensitive)
        pattern = lookBehindGuard + pattern + lookAheadGuard;
    return {pattern, ignoresCase};
}

std::optional<TextMatch> spanningMatch(const CharacterRange& range,
                                       const LogicalLines::LogicalLine& line,
                                       const std::vector<RecognizedText>& lines) {
    const auto parts = LogicalLines::pieces(range, line, lines);
    if (parts.size() < 2) return std::nullopt;
    std::vector<PixelRect> boxes;
    for (const auto& part : parts)
        if (auto box = lines[part.lineIndex].boundingBoxForCharacterRange(part.range))
            boxes.push_back(*box);
    const auto box = PixelGeometry::unionOf(boxes);
    if (!box) return std::nullopt;
    return TextMatch{static_cast<std::int64_t>(parts.front().lineIndex), parts.front().range, *box,
                     characterSlice(line.string, range.lowerBound, range.upperBound)};
}

std::vector<TextMatch> findAll(const std::string& query, const std::vector<RecognizedText>& lines,
                               TextMatchMode mode, bool fuzzy) {
    const auto expression = compile(query, mode, fuzzy);
    const auto order = TextLayout::readingOrderIndices(lines);
    std::vector<TextMatch> hits;
    for (const auto index : order) {
        const auto& line = lines[index];
        for (const auto& range : expression.matches(line.string)) {
            const auto box = line.boundingBoxForCharacterRange(range);
            if (!box) continue;
            hits.push_back({static_cast<std::int64_t>(index), range, *box,
                            characterSlice(line.string, range.lowerBound, range.upperBound)});
        }
    }
    auto logical = LogicalLines::logicalLines(lines);
    std::erase_if(logical, [](const LogicalLines::LogicalLine& l) { return l.members.size() < 2; });
    if (logical.empty()) return hits;
    for (const auto& line : logical)
        for (const auto& range : expression.matches(line.string))
            if (auto hit = spanningMatch(range, line, lines)) hits.push_back(std::move(*hit));
    std::unordered_map<std::int64_t, std::size_t> position;
    for (std::size_t i = 0; i < order.size(); ++i)
        position[static_cast<std::int64_t>(order[i])] = i;
    auto positionOf = [&](std::int64_t index) {
        const auto found = position.find(index);
        return found == position.end() ? std::size_t{0} : found->second;
    };
    std::stable_sort(hits.begin(), hits.end(), [&](const TextMatch& a, const TextMatch& b) {
        if (a.lineIndex == b.lineIndex)
            return a.characterRange.lowerBound < b.characterRange.lowerBound;
        return positionOf(a.lineIndex) < positionOf(b.lineIndex);
    });
    return hits;
}

std::optional<TextMatch> find(const std::string& query, const std::vector<RecognizedText>& lines,
                              TextMatchMode mode, std::int64_t occurrence, bool fuzzy) {
    if (occurrence < 1) throw VornError::invalidArgument("occurrence must be 1 or greater");
    auto hits = findAll(query, lines, mode, fuzzy);
    if (static_cast<std::int64_t>(hits.size()) < occurrence) return std::nullopt;
    return std::move(hits[static_cast<std::size_t>(occurrence - 1)]);
}

std::vector<TextMatch> partialWordMatches(const std::string& query,
                                          const std::vector<RecognizedText>& lines,
                                          bool caseSensitive) {
    auto fold = [&](const std::string& text) {
        return normalizedNFC(caseSensitive ? text : lowered(text));
    };
    std::vector<std::string> queryWords;
    double total = 0;
    for (const auto& range : RecognizedText::wordRanges(query)) {
        const auto word = characterSlice(query, range.lowerBound, range.upperBound);
        total += static_cast<double>(range.upperBound - range.lowerBound);
        queryWords.push_back(fold(word));
    }
    if (queryWords.size() < 2) return {};
    const double threshold = 0.6 * total;

    struct Word {
        CharacterRange range;
        std::string text; // folded
        std::int64_t count;
    };
    std::vector<TextMatch> hits;
    for (const auto& line : LogicalLines::logicalLines(lines)) {
        const auto all = graphemeClusters(line.string);
        std::vector<Word> words;
        for (auto range : RecognizedText::wordRanges(line.string)) {
            while (range.lowerBound < range.upperBound &&
                   isPunctuation(all[static_cast<std::size_t>(range.lowerBound)]))
                ++range.lowerBound;
            while (range.upperBound > range.lowerBound &&
                   isPunctuation(all[static_cast<std::size_t>(range.upperBound - 1)]))
                --range.upperBound;
            if (range.isEmpty()) continue;
            words.push_back({range,
                             fold(characterSlice(line.string, range.lowerBound, range.upperBound)),
                             range.upperBound - range.lowerBound});
        }
        for (std::size_t j = 0; j < words.size(); ++j) {
            if (words[j].text != queryWords[0]) continue;
            double matched = static_cast<double>(words[j].count);
            std::size_t last = j;
            std::size_t k = 1;
            bool endedAtLineEnd = false;
            while (k < queryWords.size()) {
                if (j + k >= words.size()) {
                    endedAtLineEnd = true;
                    break;
                }
                const auto& candidate = words[j + k];
                if (candidate.count < 3 ||
                    queryWords[k].compare(0, candidate.text.size(), candidate.text) != 0)
                    break;
                matched += static_cast<double>(candidate.count);
                last = j + k;
                ++k;
            }
            const bool complete =
                k == queryWords.size() || (k + 1 == queryWords.size() && endedAtLineEnd);
            if (!complete || matched < threshold) continue;
            const CharacterRange range{words[j].range.lowerBound, words[last].range.upperBound};
            const auto parts = LogicalLines::pieces(range, line, lines);
            if (parts.empty()) continue;
            std::vector<PixelRect> boxes;
            for (const auto& part : parts)
                if (auto box = lines[part.lineIndex].boundingBoxForCharacterRange(part.range))
                    boxes.push_back(*box);
            const auto box = PixelGeometry::unionOf(boxes);
            if (!box) continue;
            hits.push_back({static_cast<std::int64_t>(parts.front().lineIndex), parts.front().range,
                            *box, characterSlice(line.string, range.lowerBound, range.upperBound)});
        }
    }
    return hits;
}

} // namespace vorn::TextSearch
