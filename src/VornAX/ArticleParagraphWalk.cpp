#include "VornAX/ArticleParagraphWalk.hpp"

#include "VornAX/AXText.hpp"
#include "VornCore/Text/UnicodeText.hpp"

#include <unicode/uchar.h>

#include <algorithm>
#include <array>

namespace vorn::ArticleParagraphWalk {

namespace {

// Form fields hold what the reader typed, not what the page says.
constexpr std::array<std::string_view, 5> fieldRoles{"AXTextField", "AXSecureTextField",
                                                     "AXTextArea", "AXComboBox", "AXSearchField"};

} // namespace

std::optional<ArticleAXParagraph> paragraph(const std::string& text,
                                            const std::optional<TextMarkerContext>& context) {
    if (!context) return std::nullopt;
    // The whole chain counts: a text deep inside a search field is still the field's.
    for (const std::string& role : context->roles)
        if (std::find(fieldRoles.begin(), fieldRoles.end(), role) != fieldRoles.end())
            return std::nullopt;
    const auto kept = std::min<std::size_t>(context->roles.size(), 4);
    return ArticleAXParagraph{
        .text = text,
        .roles = std::vector<std::string>(context->roles.begin(), context->roles.begin() + kept),
        .headingLevel = context->headingLevel,
        .hints = context->hints};
}

std::vector<std::string> lines(std::string_view text) {
    std::vector<std::string> result;
    std::size_t start = 0;
    while (true) {
        const auto newline = text.find('\n', start);
        if (newline == std::string_view::npos) {
            result.emplace_back(text.substr(start));
            return result;
        }
        result.emplace_back(text.substr(start, newline - start));
        start = newline + 1;
    }
}

std::int64_t utf16Length(std::string_view text) { return unicodeFromUTF8(text).length(); }

bool isBlank(std::string_view text, bool lineBreaksToo) {
    if (!lineBreaksToo) return text.find_first_not_of(" \t") == std::string_view::npos;
    const icu::UnicodeString unicode = unicodeFromUTF8(text);
    for (int32_t i = 0; i < unicode.length();) {
        const UChar32 c = unicode.char32At(i);
        if (!u_isUWhiteSpace(c)) return false;
        i += U16_LENGTH(c);
    }
    return true;
}

bool linesAreWalkable(const std::vector<std::string>& lines) {
    if (lines.size() < 3) return false;
    return std::none_of(lines.begin(), lines.end(), [](const std::string& line) {
        return AXText::characterCount(line) > longestParagraph;
    });
}

} // namespace vorn::ArticleParagraphWalk
