#include "VornLibrary/ScriptSegmentation.hpp"

#include "VornCore/Text/GraphemeClusters.hpp"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <utility>

namespace vorn::ScriptSegmentation {

namespace {

constexpr std::array<std::pair<char32_t, char32_t>, 14> segmentedRanges{{
    {0x0E00, 0x0EFF},   // Thai and Lao
    {0x1000, 0x109F},   // Myanmar
    {0x1780, 0x17FF},   // Khmer
    {0x19E0, 0x19FF},   // Khmer symbols
    {0x3005, 0x3007},   // ideographic iteration mark, closing mark and number zero
    {0x3041, 0x30FF},   // Hiragana and Katakana
    {0x31F0, 0x31FF},   // Katakana phonetic extensions
    {0x3400, 0x4DBF},   // CJK unified ideographs extension A
    {0x4E00, 0x9FFF},   // CJK unified ideographs
    {0xA9E0, 0xA9FF},   // Myanmar extended B
    {0xAA60, 0xAA7F},   // Myanmar extended A
    {0xF900, 0xFAFF},   // CJK compatibility ideographs
    {0xFF66, 0xFF9F},   // halfwidth Katakana
    {0x20000, 0x323AF}, // CJK ideographs of planes 2 and 3, to the end of extension H
}};

constexpr char32_t textStyle = 0xFE0E;
constexpr char32_t emojiStyle = 0xFE0F;

bool isVariationSelector(char32_t scalar) { return scalar == textStyle || scalar == emojiStyle; }

// Calls visit(scalar, start, end) for each scalar value; an ill-formed byte counts as U+FFFD.
template <class Visit>
void forEachScalar(std::string_view text, Visit visit) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    const auto length = static_cast<std::int32_t>(text.size());
    std::int32_t offset = 0;
    while (offset < length) {
        const std::int32_t start = offset;
        UChar32 scalar = 0;
        U8_NEXT(bytes, offset, length, scalar);
        if (scalar < 0) scalar = 0xFFFD;
        if (!visit(static_cast<char32_t>(scalar), start, offset)) return;
    }
}

} // namespace

bool isSegmented(char32_t scalar) {
    if (std::any_of(segmentedRanges.begin(), segmentedRanges.end(), [&](const auto& range) {
            return scalar >= range.first && scalar <= range.second;
        }))
        return true;
    return u_charType(static_cast<UChar32>(scalar)) == U_OTHER_SYMBOL;
}

bool needsSegmenting(std::string_view text) {
    bool found = false;
    forEachScalar(text, [&](char32_t scalar, std::int32_t, std::int32_t) {
        // ASCII is never segmented; most text is ASCII, so skip the table for it.
        found = scalar >= 0x80 && (isVariationSelector(scalar) || isSegmented(scalar));
        return !found;
    });
    return found;
}

std::vector<std::string> segments(std::string_view text) {
    if (!needsSegmenting(text)) return {std::string(text)};
    std::vector<std::string> result;
    std::string run;
    for (const std::string_view character : graphemeClusters(text)) {
        std::string kept;
        std::optional<char32_t> first;
        forEachScalar(character, [&](char32_t scalar, std::int32_t start, std::int32_t end) {
            if (isVariationSelector(scalar)) return true;
            if (!first) first = scalar;
            kept.append(character.substr(static_cast<std::size_t>(start),
                                         static_cast<std::size_t>(end - start)));
            return true;
        });
        if (!first) continue;
        if (isSegmented(*first)) {
            if (!run.empty()) result.push_back(std::exchange(run, {}));
            result.push_back(std::move(kept));
        } else {
            run += kept;
        }
    }
    if (!run.empty()) result.push_back(std::move(run));
    return result;
}

} // namespace vorn::ScriptSegmentation
