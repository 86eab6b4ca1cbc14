#include "VornVision/Article/ArticleSegmenter.hpp"

#include "VornCore/Text/GraphemeClusters.hpp"
#include "VornCore/Text/UnicodeText.hpp"
#include "VornVision/Article/ArticleRulePack.hpp"
#include "VornVision/Sensitive/RulePatterns.hpp"
#include "VornVision/Text/TextLayout.hpp"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>

namespace vorn {

namespace {

using Kind = ArticleBlockKind;
using State = ArticleBlockState;

const Rules::Pattern& datePattern() {
    static const Rules::Pattern pattern(
        R"(\b(jan|feb|mar|apr|may|jun|jul|aug|sep|sept|oct|nov|dec)[a-z]*\.? \d{1,2}(, \d{4})?\b|\b\d{4}-\d{2}-\d{2}\b|\b\d+ min(ute)?s? read\b|\b\d+ (hours?|minutes?|days?) ago\b)",
        UREGEX_CASE_INSENSITIVE);
    return pattern;
}

std::vector<std::string> words(std::string_view text) {
    std::vector<std::string> out;
    for (std::size_t from = 0; from <= text.size();) {
        const auto space = text.find(' ', from);
        const auto end = space == std::string_view::npos ? text.size() : space;
        if (end > from) out.emplace_back(text.substr(from, end - from));
        if (space == std::string_view::npos) break;
        from = space + 1;
    }
    return out;
}

bool isNameCharacter(UChar32 c) {
    return u_isalpha(c) || c == '\'' || c == '.' || c == '-' || c == 0x2019;
}

bool isPunctuationOrWhitespace(std::string_view character) {
    if (isWhitespaceCharacter(character)) return true;
    std::int32_t at = 0;
    UChar32 c = 0;
    U8_NEXT(character.data(), at, static_cast<std::int32_t>(character.size()), c);
    return u_ispunct(c);
}

} // namespace

bool ArticleSegmenter::Work::isNameLike(std::string_view text) {
    auto list = words(text);
    if (!list.empty() && rootLowerCased(list.back()) == "follow") list.pop_back();
    if (list.size() < 2 || list.size() > 5) return false;
    for (const auto& word : list) {
        const icu::UnicodeString unicode = unicodeFromUTF8(word);
        for (std::int32_t i = 0; i < unicode.length();) {
            const UChar32 c = unicode.char32At(i);
            if (i == 0 && !u_isupper(c)) return false;
            if (!isNameCharacter(c)) return false;
            i += U16_LENGTH(c);
        }
    }
    return true;
}

std::optional<std::string> ArticleSegmenter::Work::author(std::string_view bylineRow) {
    const auto first = bylineRow.find_first_not_of(' ');
    if (first == std::string_view::npos) return std::nullopt;
    std::string text(bylineRow.substr(first, bylineRow.find_last_not_of(' ') - first + 1));
    if (rootLowerCased(text.substr(0, 3)) == "by ") text = text.substr(3);
    for (const std::string_view separator :
         {" \u00B7 ", " | ", " \u2014 ", " \u2013 ", " \u2022 ", "  "})
        if (const auto at = text.find(separator); at != std::string::npos) text.resize(at);
    auto list = words(text);
    while (!list.empty() && (rootLowerCased(list.back()) == "follow" || list.back() == "\u00B7"))
        list.pop_back();
    std::string joined;
    for (const auto& word : list) joined += (joined.empty() ? "" : " ") + word;
    const auto characters = graphemeClusters(joined);
    std::size_t from = 0;
    std::size_t to = characters.size();
    while (from < to && isPunctuationOrWhitespace(characters[from])) ++from;
    while (to > from && isPunctuationOrWhitespace(characters[to - 1])) --to;
    std::string out;
    for (std::size_t i = from; i < to; ++i) out += characters[i];
    if (out.empty()) return std::nullopt;
    return out;
}

std::optional<std::string> ArticleSegmenter::Work::date(std::string_view text) {
    const Rules::RuleLine line{std::string(text)};
    for (const auto& match : Rules::allMatches(datePattern(), line)) {
        if (!match.group(0)) continue;
        std::string found = line.slice(*match.group(0));
        const std::string lower = rootLowerCased(found);
        if (lower.find("read") == std::string::npos && lower.find("ago") == std::string::npos)
            return found;
    }
    return std::nullopt;
}

void ArticleSegmenter::Work::findTitleAndByline() {
    const std::size_t firstBody = firstBodyIndex(-1);
    const double wide = 1.35 * bodyHeight;
    const auto reaches = [&](const SegmentBlock& block) {
        return block.rows.empty() ? !(wide > 0) : block.lineHeight() >= wide;
    };
    std::vector<std::size_t> candidates;
    for (std::size_t i = 0; i < firstBody && i < blocks.size(); ++i)
        if (!blocks[i].decided && !blocks[i].panel) candidates.push_back(i);
    if (std::none_of(candidates.begin(), candidates.end(),
                     [&](std::size_t i) { return reaches(blocks[i]); })) {
        candidates.clear();
        if (!blocks.empty()) {
            const double limit =
                blocks.front().rect.y + 0.3 * static_cast<double>(input.size.height);
            for (std::size_t i = 0; i < blocks.size(); ++i)
                if (!blocks[i].decided && !blocks[i].panel && blocks[i].rect.y <= limit)
                    candidates.push_back(i);
        }
    }
    std::optional<std::size_t> titleIndex;
    for (const std::size_t i : candidates) {
        const SegmentBlock& block = blocks[i];
        if (block.lineHeight() < wide || block.rows.size() >= 5) continue;
        if (!titleIndex || block.lineHeight() > blocks[*titleIndex].lineHeight()) titleIndex = i;
    }
    if (!titleIndex) return;

    SegmentBlock& titleBlock = blocks[*titleIndex];
    titleBlock.kind = Kind::title;
    titleBlock.state = State::keep;
    titleBlock.reason.reset();
    titleBlock.confidence = 0.9;
    titleBlock.headingLevel = 1;
    titleBlock.decided = true;
    title = TextLayout::unwrapped(titleBlock.rawText());

    const std::size_t t = *titleIndex;
    const std::size_t end =
        std::min(t + 6, std::max(t + 1, firstBodyIndex(static_cast<std::ptrdiff_t>(t))));
    std::vector<std::size_t> bylineCandidates;
    for (std::size_t i = t + 1; i < end && i < blocks.size(); ++i)
        if (!blocks[i].decided && !blocks[i].panel) bylineCandidates.push_back(i);
    std::optional<std::size_t> bylineIndex;
    for (const std::size_t i : bylineCandidates)
        if (ArticleRulePack::normalize(blocks[i].firstRowText()).starts_with("by ") &&
            blocks[i].rows.size() < 3) {
            bylineIndex = i;
            break;
        }
    if (!bylineIndex)
        for (const std::size_t i : bylineCandidates) {
            if (blocks[i].rows.size() > 2 || !isNameLike(blocks[i].firstRowText())) continue;
            const std::string next = i + 1 < blocks.size() ? blocks[i + 1].rawText() : "";
            if (Rules::findsIn(datePattern(), blocks[i].rawText()) ||
                Rules::findsIn(datePattern(), next)) {
                bylineIndex = i;
                break;
            }
        }
    if (!bylineIndex) return;

    SegmentBlock& bylineBlock = blocks[*bylineIndex];
    bylineBlock.kind = Kind::byline;
    bylineBlock.state = State::keep;
    bylineBlock.reason.reset();
    bylineBlock.confidence = 0.85;
    bylineBlock.decided = true;
    byline = author(bylineBlock.firstRowText());
    published = date(bylineBlock.rawText());
    if (!published && *bylineIndex + 1 < blocks.size())
        published = date(blocks[*bylineIndex + 1].rawText());
}

} // namespace vorn
