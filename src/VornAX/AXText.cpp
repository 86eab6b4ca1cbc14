#include "VornAX/AXText.hpp"

#include "VornCore/Text/UnicodeText.hpp"

#include <unicode/brkiter.h>
#include <unicode/locid.h>

#include <algorithm>
#include <memory>

namespace vorn::AXText {

namespace {

constexpr std::string_view ellipsis = "\u2026";

std::unique_ptr<icu::BreakIterator> characterBreaks(const icu::UnicodeString& text) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> breaks(
        icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    if (U_FAILURE(status) || !breaks) return nullptr;
    breaks->setText(text);
    return breaks;
}

} // namespace

std::int64_t characterCount(std::string_view text) {
    if (text.empty()) return 0;
    const icu::UnicodeString unicode = unicodeFromUTF8(text);
    auto breaks = characterBreaks(unicode);
    if (!breaks) return unicode.countChar32();
    std::int64_t count = 0;
    breaks->first();
    while (breaks->next() != icu::BreakIterator::DONE) ++count;
    return count;
}

std::string cut(std::string_view text, std::int64_t length) {
    length = std::max<std::int64_t>(length, 1);
    const icu::UnicodeString unicode = unicodeFromUTF8(text);
    auto breaks = characterBreaks(unicode);
    if (!breaks) return std::string(text);
    // The end of the kept part (length - 1 characters) and whether more than `length` exist.
    std::int32_t keptEnd = 0;
    std::int64_t count = 0;
    breaks->first();
    for (std::int32_t boundary = breaks->next(); boundary != icu::BreakIterator::DONE;
         boundary = breaks->next()) {
        ++count;
        if (count == length - 1) keptEnd = boundary;
        if (count > length) break;
    }
    if (count <= length) return std::string(text);
    return utf8FromUnicode(unicode.tempSubString(0, keptEnd)) + std::string(ellipsis);
}

std::optional<std::string> cutOptional(const std::optional<std::string>& text,
                                       std::int64_t length) {
    if (!text || text->empty()) return std::nullopt;
    return cut(*text, length);
}

std::int64_t graphemeOffset(std::string_view text, std::int64_t codePointOffset) {
    if (codePointOffset <= 0) return 0;
    const icu::UnicodeString unicode = unicodeFromUTF8(text);
    const std::int32_t codePoints = unicode.countChar32();
    const std::int32_t target = unicode.moveIndex32(
        0, static_cast<std::int32_t>(std::min<std::int64_t>(codePointOffset, codePoints)));
    auto breaks = characterBreaks(unicode);
    if (!breaks) return std::min<std::int64_t>(codePointOffset, codePoints);
    std::int64_t count = 0;
    breaks->first();
    for (std::int32_t boundary = breaks->next(); boundary != icu::BreakIterator::DONE;
         boundary = breaks->next()) {
        ++count;
        if (boundary >= target) break;
    }
    return count;
}

} // namespace vorn::AXText
