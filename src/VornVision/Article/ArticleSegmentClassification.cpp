#include "VornVision/Article/ArticleSegmenter.hpp"

#include "VornCore/Text/GraphemeClusters.hpp"
#include "VornCore/Text/UnicodeText.hpp"
#include "VornVision/Article/ArticleRulePack.hpp"
#include "VornVision/Article/RepeatedChromeDetector.hpp"

#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <cmath>

namespace vorn {

namespace {

using Code = ArticleReason::Code;
using Kind = ArticleBlockKind;
using State = ArticleBlockState;
using Meaning = ArticleRulePack::Meaning;
using PanelKind = ArticlePixelProfile::Panel::Kind;

void decide(SegmentBlock& block, Kind kind, State state, std::optional<ArticleReason> reason,
            double confidence) {
    block.kind = kind;
    block.state = state;
    block.reason = std::move(reason);
    block.confidence = confidence;
    block.decided = true;
}

std::vector<std::string> splitAll(const std::vector<std::string>& pieces, std::string_view at) {
    std::vector<std::string> out;
    for (const auto& piece : pieces) {
        for (std::size_t from = 0;;) {
            const auto found = piece.find(at, from);
            out.push_back(piece.substr(from, found == std::string::npos ? found : found - from));
            if (found == std::string::npos) break;
            from = found + at.size();
        }
    }
    return out;
}

std::string trimmedWhitespace(std::string_view text) {
    const auto characters = graphemeClusters(text);
    std::size_t from = 0;
    std::size_t to = characters.size();
    while (from < to && isWhitespaceCharacter(characters[from])) ++from;
    while (to > from && isWhitespaceCharacter(characters[to - 1])) --to;
    std::string out;
    for (std::size_t i = from; i < to; ++i) out += characters[i];
    return out;
}

// The texts of a row's items: recognisers often read a row of buttons as one line whose items
// stand apart by double spaces or separators.
std::vector<std::string> shareTokens(const SegmentBlock& block) {
    std::vector<std::string> tokens;
    for (const auto& row : block.rows)
        for (const auto& line : row.lines) {
            auto pieces = splitAll(splitAll(splitAll({line.string}, "  "), " \u00B7 "), " | ");
            for (auto& piece : pieces)
                if (auto token = trimmedWhitespace(piece); !token.empty())
                    tokens.push_back(std::move(token));
        }
    return tokens;
}

} // namespace

bool ArticleSegmenter::Work::isBodyBlock(const SegmentBlock& block) const {
    return !block.decided && !block.panel && block.rows.size() >= 2 &&
           std::abs(block.lineHeight() - bodyHeight) <= 0.15 * bodyHeight;
}

std::size_t ArticleSegmenter::Work::firstBodyIndex(std::ptrdiff_t after) const {
    for (std::size_t i = static_cast<std::size_t>(after + 1); i < blocks.size(); ++i) {
        const SegmentBlock& block = blocks[i];
        if (!block.decided && !block.panel && block.rows.size() >= 3 &&
            std::abs(block.lineHeight() - bodyHeight) <= 0.15 * bodyHeight)
            return i;
    }
    return blocks.size();
}

bool ArticleSegmenter::Work::isUILike(const SegmentBlock& block) const {
    const std::string raw = block.rawText();
    if (graphemeCount(raw) > 220) return false;
    if (block.panel && block.panel->kind == PanelKind::box) return true;
    const auto last = raw.find_last_not_of(' ');
    const char end = last == std::string::npos ? ' ' : raw[last];
    if ((end == '.' || end == '!' || end == '?') && block.wordCount() > 5) return false;
    if (block.rows.size() > 4) return false;
    if (block.rows.empty()) return true;
    const double columnWidth = column.upper - column.lower;
    const double narrow = columnWidth < 1 ? 0.75 : 0.75 * columnWidth;
    if (std::all_of(block.rows.begin(), block.rows.end(),
                    [&](const SegmentRow& row) { return row.maxX - row.minX <= narrow; }))
        return true;
    return block.rows.size() == 1 && block.wordCount() < 11;
}

std::string ArticleSegmenter::Work::labelCase(std::string_view text) {
    icu::UnicodeString unicode = unicodeFromUTF8(text);
    icu::UnicodeString upper = unicode;
    upper.toUpper(icu::Locale::getRoot());
    if (unicode != upper || unicode.isEmpty()) return std::string(text);
    const auto characters = graphemeClusters(text);
    std::string rest;
    for (std::size_t i = 1; i < characters.size(); ++i) rest += characters[i];
    return std::string(characters.front()) + rootLowerCased(rest);
}

void ArticleSegmenter::Work::markChrome() {
    std::vector<std::optional<std::string>> texts;
    std::vector<PixelRect> rects;
    for (const auto& block : blocks) {
        const bool single = block.rows.size() == 1 && !block.panel && !block.chrome;
        texts.push_back(single ? std::optional(block.firstRowText()) : std::nullopt);
        rects.push_back(block.rect);
    }
    const auto repeated =
        RepeatedChromeDetector::repeatedIndices(texts, rects, std::max(bodyHeight / 3, 4.0));
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        SegmentBlock& block = blocks[i];
        if (block.chrome) {
            decide(block, Kind::stickyChrome, State::leaveOut, ArticleReason{*block.chrome}, 0.98);
            continue;
        }
        const std::string first = block.firstRowText();
        if (!input.floatingTexts.empty() &&
            input.floatingTexts.contains(ArticleRulePack::normalize(first))) {
            decide(block, Kind::stickyChrome, State::leaveOut, ArticleReason{Code::floating}, 0.95);
            continue;
        }
        if (repeated.contains(static_cast<std::int64_t>(i)) && !ArticleRulePack::adLabel(first)) {
            decide(block, Kind::stickyChrome, State::leaveOut, ArticleReason{Code::floating}, 0.8);
            continue;
        }
        if (block.offColumn)
            decide(block, Kind::promo, State::leaveOut, ArticleReason{Code::offColumn}, 0.75);
    }
}

void ArticleSegmenter::Work::markLabels() {
    const auto sponsored = [](SegmentBlock& block, const std::string& label, double confidence) {
        decide(block, Kind::sponsored, State::leaveOut, ArticleReason{Code::label, label},
               confidence);
    };
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        SegmentBlock& block = blocks[i];
        if (block.decided) continue;
        if (block.panel) {
            for (const auto& row : block.rows)
                if (const auto label = ArticleRulePack::adLabel(row.text)) {
                    sponsored(block, labelCase(*label), 0.95);
                    break;
                }
            continue;
        }
        if (block.rows.size() > 2) continue;
        const auto label = ArticleRulePack::adLabel(block.rawText());
        if (!label) continue;
        const std::string shown = labelCase(*label);
        const double reach = 3 * bodyHeight;
        if (i + 1 < blocks.size() && !blocks[i + 1].decided && blocks[i + 1].panel &&
            blocks[i + 1].rect.y - block.rect.maxY() <= reach) {
            block.absorb(blocks[i + 1]);
            blocks.erase(blocks.begin() + static_cast<std::ptrdiff_t>(i) + 1);
            sponsored(blocks[i], shown, 0.95);
            continue;
        }
        if (i > 0 && !blocks[i - 1].decided && blocks[i - 1].panel &&
            block.rect.y - blocks[i - 1].rect.maxY() <= reach) {
            blocks[i - 1].absorb(block);
            blocks.erase(blocks.begin() + static_cast<std::ptrdiff_t>(i));
            sponsored(blocks[i - 1], shown, 0.9);
            --i; // the block that now follows the previous one is next
            continue;
        }
        sponsored(block, shown, 0.85);
        if (i + 1 < blocks.size() && !blocks[i + 1].decided &&
            blocks[i + 1].rect.y - block.rect.maxY() <= 1.5 * bodyHeight)
            decide(blocks[i + 1], Kind::paragraph, State::unsure,
                   ArticleReason{Code::unsure, "after a \u201C" + shown + "\u201D label"}, 0.5);
    }
}

void ArticleSegmenter::Work::applyPhrases() {
    const auto titleAt = std::find_if(blocks.begin(), blocks.end(),
                                      [](const SegmentBlock& b) { return b.kind == Kind::title; });
    // Without a title every block counts as after it.
    const std::ptrdiff_t titleIndex = titleAt == blocks.end() ? -1 : titleAt - blocks.begin();
    bool bodySeen = false;
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        SegmentBlock& block = blocks[i];
        if (block.decided || (block.panel && block.panel->kind == PanelKind::image)) continue;
        if (!block.panel && block.rows.size() >= 2 &&
            std::abs(block.lineHeight() - bodyHeight) <= 0.15 * bodyHeight)
            bodySeen = true;
        if (!block.panel && block.rows.size() <= 2 && pack.isShareRow(shareTokens(block))) {
            decide(block, Kind::shareRow, State::leaveOut, ArticleReason{Code::shareRow}, 0.9);
            continue;
        }
        const std::string raw = block.rawText();
        auto found = pack.meaning(block.firstRowText());
        if (!found) found = pack.meaning(raw);
        if (!found) continue;
        const bool uiLike = isUILike(block);
        const bool afterTitle = static_cast<std::ptrdiff_t>(i) > titleIndex;
        std::optional<ArticleStop::Kind> stopKind;
        switch (found->meaning) {
        case Meaning::subscribe:
            if (uiLike)
                decide(block, Kind::promo, State::leaveOut, ArticleReason{Code::subscribeBox}, 0.9);
            break;
        case Meaning::promo:
            if (uiLike)
                decide(block, Kind::promo, State::leaveOut, ArticleReason{Code::promo}, 0.85);
            break;
        case Meaning::comments:
            if (uiLike)
                decide(block, Kind::comments, State::leaveOut, ArticleReason{Code::comments}, 0.85);
            break;
        case Meaning::endMarker:
            if (uiLike && bodySeen && afterTitle) stopKind = ArticleStop::Kind::endOfArticle;
            break;
        case Meaning::commentsMarker:
            if (uiLike && bodySeen && afterTitle) stopKind = ArticleStop::Kind::comments;
            break;
        case Meaning::paywall:
            if (graphemeCount(raw) <= 220) stopKind = ArticleStop::Kind::paywall;
            break;
        case Meaning::shareToken:
            break;
        }
        if (!stopKind) continue;

        const std::string marker = block.firstRowText();
        stop = ArticleStop{.kind = *stopKind,
                           .marker = marker,
                           .y = block.rect.y,
                           .beforeContent = *stopKind == ArticleStop::Kind::paywall && !bodySeen};
        Kind kind = Kind::endMarker;
        Code code = Code::endOfArticle;
        double markerConfidence = 0.9;
        if (*stopKind == ArticleStop::Kind::comments) kind = Kind::comments;
        if (*stopKind == ArticleStop::Kind::paywall) {
            kind = Kind::paywall;
            code = Code::paywall;
            markerConfidence = 0.95;
        }
        decide(block, kind, State::leaveOut, ArticleReason{code, marker}, markerConfidence);
        for (std::size_t later = i + 1; later < blocks.size(); ++later)
            if (blocks[later].kind != Kind::stickyChrome)
                decide(blocks[later], kind, State::leaveOut, ArticleReason{code, marker}, 0.9);
        return;
    }
}

} // namespace vorn
