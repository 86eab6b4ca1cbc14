#include "VornDocument/Coding/LenientText.hpp"

#include "VornCore/Text/UnicodeText.hpp"
#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

#include <vector>

namespace vorn {

namespace {

// One code point of UTF-8 text at a time. A byte that starts no valid sequence stands for
// itself (as U+FFFD for the properties), so malformed text passes through unchanged.
struct CodePoint {
    UChar32 value;
    std::string_view bytes;
};

std::vector<CodePoint> codePoints(std::string_view text) {
    std::vector<CodePoint> out;
    const auto* data = reinterpret_cast<const uint8_t*>(text.data());
    const auto length = static_cast<int32_t>(text.size());
    for (int32_t i = 0; i < length;) {
        const int32_t start = i;
        UChar32 c = 0;
        U8_NEXT(data, i, length, c);
        out.push_back({c < 0 ? 0xFFFD : c, text.substr(static_cast<std::size_t>(start),
                                                       static_cast<std::size_t>(i - start))});
    }
    return out;
}

bool isNumeric(UChar32 c) { return u_getIntPropertyValue(c, UCHAR_NUMERIC_TYPE) != U_NT_NONE; }

} // namespace

std::string_view LenientText::trimmed(std::string_view text) {
    const auto points = codePoints(text);
    std::size_t first = 0;
    std::size_t last = points.size();
    while (first < last && u_isUWhiteSpace(points[first].value)) ++first;
    while (last > first && u_isUWhiteSpace(points[last - 1].value)) --last;
    if (first == last) return {};
    const auto begin = static_cast<std::size_t>(points[first].bytes.data() - text.data());
    const auto end = static_cast<std::size_t>(points[last - 1].bytes.data() - text.data()) +
                     points[last - 1].bytes.size();
    return text.substr(begin, end - begin);
}

std::string LenientText::normalize(std::string_view text) {
    std::string out;
    bool lastWasLowerOrDigit = false;
    for (const auto& point : codePoints(trimmed(text))) {
        const UChar32 c = point.value;
        if (c == ' ' || c == '_' || c == '-') {
            if (!out.empty() && out.back() != '-') out += '-';
            lastWasLowerOrDigit = false;
        } else if (u_isUUppercase(c)) {
            if (lastWasLowerOrDigit && !out.empty() && out.back() != '-') out += '-';
            out += rootLowerCased(point.bytes);
            lastWasLowerOrDigit = false;
        } else {
            out += point.bytes;
            lastWasLowerOrDigit = u_isULowercase(c) || isNumeric(c);
        }
    }
    while (!out.empty() && out.back() == '-') out.pop_back();
    return out;
}

std::string LenientText::camelCase(std::string_view text) {
    if (text.find_first_of("-_") == std::string_view::npos) return std::string(text);
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    while (start <= text.size()) {
        const auto end = std::min(text.find_first_of("-_", start), text.size());
        if (end > start) pieces.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    if (pieces.empty()) return std::string(text);
    std::string out = rootLowerCased(pieces.front());
    for (std::size_t i = 1; i < pieces.size(); ++i) {
        const auto first = codePoints(pieces[i]).front().bytes;
        out += utf8FromUnicode(unicodeFromUTF8(first).toUpper(icu::Locale::getRoot()));
        out += rootLowerCased(pieces[i].substr(first.size()));
    }
    return out;
}

} // namespace vorn
