#include "VornVision/Text/OCRTextMatch.hpp"

#include "VornCore/Text/GraphemeClusters.hpp"
#include "VornCore/Text/UnicodeText.hpp"
#include "VornCore/VornError.hpp"
#include "VornVision/Text/OCRHomoglyphs.hpp"

#include <unicode/normalizer2.h>

#include <algorithm>
#include <array>
#include <utility>

namespace vorn::OCRTextMatch {

namespace {

constexpr std::array<std::pair<std::string_view, std::string_view>, 4> quoteReplacements{{
    {"\u2018", "'"},
    {"\u2019", "'"},
    {"\u201C", "\""},
    {"\u201D", "\""},
}};

void replaceAll(std::string& text, std::string_view from, std::string_view to) {
    for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

// Canonically equivalent texts have one composed form, so comparing those compares the texts.
std::string composed(std::string_view text) {
    UErrorCode status = U_ZERO_ERROR;
    const auto* nfc = icu::Normalizer2::getNFCInstance(status);
    if (U_FAILURE(status)) throw VornError::internalError("ICU has no NFC normaliser");
    const auto result = nfc->normalize(unicodeFromUTF8(text), status);
    if (U_FAILURE(status)) throw VornError::internalError("ICU could not normalise the text");
    return utf8FromUnicode(result);
}

} // namespace

std::string normalized(std::string_view text) {
    auto folded = OCRHomoglyphs::normalize(text);
    for (const auto& [from, to] : quoteReplacements) replaceAll(folded, from, to);
    std::string out;
    out.reserve(folded.size());
    bool pendingSpace = false;
    for (const auto character : graphemeClusters(folded)) {
        if (isWhitespaceCharacter(character)) {
            pendingSpace = !out.empty();
            continue;
        }
        if (pendingSpace) out.push_back(' ');
        pendingSpace = false;
        out.append(character);
    }
    return out;
}

bool contains(std::string_view haystack, std::string_view needle) {
    const auto wanted = composed(normalized(needle));
    if (wanted.empty()) return false;
    const auto text = composed(normalized(haystack));
    // A hit must start and end between characters: "e" is not found inside "e" + a combining
    // accent that does not compose.
    const auto boundaries = graphemeBoundaries(text);
    const auto isBoundary = [&](std::size_t offset) {
        return std::binary_search(boundaries.begin(), boundaries.end(), offset);
    };
    for (auto at = text.find(wanted); at != std::string::npos; at = text.find(wanted, at + 1))
        if (isBoundary(at) && isBoundary(at + wanted.size())) return true;
    return false;
}

} // namespace vorn::OCRTextMatch
