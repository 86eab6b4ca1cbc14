#include "VornDocument/Markup/SpecNumberText.hpp"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <locale.h>
#include <string>

namespace vorn {

namespace {

// A fixed C locale, so that a user's locale with a decimal comma cannot change what reads.
locale_t cLocale() {
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", locale_t{});
    return locale;
}

bool isHorizontalSpace(UChar32 c) { return c == '\t' || u_charType(c) == U_SPACE_SEPARATOR; }

} // namespace

std::optional<double> SpecNumberText::read(std::string_view text) {
    if (text.empty()) return std::nullopt;
    // strtod skips leading white space and stops at an embedded NUL; neither may pass.
    const auto first = static_cast<unsigned char>(text.front());
    if (first == ' ' || (first >= '\t' && first <= '\r')) return std::nullopt;
    if (text.find('\0') != std::string_view::npos) return std::nullopt;
    const std::string copy(text);
    char* end = nullptr;
    const double value = strtod_l(copy.c_str(), &end, cLocale());
    if (end != copy.c_str() + copy.size()) return std::nullopt;
    return value;
}

std::optional<double> SpecNumberText::readFinite(std::string_view text) {
    const auto value = read(text);
    if (!value || !std::isfinite(*value)) return std::nullopt;
    return value;
}

std::string_view SpecNumberText::trimmedHorizontally(std::string_view text) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    const auto length = static_cast<int32_t>(text.size());
    int32_t start = 0;
    while (start < length) {
        int32_t next = start;
        UChar32 c = 0;
        U8_NEXT(bytes, next, length, c);
        if (c < 0 || !isHorizontalSpace(c)) break;
        start = next;
    }
    int32_t end = length;
    while (end > start) {
        int32_t previous = end;
        UChar32 c = 0;
        U8_PREV(bytes, start, previous, c);
        if (c < 0 || !isHorizontalSpace(c)) break;
        end = previous;
    }
    return text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start));
}

} // namespace vorn
