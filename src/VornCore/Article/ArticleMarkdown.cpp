#include "VornCore/Article/ArticleMarkdown.hpp"

#include "VornCore/Article/ArticleDraft.hpp"
#include "VornCore/Text/GraphemeClusters.hpp"
#include "VornCore/Text/StringCatalogue.hpp"
#include "VornCore/Text/StringKeys.hpp"
#include "VornCore/Text/UnicodeText.hpp"
#include "VornCore/VornError.hpp"

#include <unicode/regex.h>
#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

namespace vorn {

namespace {

using Characters = std::vector<std::string_view>;
using Kind = ArticleBlockKind;

template <class Predicate>
bool allScalars(std::string_view character, Predicate predicate) {
    std::int32_t at = 0;
    const auto length = static_cast<std::int32_t>(character.size());
    while (at < length) {
        UChar32 c = 0;
        U8_NEXT(character.data(), at, length, c);
        if (!predicate(c)) return false;
    }
    return !character.empty();
}

bool isWhitespaceScalar(UChar32 c) { return c == '\t' || u_charType(c) == U_SPACE_SEPARATOR; }

bool isNewlineSetScalar(UChar32 c) {
    return (c >= 0x0A && c <= 0x0D) || c == 0x85 || c == 0x2028 || c == 0x2029;
}

bool isWhitespaceOrNewlineScalar(UChar32 c) {
    const auto type = u_charType(c);
    return isWhitespaceScalar(c) || type == U_LINE_SEPARATOR || type == U_PARAGRAPH_SEPARATOR ||
           (c >= 0x0A && c <= 0x0D) || c == 0x85;
}

bool isWhitespace(std::string_view c) { return allScalars(c, isWhitespaceScalar); }
bool isWhitespaceOrNewline(std::string_view c) {
    return allScalars(c, isWhitespaceOrNewlineScalar);
}
bool isInNewlineSet(std::string_view c) { return allScalars(c, isNewlineSetScalar); }

bool isNewlineCharacter(std::string_view c) {
    return c == "\n" || c == "\v" || c == "\f" || c == "\r" || c == "\r\n" || c == "\u0085" ||
           c == "\u2028" || c == "\u2029";
}

bool isNumberCharacter(std::string_view character) {
    if (character.empty()) return false;
    std::int32_t at = 0;
    UChar32 c = 0;
    U8_NEXT(character.data(), at, static_cast<std::int32_t>(character.size()), c);
    return u_getIntPropertyValue(c, UCHAR_NUMERIC_TYPE) != U_NT_NONE;
}

bool isBullet(std::string_view c) {
    static constexpr std::string_view bullets[] = {
        "\u2022", "\u2023", "\u25E6", "\u25AA", "\u25CF", "-", "\u2013", "\u2014", "*", "\u00B7"};
    return std::find(std::begin(bullets), std::end(bullets), c) != std::end(bullets);
}

std::string joined(const Characters& characters, std::size_t from = 0,
                   std::size_t to = std::string::npos) {
    std::string out;
    to = std::min(to, characters.size());
    for (std::size_t i = from; i < to; ++i) out += characters[i];
    return out;
}

template <class Predicate>
std::string trimmed(std::string_view text, Predicate inSet) {
    const Characters characters = graphemeClusters(text);
    std::size_t from = 0;
    std::size_t to = characters.size();
    while (from < to && inSet(characters[from])) ++from;
    while (to > from && inSet(characters[to - 1])) --to;
    return joined(characters, from, to);
}

// The non-empty pieces between the characters that separate.
template <class Separator>
std::vector<std::string> split(std::string_view text, Separator separates) {
    std::vector<std::string> pieces;
    std::string piece;
    for (const std::string_view c : graphemeClusters(text)) {
        if (separates(c)) {
            if (!piece.empty()) pieces.push_back(std::move(piece));
            piece.clear();
        } else {
            piece += c;
        }
    }
    if (!piece.empty()) pieces.push_back(std::move(piece));
    return pieces;
}

std::vector<std::string> splitAtLineFeeds(std::string_view text) {
    return split(text, [](std::string_view c) { return c == "\n"; });
}

std::string joinedWith(const std::vector<std::string>& pieces, std::string_view separator) {
    std::string out;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        if (i > 0) out += separator;
        out += pieces[i];
    }
    return out;
}

std::string oneLine(std::string_view text) {
    auto pieces = split(text, isNewlineCharacter);
    for (auto& piece : pieces) piece = trimmed(piece, isWhitespace);
    return joinedWith(pieces, " ");
}

// How many leading characters are number characters.
std::size_t leadingNumberRun(const Characters& characters) {
    std::size_t run = 0;
    while (run < characters.size() && isNumberCharacter(characters[run])) ++run;
    return run;
}

std::string listItem(std::string_view line) {
    const std::string bare = trimmed(line, isWhitespace);
    const Characters characters = graphemeClusters(bare);
    if (!characters.empty() && isBullet(characters.front()))
        return "- " + ArticleMarkdown::escapeInline(trimmed(joined(characters, 1), isWhitespace));
    const std::size_t run = leadingNumberRun(characters);
    if (run > 0 && run < characters.size() && (characters[run] == "." || characters[run] == ")"))
        return joined(characters, 0, run) + ". " +
               ArticleMarkdown::escapeInline(trimmed(joined(characters, run + 1), isWhitespace));
    return "- " + ArticleMarkdown::escapeInline(bare);
}

std::string headingPart(const ArticleBlock& block, const std::string& text) {
    const std::int64_t level = std::clamp<std::int64_t>(block.headingLevel.value_or(2), 2, 6);
    return std::string(static_cast<std::size_t>(level), '#') + " " +
           ArticleMarkdown::escapeInline(oneLine(text));
}

std::string bylinePart(const std::string& text) {
    auto pieces = split(text, isNewlineCharacter);
    for (auto& piece : pieces) piece = trimmed(piece, isWhitespace);
    return ArticleMarkdown::escapeBlockStart(
        ArticleMarkdown::escapeInline(joinedWith(pieces, " \u00B7 ")));
}

std::string quotePart(const std::string& text) {
    auto lines = splitAtLineFeeds(text);
    for (auto& line : lines) line = "> " + ArticleMarkdown::escapeInline(line);
    return joinedWith(lines, "\n");
}

std::string codePart(const std::string& text) {
    const std::string fence = text.find("```") != std::string::npos ? "~~~" : "```";
    return fence + "\n" + text + "\n" + fence;
}

std::string listPart(const std::string& text) {
    auto lines = splitAtLineFeeds(text);
    for (auto& line : lines) line = listItem(line);
    return joinedWith(lines, "\n");
}

// The alternative text of a picture link may hold anything but an unescaped bracket.
std::string escapedAltText(std::string_view text) {
    std::string out;
    for (const char c : text) {
        if (c == '\\' || c == '[' || c == ']') out += '\\';
        out += c;
    }
    return out;
}

std::optional<std::string> partOf(const ArticleBlock& block) {
    const std::string text = trimmed(block.text, isWhitespaceOrNewline);
    switch (block.kind) {
    case Kind::title:
        return "# " + ArticleMarkdown::escapeInline(oneLine(text));
    case Kind::byline:
        return bylinePart(text);
    case Kind::heading:
        return headingPart(block, text);
    case Kind::caption:
        return "*" + ArticleMarkdown::escapeInline(oneLine(text)) + "*";
    case Kind::quote:
        return quotePart(text);
    case Kind::code:
        return codePart(text);
    case Kind::list:
        return listPart(text);
    case Kind::image:
        return std::nullopt; // pictures have their own rule
    default:
        if (text.empty()) return std::nullopt;
        return ArticleMarkdown::escapeBlockStart(ArticleMarkdown::escapeInline(oneLine(text)));
    }
}

std::unique_ptr<icu::RegexPattern> compiledLocalImagePattern() {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexPattern> pattern(icu::RegexPattern::compile(
        icu::UnicodeString::fromUTF8(R"(^!\[(?:\\.|[^\]\\\n])*\]\(image-[0-9]+\.png\)$)"), 0,
        status));
    if (U_FAILURE(status) || !pattern)
        throw VornError::internalError("the local picture pattern does not compile");
    return pattern;
}

bool isLocalImageReference(std::string_view paragraph) {
    static const std::unique_ptr<icu::RegexPattern> pattern = compiledLocalImagePattern();
    UErrorCode status = U_ZERO_ERROR;
    const icu::UnicodeString text = unicodeFromUTF8(paragraph);
    std::unique_ptr<icu::RegexMatcher> matcher(pattern->matcher(text, status));
    if (U_FAILURE(status) || !matcher) return false;
    const bool whole = matcher->matches(status);
    return U_SUCCESS(status) && whole;
}

} // namespace

std::string ArticleMarkdown::defaultImageName(std::int64_t number) {
    return "image-" + std::to_string(number) + ".png";
}

std::string ArticleMarkdown::escapeInline(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const std::string_view c : graphemeClusters(text)) {
        if (c == "\\" || c == "`" || c == "*" || c == "_" || c == "[" || c == "]" || c == "<" ||
            c == ">")
            out += '\\';
        out += c;
    }
    return out;
}

std::string ArticleMarkdown::escapeBlockStart(std::string_view text) {
    if (text.empty()) return {};
    const Characters characters = graphemeClusters(text);
    const std::string_view first = characters.front();
    if (first == "#" || first == ">" || first == "+" || first == "-" || first == "=" ||
        first == "|")
        return "\\" + std::string(text);
    const std::size_t run = leadingNumberRun(characters);
    if (run > 0 && run < characters.size() && (characters[run] == "." || characters[run] == ")"))
        return joined(characters, 0, run) + "\\" + joined(characters, run);
    return std::string(text);
}

std::string ArticleMarkdown::markdown(const ArticleDraft& draft, const ImageName& imageName) {
    const auto kept = draft.keptBlocks();
    std::vector<std::string> parts;
    std::int64_t pictures = 0;
    for (std::size_t i = 0; i < kept.size(); ++i) {
        const ArticleBlock& block = kept[i];
        const bool ownMarkdown =
            block.kind != Kind::title && block.kind != Kind::heading && block.kind != Kind::image;
        if (ownMarkdown && block.markdown && !block.markdown->empty()) {
            parts.push_back(*block.markdown);
            continue;
        }
        if (block.kind != Kind::image) {
            if (auto part = partOf(block)) parts.push_back(std::move(*part));
            continue;
        }
        if (block.sourceURL) {
            if (block.markdown) parts.push_back(*block.markdown);
            continue;
        }
        ++pictures;
        if (!imageName) continue;
        const bool captioned = i + 1 < kept.size() && kept[i + 1].kind == Kind::caption;
        const std::string alt = captioned
                                    ? oneLine(kept[i + 1].text)
                                    : StringCatalogue::text(strings::articleImageAltText,
                                                            {{"number", std::to_string(pictures)}});
        parts.push_back("![" + escapedAltText(alt) + "](" + imageName(pictures) + ")");
    }
    if (parts.empty()) return {};
    return joinedWith(parts, "\n\n") + "\n";
}

std::string ArticleMarkdown::plainText(const ArticleDraft& draft) {
    std::vector<std::string> parts;
    for (const auto& block : draft.keptBlocks()) {
        if (block.kind == Kind::image) continue;
        std::string text = trimmed(block.text, isWhitespaceOrNewline);
        const bool keepsLines = block.kind == Kind::byline || block.kind == Kind::quote ||
                                block.kind == Kind::code || block.kind == Kind::list;
        if (!keepsLines) text = oneLine(text);
        if (!text.empty()) parts.push_back(std::move(text));
    }
    return joinedWith(parts, "\n\n");
}

std::string ArticleMarkdown::removingLocalImageReferences(std::string_view markdown) {
    if (markdown.find("](image-") == std::string_view::npos) return std::string(markdown);
    const std::string text = trimmed(markdown, isInNewlineSet);
    std::vector<std::string> paragraphs;
    for (std::size_t from = 0;;) {
        const auto at = text.find("\n\n", from);
        paragraphs.push_back(text.substr(from, at == std::string::npos ? at : at - from));
        if (at == std::string::npos) break;
        from = at + 2;
    }
    const auto kept = std::remove_if(paragraphs.begin(), paragraphs.end(), isLocalImageReference);
    if (kept == paragraphs.end()) return std::string(markdown);
    paragraphs.erase(kept, paragraphs.end());
    if (paragraphs.empty()) return {};
    return joinedWith(paragraphs, "\n\n") + "\n";
}

} // namespace vorn
