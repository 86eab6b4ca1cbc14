#include "VornLibrary/FullTextQuery.hpp"

#include "VornCore/Text/GraphemeClusters.hpp"
#include "VornLibrary/ScriptSegmentation.hpp"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace vorn::FullTextQuery {

namespace {

constexpr std::size_t maxAnyWords = 16;

bool isTokenCharacter(UChar32 scalar) {
    if (scalar >= 0x1F3FB && scalar <= 0x1F3FF) return true; // emoji skin tones
    constexpr auto wanted = U_GC_L_MASK | U_GC_M_MASK | U_GC_N_MASK | U_GC_SO_MASK | U_GC_CO_MASK;
    return (U_GET_GC_MASK(scalar) & wanted) != 0;
}

bool isLineBreak(UChar32 scalar) {
    return (scalar >= 0x0A && scalar <= 0x0D) || scalar == 0x85 || scalar == 0x2028 ||
           scalar == 0x2029;
}

UChar32 firstScalar(std::string_view character) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(character.data());
    std::int32_t offset = 0;
    UChar32 scalar = 0;
    U8_NEXT(bytes, offset, static_cast<std::int32_t>(character.size()), scalar);
    return scalar;
}

void appendScalar(std::string& out, UChar32 scalar) {
    std::uint8_t buffer[U8_MAX_LENGTH];
    std::int32_t length = 0;
    UBool failed = false;
    U8_APPEND(buffer, length, U8_MAX_LENGTH, scalar, failed);
    if (!failed) out.append(reinterpret_cast<const char*>(buffer), std::size_t(length));
}

std::string joined(const std::vector<std::string>& parts, std::string_view separator) {
    std::string text;
    for (const auto& part : parts) {
        if (!text.empty()) text += separator;
        text += part;
    }
    return text;
}

std::string quoted(const Term& term) { return "\"" + joined(term.tokens, " ") + "\""; }

// A plain word is found as typed or as the start of a longer token.
std::string expression(const Term& term) {
    if (term.isPhrase || term.isExcluded) return quoted(term);
    const auto q = quoted(term);
    return "(" + q + " OR " + q + "*)";
}

std::string withExclusions(std::string match, const std::vector<Term>& excluded) {
    for (const auto& term : excluded) match += " NOT " + quoted(term);
    return match;
}

} // namespace

const std::unordered_set<std::string>& stopWords() {
    static const std::unordered_set<std::string> words{
        "a",       "about",    "after",    "all",     "am",         "an",          "and",
        "any",     "are",      "as",       "at",      "be",         "been",        "before",
        "but",     "by",       "can",      "could",   "did",        "do",          "does",
        "for",     "from",     "get",      "got",     "had",        "has",         "have",
        "he",      "her",      "his",      "how",     "i",          "if",          "in",
        "into",    "is",       "it",       "its",     "just",       "me",          "my",
        "of",      "on",       "one",      "or",      "our",        "she",         "show",
        "so",      "some",     "that",     "the",     "their",      "them",        "then",
        "there",   "these",    "they",     "this",    "those",      "to",          "up",
        "us",      "was",      "we",       "were",    "what",       "when",        "where",
        "which",   "while",    "who",      "with",    "would",      "you",         "your",
        "find",    "look",     "looking",  "showing", "screenshot", "screenshots", "screen",
        "capture", "captures", "captured", "thing",   "image",      "picture",     "pic"};
    return words;
}

std::vector<std::string> tokenize(std::string_view text) {
    std::vector<std::string> tokens;
    std::string run;
    auto endRun = [&] {
        if (run.empty()) return;
        for (auto& segment : ScriptSegmentation::segments(run))
            if (!segment.empty()) tokens.push_back(std::move(segment));
        run.clear();
    };
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    const auto length = static_cast<std::int32_t>(text.size());
    std::int32_t offset = 0;
    while (offset < length) {
        UChar32 scalar = 0;
        U8_NEXT(bytes, offset, length, scalar);
        if (scalar < 0) scalar = 0xFFFD; // so no ill-formed byte reaches an expression
        if (isTokenCharacter(scalar))
            appendScalar(run, scalar);
        else
            endRun();
    }
    endRun();
    return tokens;
}

std::vector<Term> parse(std::string_view text) {
    const auto characters = graphemeClusters(text);
    const auto count = characters.size();
    auto contentOf = [&](std::size_t from, std::size_t to) {
        std::string content;
        for (auto i = from; i < to; ++i) content += characters[i];
        return content;
    };
    std::vector<Term> terms;
    std::size_t i = 0;
    while (i < count) {
        if (isWhitespaceCharacter(characters[i])) {
            ++i;
            continue;
        }
        bool excluded = false;
        if (characters[i] == "-") {
            ++i;
            if (i == count || isWhitespaceCharacter(characters[i])) continue;
            excluded = true;
        }
        bool phrase = false;
        std::string content;
        if (characters[i] == "\"") {
            phrase = true;
            auto end = i + 1;
            while (end < count && characters[end] != "\"") ++end;
            content = contentOf(i + 1, end);
            i = std::min(end + 1, count);
        } else {
            auto end = i;
            while (end < count && !isWhitespaceCharacter(characters[end])) ++end;
            content = contentOf(i, end);
            i = end;
        }
        auto tokens = tokenize(content);
        if (!tokens.empty())
            terms.push_back(
                {.tokens = std::move(tokens), .isPhrase = phrase, .isExcluded = excluded});
    }
    return terms;
}

Expressions expressions(const std::optional<std::string>& text) {
    if (!text) return {};
    std::vector<std::string> included;
    std::vector<Term> excluded;
    for (const auto& term : parse(*text)) {
        if (term.isExcluded)
            excluded.push_back(term);
        else
            included.push_back(expression(term));
    }
    if (!included.empty()) return {.match = withExclusions(joined(included, " AND "), excluded)};
    if (excluded.empty()) return {};
    std::vector<std::string> quotedExcluded;
    for (const auto& term : excluded) quotedExcluded.push_back(quoted(term));
    return {.exclusion = joined(quotedExcluded, " OR ")};
}

std::optional<std::string> matchExpression(const std::optional<std::string>& text) {
    return expressions(text).match;
}

AnyWordQuery anyWordExpressions(const std::optional<std::string>& text) {
    if (!text) return {};
    std::vector<Term> excluded;
    std::vector<Term> phrases;
    std::vector<Term> plain;
    for (auto& term : parse(*text)) {
        if (term.isExcluded)
            excluded.push_back(std::move(term));
        else if (term.isPhrase)
            phrases.push_back(std::move(term));
        else if (std::none_of(plain.begin(), plain.end(),
                              [&](const Term& seen) { return seen.tokens == term.tokens; }))
            plain.push_back(std::move(term));
    }
    auto isStopWord = [](const Term& term) {
        if (term.tokens.size() != 1) return false;
        std::string lowered = term.tokens.front();
        std::transform(lowered.begin(), lowered.end(), lowered.begin(),
                       [](unsigned char c) { return char(std::tolower(c)); });
        return stopWords().contains(lowered);
    };
    std::vector<const Term*> chosen;
    std::vector<std::string> ignored;
    if (std::any_of(plain.begin(), plain.end(), [&](const Term& t) { return !isStopWord(t); })) {
        for (const auto& term : plain) {
            if (isStopWord(term))
                ignored.push_back(joined(term.tokens, " "));
            else if (chosen.size() < maxAnyWords)
                chosen.push_back(&term);
        }
    } else {
        for (const auto& term : plain) chosen.push_back(&term);
    }

    std::vector<std::string> parts;
    for (const auto& phrase : phrases) parts.push_back(quoted(phrase));
    AnyWordQuery query;
    if (!chosen.empty()) {
        for (const auto* word : chosen) {
            query.words.push_back(joined(word->tokens, " "));
            query.terms.push_back(expression(*word));
        }
        parts.push_back("(" + joined(query.terms, " OR ") + ")");
    }
    if (parts.empty()) return {};
    query.match = withExclusions(joined(parts, " AND "), excluded);
    query.ignored = std::move(ignored);
    return query;
}

LibrarySnippet parseSnippet(std::string_view excerpt) {
    LibrarySnippet snippet;
    std::int64_t count = 0;
    bool isOpen = false;
    std::int64_t openedAt = 0;
    for (const auto character : graphemeClusters(excerpt)) {
        if (character == highlightStart) {
            isOpen = true;
            openedAt = count;
        } else if (character == highlightEnd) {
            if (isOpen && count > openedAt)
                snippet.highlights.push_back({.lowerBound = openedAt, .upperBound = count});
            isOpen = false;
        } else {
            // CR LF is one character, so one space keeps every count valid.
            if (isLineBreak(firstScalar(character)))
                snippet.text += ' ';
            else
                snippet.text += character;
            ++count;
        }
    }
    return snippet;
}

} // namespace vorn::FullTextQuery
