#include "VornCore/Article/ArticleDraft.hpp"

#include "VornCore/JSON/JSONReader.hpp"
#include "VornCore/JSON/RawValues.hpp"
#include "VornCore/Text/StringCatalogue.hpp"
#include "VornCore/Text/StringKeys.hpp"
#include "VornCore/Text/UnicodeText.hpp"

#include <nlohmann/json.hpp>
#include <unicode/uchar.h>

#include <algorithm>

namespace vorn {

namespace {

using State = ArticleBlockState;
using Code = ArticleReason::Code;

constexpr RawValueTable<ArticleStop::Kind, 3> stopKindRawValues{{
    {ArticleStop::Kind::endOfArticle, "end_of_article"},
    {ArticleStop::Kind::paywall, "paywall"},
    {ArticleStop::Kind::comments, "comments"},
}};

constexpr RawValueTable<ArticleReadMethod, 2> readMethodRawValues{{
    {ArticleReadMethod::accessibility, "accessibility"},
    {ArticleReadMethod::screen, "screen"},
}};

std::int64_t wordsIn(const std::string& text) {
    const icu::UnicodeString unicode = unicodeFromUTF8(text);
    std::int64_t words = 0;
    bool inWord = false;
    for (std::int32_t i = 0; i < unicode.length();) {
        const UChar32 c = unicode.char32At(i);
        const bool space = u_hasBinaryProperty(c, UCHAR_WHITE_SPACE);
        if (!space && !inWord) ++words;
        inWord = !space;
        i += U16_LENGTH(c);
    }
    return words;
}

double heightOrZero(const ArticleBlock& block) { return std::max(0.0, block.rect.height); }

} // namespace

std::string_view rawValue(ArticleStop::Kind kind) { return rawValueIn(stopKindRawValues, kind); }
std::string_view rawValue(ArticleReadMethod method) {
    return rawValueIn(readMethodRawValues, method);
}

std::optional<ArticleStop::Kind> articleStopKindFromRawValue(std::string_view raw) {
    return caseFromRawValue(stopKindRawValues, raw);
}

std::optional<ArticleReadMethod> articleReadMethodFromRawValue(std::string_view raw) {
    return caseFromRawValue(readMethodRawValues, raw);
}

ArticleSource ArticleSource::generic() { return {"generic", "generic", "this app"}; }
ArticleSource ArticleSource::news() { return {"news", "news", "News"}; }
ArticleSource ArticleSource::medium() { return {"medium", "medium", "Medium"}; }
ArticleSource ArticleSource::substack() { return {"substack", "substack", "Substack"}; }

nlohmann::ordered_json ArticleSource::toJSON() const {
    return {{"packID", packID}, {"key", key}, {"displayName", displayName}};
}

ArticleSource ArticleSource::fromJSON(const JSONReader& in) {
    return {in.required<std::string>("packID"), in.required<std::string>("key"),
            in.required<std::string>("displayName")};
}

std::string ArticleStop::message() const {
    switch (kind) {
    case Kind::endOfArticle:
        return StringCatalogue::text(strings::articleStopEndOfArticle);
    case Kind::paywall:
        return StringCatalogue::text(strings::articleStopPaywall);
    case Kind::comments:
        return StringCatalogue::text(strings::articleStopComments);
    }
    return {};
}

nlohmann::ordered_json ArticleStop::toJSON() const {
    return {{"kind", rawValue(kind)},
            {"marker", marker},
            {"y", encodeFiniteNumber(y, "y")},
            {"beforeContent", beforeContent}};
}

ArticleStop ArticleStop::fromJSON(const JSONReader& in) {
    return {.kind = in.requiredEnum("kind", stopKindRawValues),
            .marker = in.required<std::string>("marker"),
            .y = in.required<double>("y"),
            .beforeContent = in.required<bool>("beforeContent")};
}

std::vector<ArticleBlock> ArticleDraft::keptBlocks() const {
    std::vector<ArticleBlock> kept;
    std::copy_if(blocks.begin(), blocks.end(), std::back_inserter(kept),
                 [](const ArticleBlock& block) { return block.state != State::leaveOut; });
    return kept;
}

std::vector<ArticleBlock> ArticleDraft::leftOutBlocks() const {
    std::vector<ArticleBlock> leftOut;
    std::copy_if(blocks.begin(), blocks.end(), std::back_inserter(leftOut),
                 [](const ArticleBlock& block) { return block.state == State::leaveOut; });
    return leftOut;
}

std::int64_t ArticleDraft::unsureCount() const {
    return std::count_if(blocks.begin(), blocks.end(),
                         [](const ArticleBlock& block) { return block.state == State::unsure; });
}

double ArticleDraft::leftOutShare() const {
    double total = 0;
    for (const auto& block : blocks) total += heightOrZero(block);
    if (!(total > 0)) return 0;
    double leftOut = 0;
    for (const auto& block : leftOutBlocks()) leftOut += heightOrZero(block);
    return leftOut / total;
}

std::int64_t ArticleDraft::keptWordCount() const {
    std::int64_t words = 0;
    for (const auto& block : keptBlocks())
        if (block.kind != ArticleBlockKind::image) words += wordsIn(block.text);
    return words;
}

std::vector<std::int64_t> ArticleDraft::flaggedBlockIDs() const {
    std::vector<std::int64_t> ids;
    for (const auto& block : blocks)
        if (block.isFlagged()) ids.push_back(block.id);
    return ids;
}

std::map<ArticleReason::Group, long long> ArticleDraft::leftOutTally() const {
    std::map<ArticleReason::Group, long long> tally;
    for (const auto& block : leftOutBlocks()) {
        if (!block.reason) continue;
        if (const auto group = block.reason->group()) ++tally[*group];
    }
    return tally;
}

std::optional<std::string> ArticleDraft::leftOutLine() const {
    return ArticleReason::line(leftOutTally());
}

std::string ArticleDraft::statusLine() const {
    const auto leftOut = leftOutBlocks();
    std::string line = StringCatalogue::text(strings::articleStatusLeftOut,
                                             {{"count", std::to_string(leftOut.size())}});
    if (const auto unsure = unsureCount(); unsure >= 1)
        line += " \u00B7 " + StringCatalogue::text(strings::articleStatusUnsure,
                                                   {{"count", std::to_string(unsure)}});
    return line;
}

std::vector<ArticleDraft::ReasonCount> ArticleDraft::leftOutSummary() const {
    std::vector<ReasonCount> lines;
    std::vector<std::string> chips; // beside `lines`, so each chip is looked up once
    for (const auto& block : leftOutBlocks()) {
        if (!block.reason) continue;
        const Code code = block.reason->code;
        const ArticleReason formed =
            code == Code::label ? *block.reason : ArticleReason{.code = code};
        std::string chip = formed.chip();
        const bool once = code == Code::endOfArticle || code == Code::paywall;
        const auto found = std::find(chips.begin(), chips.end(), chip);
        if (found != chips.end()) {
            if (!once) ++lines[static_cast<std::size_t>(found - chips.begin())].count;
            continue;
        }
        lines.push_back({.reason = once ? *block.reason : formed, .count = 1});
        chips.push_back(std::move(chip));
    }
    return lines;
}

void ArticleDraft::setState(ArticleBlockState state, std::int64_t blockID) {
    const auto found = std::find_if(blocks.begin(), blocks.end(),
                                    [&](const ArticleBlock& block) { return block.id == blockID; });
    if (found != blocks.end()) found->state = state;
}

void ArticleDraft::keepEverything() {
    for (auto& block : blocks) block.state = State::keep;
}

void ArticleDraft::resetToSuggested() {
    for (auto& block : blocks) block.state = block.suggestedState;
}

nlohmann::ordered_json ArticleDraft::toJSON() const {
    nlohmann::ordered_json out = {{"source", source.toJSON()}};
    putIfPresent(out, "title", title);
    putIfPresent(out, "byline", byline);
    putIfPresent(out, "published", published);
    out["blocks"] = jsonFrom(blocks);
    putIfPresent(out, "stop", stop);
    out["imageSize"] = imageSize.toJSON();
    out["rulesVersion"] = rulesVersion;
    if (readMethod) out["readMethod"] = rawValue(*readMethod);
    return out;
}

ArticleDraft ArticleDraft::fromJSON(const JSONReader& in) {
    return {.source = in.required<ArticleSource>("source"),
            .title = in.optional<std::string>("title"),
            .byline = in.optional<std::string>("byline"),
            .published = in.optional<std::string>("published"),
            .blocks = in.required<std::vector<ArticleBlock>>("blocks"),
            .stop = in.optional<ArticleStop>("stop"),
            .imageSize = in.required<PixelSize>("imageSize"),
            .rulesVersion = in.required<std::int64_t>("rulesVersion"),
            .readMethod = in.optionalEnum("readMethod", readMethodRawValues)};
}

} // namespace vorn
