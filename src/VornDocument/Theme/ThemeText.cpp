#include "VornDocument/Theme/ThemeText.hpp"

#include "VornCore/Text/UnicodeText.hpp"

#include <unicode/brkiter.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>

#include <memory>

namespace vorn::ThemeText {
namespace {

// Boundaries of user-perceived characters, as UTF-16 offsets.
template <class Visit>
void forEachCharacterEnd(const icu::UnicodeString& text, Visit visit) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> breaks(
        icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    if (U_FAILURE(status)) {
        // Without break data every code point counts as one character.
        for (int32_t i = 0; i < text.length(); i = text.moveIndex32(i, 1))
            if (!visit(text.moveIndex32(i, 1))) return;
        return;
    }
    breaks->setText(text);
    breaks->first();
    for (int32_t end = breaks->next(); end != icu::BreakIterator::DONE; end = breaks->next())
        if (!visit(end)) return;
}

std::string nfc(std::string_view text) {
    UErrorCode status = U_ZERO_ERROR;
    const auto* normalizer = icu::Normalizer2::getNFCInstance(status);
    if (U_FAILURE(status)) return std::string(text);
    const auto normalized = normalizer->normalize(unicodeFromUTF8(text), status);
    if (U_FAILURE(status)) return std::string(text);
    return utf8FromUnicode(normalized);
}

} // namespace

std::size_t characterCount(std::string_view text) {
    std::size_t count = 0;
    forEachCharacterEnd(unicodeFromUTF8(text), [&](int32_t) {
        ++count;
        return true;
    });
    return count;
}

std::vector<std::string> characters(std::string_view text) {
    const auto unicode = unicodeFromUTF8(text);
    std::vector<std::string> out;
    int32_t start = 0;
    forEachCharacterEnd(unicode, [&](int32_t end) {
        out.push_back(utf8FromUnicode(unicode.tempSubString(start, end - start)));
        start = end;
        return true;
    });
    return out;
}

std::string prefix(std::string_view text, std::size_t count) {
    const auto unicode = unicodeFromUTF8(text);
    if (count == 0) return {};
    int32_t cut = unicode.length();
    std::size_t seen = 0;
    forEachCharacterEnd(unicode, [&](int32_t end) {
        if (++seen < count) return true;
        cut = end;
        return false;
    });
    return utf8FromUnicode(unicode.tempSubString(0, cut));
}

std::string matchingKey(std::string_view text) {
    const auto lowered = unicodeFromUTF8(rootLowerCased(text));
    icu::UnicodeString kept;
    for (int32_t i = 0; i < lowered.length(); i = lowered.moveIndex32(i, 1)) {
        const UChar32 c = lowered.char32At(i);
        if (u_isalpha(c) || (U_GET_GC_MASK(c) & U_GC_N_MASK) != 0) kept.append(c);
    }
    return utf8FromUnicode(kept);
}

bool precedes(std::string_view first, std::string_view second) {
    // UTF-8 byte order is scalar order.
    return nfc(first) < nfc(second);
}

bool hasControlOrFormat(std::string_view text) {
    const auto unicode = unicodeFromUTF8(text);
    for (int32_t i = 0; i < unicode.length(); i = unicode.moveIndex32(i, 1)) {
        const auto type = u_charType(unicode.char32At(i));
        if (type == U_CONTROL_CHAR || type == U_FORMAT_CHAR) return true;
    }
    return false;
}

} // namespace vorn::ThemeText
