#include "VornVision/Text/OCRHomoglyphs.hpp"

#include "VornCore/Text/GraphemeClusters.hpp"

#include <unicode/utf8.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <utility>

namespace vorn::OCRHomoglyphs {

namespace {

// Left characters fold to the right ones, position by position.
constexpr std::array<std::pair<std::u32string_view, std::u32string_view>, 5> foldingPairs{{
    {U"\u0410\u0412\u0415\u041A\u041C\u041D\u041E\u0420\u0421\u0422\u0425\u0406\u0408\u0405\u0423",
     U"ABEKMHOPCTXIJSY"},
    {U"\u0430\u0435\u043E\u0440\u0441\u0443\u0445\u0456\u0458\u0455\u0501\u04BB\u051B\u051D",
     U"aeopcyxijsdhqw"},
    {U"\u0391\u0392\u0395\u0396\u0397\u0399\u039A\u039C\u039D\u039F\u03A1\u03A4\u03A5\u03A7",
     U"ABEZHIKMNOPTYX"},
    {U"\u03BF\u03B9\u03BA\u03BD\u03C5", U"oikvu"},
    {U"\u2010\u2011\u2012\u2013\u2014\u2212", U"------"},
}};

// The only code point of a character made of exactly one, else nothing (-1).
UChar32 soleCodePoint(std::string_view character) {
    std::int32_t offset = 0;
    UChar32 codePoint = 0;
    const auto length = static_cast<std::int32_t>(std::min<std::size_t>(character.size(), 5));
    U8_NEXT(character.data(), offset, length, codePoint);
    return offset == static_cast<std::int32_t>(character.size()) ? codePoint : -1;
}

void appendUTF8(std::string& out, char32_t codePoint) {
    char buffer[4];
    std::int32_t length = 0;
    // The table's values are ASCII, so four bytes always suffice.
    U8_APPEND_UNSAFE(buffer, length, static_cast<UChar32>(codePoint));
    out.append(buffer, static_cast<std::size_t>(length));
}

bool holdsAnyKey(std::string_view text) {
    const auto& table = map();
    std::int32_t offset = 0;
    const auto length = static_cast<std::int32_t>(text.size());
    while (offset < length) {
        UChar32 codePoint = 0;
        U8_NEXT(text.data(), offset, length, codePoint);
        if (codePoint >= 0 && table.contains(static_cast<char32_t>(codePoint))) return true;
    }
    return false;
}

} // namespace

const std::unordered_map<char32_t, char32_t>& map() {
    static const std::unordered_map<char32_t, char32_t> table = [] {
        std::unordered_map<char32_t, char32_t> built;
        for (const auto& [from, to] : foldingPairs)
            for (std::size_t i = 0; i < from.size(); ++i) built[from[i]] = to[i];
        return built;
    }();
    return table;
}

std::string normalize(std::string_view text) {
    // Most text is plain Latin: one scan of code points, and no segmentation, settles it.
    if (!holdsAnyKey(text)) return std::string(text);
    const auto& table = map();
    std::string out;
    out.reserve(text.size());
    for (const auto character : graphemeClusters(text)) {
        const auto codePoint = soleCodePoint(character);
        const auto found =
            codePoint >= 0 ? table.find(static_cast<char32_t>(codePoint)) : table.end();
        if (found != table.end())
            appendUTF8(out, found->second);
        else
            out.append(character);
    }
    return out;
}

} // namespace vorn::OCRHomoglyphs
