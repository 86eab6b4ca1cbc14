#include "VornAX/SelectionQuoteContext.hpp"

#include "VornCore/Text/UnicodeText.hpp"

#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace vorn::SelectionQuoteContext {

namespace {

constexpr std::size_t wordLimit = 11;

using Characters = std::vector<icu::UnicodeString>;

std::unique_ptr<icu::BreakIterator> characterBreaks(const icu::UnicodeString& text) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> breaks(
        icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    if (U_FAILURE(status)) return nullptr;
    breaks->setText(text);
    return breaks;
}

Characters characters(const icu::UnicodeString& text) {
    Characters result;
    auto breaks = characterBreaks(text);
    if (!breaks) return result;
    std::int32_t start = breaks->first();
    for (std::int32_t end = breaks->next(); end != icu::BreakIterator::DONE;
         start = end, end = breaks->next())
        result.push_back(text.tempSubStringBetween(start, end));
    return result;
}

bool isLineBreak(const icu::UnicodeString& character) {
    switch (character.char32At(0)) {
    case 0x0A:
    case 0x0B:
    case 0x0C:
    case 0x0D:
    case 0x85:
    case 0x2028:
    case 0x2029:
        return true;
    default:
        return false;
    }
}

bool isWhitespace(const icu::UnicodeString& character) {
    return u_isUWhiteSpace(character.char32At(0)) || isLineBreak(character);
}

bool isHorizontalWhitespace(const icu::UnicodeString& character) {
    const UChar32 c = character.char32At(0);
    return c == 0x09 || u_charType(c) == U_SPACE_SEPARATOR;
}

bool isSpace(const icu::UnicodeString& character) {
    return character.length() == 1 && character.charAt(0) == u' ';
}

std::vector<Characters> lines(const Characters& text) {
    std::vector<Characters> result;
    Characters current;
    for (const auto& character : text) {
        if (isLineBreak(character)) {
            if (!current.empty()) result.push_back(std::move(current));
            current.clear();
        } else {
            current.push_back(character);
        }
    }
    if (!current.empty()) result.push_back(std::move(current));
    return result;
}

Characters collapse(const Characters& text) {
    Characters result;
    bool pendingSpace = false;
    for (const auto& character : text) {
        if (isWhitespace(character)) {
            pendingSpace = !result.empty();
            continue;
        }
        if (pendingSpace) result.emplace_back(u" ");
        pendingSpace = false;
        result.push_back(character);
    }
    return result;
}

std::optional<std::string> trimmed(Characters part) {
    auto first = std::find_if_not(part.begin(), part.end(), isHorizontalWhitespace);
    auto last = std::find_if_not(part.rbegin(), part.rend(), isHorizontalWhitespace).base();
    if (first >= last) return std::nullopt;
    icu::UnicodeString joined;
    for (auto it = first; it != last; ++it) joined.append(*it);
    return utf8FromUnicode(joined);
}

std::optional<std::string> prefixOf(const Characters& text) {
    if (!text.empty() && isLineBreak(text.back())) return std::nullopt;
    const auto all = lines(text);
    const Characters line = collapse(all.empty() ? Characters{} : all.back());
    if (line.empty()) return std::nullopt;
    const std::size_t taken = std::min<std::size_t>(line.size(), cutLength);
    Characters part(line.end() - static_cast<std::ptrdiff_t>(taken), line.end());
    if (taken < line.size()) {
        const auto space = std::find_if(part.begin(), part.end(), isSpace);
        if (space != part.end() && static_cast<std::size_t>(space - part.begin()) <= wordLimit)
            part.erase(part.begin(), space + 1);
    }
    return trimmed(std::move(part));
}

std::optional<std::string> suffixOf(const Characters& text) {
    const auto all = lines(text);
    const Characters line = collapse(all.empty() ? Characters{} : all.front());
    if (line.empty()) return std::nullopt;
    if (!text.empty() && isLineBreak(text.front())) return std::nullopt;
    const std::size_t taken = std::min<std::size_t>(line.size(), cutLength);
    Characters part(line.begin(), line.begin() + static_cast<std::ptrdiff_t>(taken));
    if (taken < line.size()) {
        const auto space = std::find_if(part.rbegin(), part.rend(), isSpace);
        if (space != part.rend()) {
            const auto index = static_cast<std::size_t>(part.rend() - space - 1);
            if (part.size() - index <= wordLimit)
                part.erase(part.begin() + static_cast<std::ptrdiff_t>(index), part.end());
        }
    }
    return trimmed(std::move(part));
}

icu::UnicodeString composed(const icu::UnicodeString& text) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
    if (U_FAILURE(status)) return text;
    icu::UnicodeString result = nfc->normalize(text, status);
    return U_FAILURE(status) ? text : result;
}

} // namespace

std::optional<std::string> prefix(std::string_view textBefore) {
    return prefixOf(characters(unicodeFromUTF8(textBefore)));
}

std::optional<std::string> suffix(std::string_view textAfter) {
    return suffixOf(characters(unicodeFromUTF8(textAfter)));
}

Context around(std::int64_t location, std::int64_t length, std::string_view text) {
    const icu::UnicodeString unicode = unicodeFromUTF8(text);
    const std::int64_t size = unicode.length();
    if (location < 0 || length < 0 || location > size || length > size - location) return {};
    auto breaks = characterBreaks(unicode);
    const auto start = static_cast<std::int32_t>(location);
    const auto end = static_cast<std::int32_t>(location + length);
    if (!breaks || !breaks->isBoundary(start) || !breaks->isBoundary(end)) return {};
    return {prefixOf(characters(unicode.tempSubStringBetween(0, start))),
            suffixOf(characters(unicode.tempSubStringBetween(end)))};
}

Context around(std::string_view selection, std::string_view text) {
    // Canonically equivalent spellings match: both sides are composed the same way first.
    const Characters needle = collapse(characters(composed(unicodeFromUTF8(selection))));
    if (needle.empty()) return {};
    const Characters haystack = collapse(characters(composed(unicodeFromUTF8(text))));
    const auto found = std::search(haystack.begin(), haystack.end(), needle.begin(), needle.end());
    if (found == haystack.end()) return {};
    return {
        prefixOf(Characters(haystack.begin(), found)),
        suffixOf(Characters(found + static_cast<std::ptrdiff_t>(needle.size()), haystack.end()))};
}

} // namespace vorn::SelectionQuoteContext
