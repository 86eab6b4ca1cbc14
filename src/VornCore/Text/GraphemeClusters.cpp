#include "VornCore/Text/GraphemeClusters.hpp"

#include "VornCore/VornError.hpp"

#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/utext.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <cstdint>
#include <memory>

namespace vorn {

namespace {

// Creating a break iterator loads ICU's rules; one per thread keeps that off the hot path.
icu::BreakIterator& characterIterator() {
    thread_local std::unique_ptr<icu::BreakIterator> iterator = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::BreakIterator> made(
            icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
        if (U_FAILURE(status) || !made)
            throw VornError::internalError("ICU has no character break rules");
        return made;
    }();
    return *iterator;
}

bool isASCII(std::string_view text) {
    for (const char c : text)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

} // namespace

std::vector<std::size_t> graphemeBoundaries(std::string_view text) {
    std::vector<std::size_t> boundaries;
    boundaries.reserve(text.size() + 1);
    // Plain ASCII breaks between every byte except inside CR LF; skip ICU for it.
    if (isASCII(text)) {
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (i > 0 && text[i - 1] == '\r' && text[i] == '\n') continue;
            boundaries.push_back(i);
        }
        boundaries.push_back(text.size());
        return boundaries;
    }
    UErrorCode status = U_ZERO_ERROR;
    // UText over UTF-8 reports native indexes as byte offsets, so no UTF-16 copy is made.
    std::unique_ptr<UText, decltype(&utext_close)> utext(
        utext_openUTF8(nullptr, text.data(), static_cast<std::int64_t>(text.size()), &status),
        &utext_close);
    if (U_FAILURE(status)) throw VornError::internalError("ICU could not open the text");
    auto& iterator = characterIterator();
    iterator.setText(utext.get(), status);
    if (U_FAILURE(status)) throw VornError::internalError("ICU could not segment the text");
    for (std::int32_t at = iterator.first(); at != icu::BreakIterator::DONE; at = iterator.next())
        boundaries.push_back(static_cast<std::size_t>(at));
    // Leave no pointer to this text behind in the shared iterator.
    iterator.setText(icu::UnicodeString());
    if (boundaries.empty() || boundaries.back() != text.size()) boundaries.push_back(text.size());
    return boundaries;
}

std::vector<std::string_view> graphemeClusters(std::string_view text) {
    const auto boundaries = graphemeBoundaries(text);
    std::vector<std::string_view> clusters;
    clusters.reserve(boundaries.size() - 1);
    for (std::size_t i = 0; i + 1 < boundaries.size(); ++i)
        clusters.push_back(text.substr(boundaries[i], boundaries[i + 1] - boundaries[i]));
    return clusters;
}

std::size_t graphemeCount(std::string_view text) { return graphemeBoundaries(text).size() - 1; }

bool isWhitespaceCharacter(std::string_view character) {
    if (character.empty()) return false;
    std::int32_t offset = 0;
    UChar32 first = 0;
    U8_NEXT(character.data(), offset,
            static_cast<std::int32_t>(std::min<std::size_t>(character.size(), 4)), first);
    return first >= 0 && u_hasBinaryProperty(first, UCHAR_WHITE_SPACE);
}

} // namespace vorn
