#include "VornVision/Article/ArticleSegmenter.hpp"

#include "VornCore/Text/GraphemeClusters.hpp"
#include "VornVision/Article/ArticleRulePack.hpp"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <cmath>

namespace vorn {

namespace {

using Kind = ArticleBlockKind;
using State = ArticleBlockState;
using Code = ArticleReason::Code;
using PanelKind = ArticlePixelProfile::Panel::Kind;

void decide(SegmentBlock& block, Kind kind, double confidence, State state = State::keep,
            std::optional<ArticleReason> reason = std::nullopt) {
    block.kind = kind;
    block.state = state;
    block.reason = std::move(reason);
    block.confidence = confidence;
    block.decided = true;
}

std::string removingHyphenBreaks(std::string text) {
    for (auto at = text.find("- "); at != std::string::npos; at = text.find("- ", at))
        text.erase(at, 2);
    return text;
}

bool isNumeric(std::string_view character) {
    std::int32_t at = 0;
    UChar32 c = 0;
    U8_NEXT(character.data(), at, static_cast<std::int32_t>(character.size()), c);
    return u_getIntPropertyValue(c, UCHAR_NUMERIC_TYPE) != U_NT_NONE;
}

std::string trimmedOf(std::string_view text, std::string_view characters) {
    const auto first = text.find_first_not_of(characters);
    if (first == std::string_view::npos) return {};
    return std::string(text.substr(first, text.find_last_not_of(characters) - first + 1));
}

std::int64_t wordsIn(std::string_view text) {
    std::int64_t count = 0;
    bool inWord = false;
    for (const char c : text) {
        if (c != ' ' && !inWord) ++count;
        inWord = c != ' ';
    }
    return count;
}

} // namespace

bool ArticleSegmenter::Work::looksLikeCode(std::string_view text) {
    static constexpr std::string_view tokens[] = {
        "{",    "}",    ";",       "()",      " = ",    "=>", "->",       "func ", "let ",
        "var ", "def ", "import ", "return ", "const ", "</", "#include", "print("};
    return std::count_if(std::begin(tokens), std::end(tokens), [&](std::string_view token) {
               return text.find(token) != std::string_view::npos;
           }) >= 2;
}

bool ArticleSegmenter::Work::isListItemStart(std::string_view text) {
    const std::string trimmed = trimmedOf(text, " ");
    const auto characters = graphemeClusters(trimmed); // views into `trimmed`
    if (characters.empty()) return false;
    static constexpr std::string_view bullets[] = {"\u2022", "\u2023", "\u25E6", "\u25AA", "\u25CF",
                                                   "\u2013", "\u2014", "*",      "\u00B7"};
    if (std::find(std::begin(bullets), std::end(bullets), characters[0]) != std::end(bullets))
        return true;
    if (characters[0] == "-") return characters.size() > 1 && characters[1] == " ";
    std::size_t digits = 0;
    while (digits < characters.size() && isNumeric(characters[digits])) ++digits;
    if (digits == 0 || digits == characters.size()) return false;
    return (characters[digits] == "." || characters[digits] == ")") && digits <= 2;
}

bool ArticleSegmenter::Work::isList(const SegmentBlock& block) {
    if (block.rows.size() <= 1) return false;
    const auto starts =
        std::count_if(block.rows.begin(), block.rows.end(),
                      [](const SegmentRow& row) { return isListItemStart(row.text); });
    return starts >= 2 && 2 * static_cast<std::size_t>(starts) >= block.rows.size();
}

void ArticleSegmenter::Work::assignRoles() {
    const auto titleAt = std::find_if(blocks.begin(), blocks.end(),
                                      [](const SegmentBlock& b) { return b.kind == Kind::title; });
    const bool hasTitle = titleAt != blocks.end();
    const std::size_t t = static_cast<std::size_t>(titleAt - blocks.begin());
    const std::size_t b = firstBodyIndex(hasTitle ? static_cast<std::ptrdiff_t>(t) : -1);

    std::string bodyText;
    for (const auto& block : blocks) {
        if (!isBodyBlock(block)) continue;
        if (!bodyText.empty()) bodyText += ' ';
        bodyText += block.rawText();
    }
    bodyText = removingHyphenBreaks(ArticleRulePack::normalize(bodyText));

    for (std::size_t i = 0; i < blocks.size(); ++i) {
        SegmentBlock& block = blocks[i];
        if (block.decided) continue;
        const std::string raw = block.rawText();
        const double h = block.lineHeight();
        if (block.panel && block.panel->kind == PanelKind::image) {
            decide(block, Kind::image, 0.8);
            continue;
        }
        if (block.panel) {
            const std::string last = block.rows.empty() ? "" : block.rows.back().text;
            const char end = last.empty() ? ' ' : last.back();
            if (looksLikeCode(raw))
                decide(block, Kind::code, 0.75);
            else if (block.rows.empty())
                decide(block, Kind::image, 0.6);
            else if (block.rows.size() == 1 || graphemeCount(last) > 20 || wordsIn(last) >= 4 ||
                     end == '.' || end == '!' || end == '?')
                decide(block, Kind::paragraph, 0.6);
            else
                decide(block, Kind::paragraph, 0.5, State::unsure,
                       ArticleReason{Code::unsure, "looks like a promo"});
            continue;
        }
        if (i > 0) {
            const SegmentBlock& previous = blocks[i - 1];
            if (previous.kind == Kind::image && previous.state != State::leaveOut &&
                block.rows.size() <= 3 && block.rect.y - previous.rect.maxY() <= 2.5 * bodyHeight &&
                h < 0.95 * bodyHeight) {
                decide(block, Kind::caption, 0.8);
                continue;
            }
        }
        if (hasTitle && (i < t || (t < i && i < b))) {
            decide(block, Kind::meta, 0.7);
            continue;
        }
        if (isList(block)) {
            decide(block, Kind::list, 0.8);
            continue;
        }
        const std::string trimmed = trimmedOf(raw, " \t\n\r");
        const bool opensQuote = trimmed.starts_with("\u201C") || trimmed.starts_with("\"") ||
                                trimmed.starts_with("\u2018") || trimmed.starts_with("\u00AB") ||
                                trimmed.starts_with("\u201E");
        const bool endsSentence = trimmed.ends_with(".") || trimmed.ends_with("!") ||
                                  trimmed.ends_with("?") || trimmed.ends_with("\u201D") ||
                                  trimmed.ends_with("\"");
        const bool large = h >= 1.12 * bodyHeight;
        if (opensQuote || (large && block.rows.size() >= 2 && endsSentence)) {
            const std::string quoted = trimmedOf(ArticleRulePack::normalize(raw), "\"' ");
            if (graphemeCount(quoted) >= 20 &&
                bodyText.find(removingHyphenBreaks(quoted)) != std::string::npos)
                decide(block, Kind::quote, 0.6, State::unsure,
                       ArticleReason{Code::unsure, "pull quote"});
            else
                decide(block, Kind::quote, 0.7);
            continue;
        }
        if (large && block.rows.size() <= 2) {
            decide(block, Kind::heading, 0.8);
            block.headingLevel = h >= 1.35 * bodyHeight ? 2 : 3;
            continue;
        }
        decide(block, Kind::paragraph, 0.85);
    }
}

} // namespace vorn
