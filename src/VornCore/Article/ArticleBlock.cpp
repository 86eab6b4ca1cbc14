#include "VornCore/Article/ArticleBlock.hpp"

#include "VornCore/Hashing.hpp"
#include "VornCore/JSON/JSONReader.hpp"
#include "VornCore/JSON/RawValues.hpp"
#include "VornCore/Text/GraphemeClusters.hpp"

#include <nlohmann/json.hpp>

#include <array>

namespace vorn {

namespace {

using Kind = ArticleBlockKind;
using State = ArticleBlockState;

constexpr RawValueTable<Kind, 17> kindRawValues{{
    {Kind::title, "title"},
    {Kind::byline, "byline"},
    {Kind::meta, "meta"},
    {Kind::paragraph, "paragraph"},
    {Kind::heading, "heading"},
    {Kind::image, "image"},
    {Kind::caption, "caption"},
    {Kind::quote, "quote"},
    {Kind::code, "code"},
    {Kind::list, "list"},
    {Kind::sponsored, "sponsored"},
    {Kind::promo, "promo"},
    {Kind::shareRow, "share_row"},
    {Kind::stickyChrome, "sticky_chrome"},
    {Kind::comments, "comments"},
    {Kind::endMarker, "end_marker"},
    {Kind::paywall, "paywall"},
}};

constexpr RawValueTable<State, 3> stateRawValues{{
    {State::keep, "keep"},
    {State::leaveOut, "leave_out"},
    {State::unsure, "unsure"},
}};

constexpr auto allKinds = [] {
    std::array<Kind, kindRawValues.size()> kinds{};
    for (std::size_t i = 0; i < kinds.size(); ++i) kinds[i] = kindRawValues[i].first;
    return kinds;
}();

constexpr std::array allStates{State::keep, State::leaveOut, State::unsure};

} // namespace

std::string_view rawValue(Kind kind) { return rawValueIn(kindRawValues, kind); }
std::string_view rawValue(State state) { return rawValueIn(stateRawValues, state); }

std::optional<Kind> articleBlockKindFromRawValue(std::string_view raw) {
    return caseFromRawValue(kindRawValues, raw);
}

std::optional<State> articleBlockStateFromRawValue(std::string_view raw) {
    return caseFromRawValue(stateRawValues, raw);
}

std::span<const Kind> allArticleBlockKinds() { return allKinds; }
std::span<const State> allArticleBlockStates() { return allStates; }

bool isJunk(Kind kind) { return kind >= Kind::sponsored; }
bool isKept(State state) { return state != State::leaveOut; }

ArticleBlock ArticleBlock::make(std::int64_t id, Kind kind, State state,
                                std::optional<ArticleReason> reason, double confidence,
                                PixelRect rect, std::string text,
                                std::optional<std::int64_t> headingLevel) {
    return {.id = id,
            .kind = kind,
            .state = state,
            .suggestedState = state,
            .reason = std::move(reason),
            .confidence = confidence,
            .rect = rect,
            .text = std::move(text),
            .headingLevel = headingLevel};
}

void ArticleBlock::setKeep(bool keep) {
    if (!keep)
        state = State::leaveOut;
    else if (state == State::leaveOut)
        state = State::keep;
}

bool ArticleBlock::isFlagged() const {
    return state != State::keep || suggestedState != State::keep;
}

std::string ArticleBlock::firstLine() const {
    // By characters, so a carriage return and line feed pair stays one character that does
    // not separate lines.
    std::string line;
    for (const std::string_view character : graphemeClusters(text)) {
        if (character == "\n") {
            if (!line.empty()) return line;
            continue;
        }
        line += character;
    }
    return line;
}

nlohmann::ordered_json ArticleBlock::toJSON() const {
    nlohmann::ordered_json out = {
        {"id", id},
        {"kind", rawValue(kind)},
        {"state", rawValue(state)},
        {"suggestedState", rawValue(suggestedState)},
    };
    putIfPresent(out, "reason", reason);
    out["confidence"] = encodeFiniteNumber(confidence, "confidence");
    out["rect"] = rect.toJSON();
    out["text"] = text;
    putIfPresent(out, "headingLevel", headingLevel);
    putIfPresent(out, "markdown", markdown);
    putIfPresent(out, "sourceURL", sourceURL);
    return out;
}

ArticleBlock ArticleBlock::fromJSON(const JSONReader& in) {
    return {.id = in.required<std::int64_t>("id"),
            .kind = in.requiredEnum("kind", kindRawValues),
            .state = in.requiredEnum("state", stateRawValues),
            .suggestedState = in.requiredEnum("suggestedState", stateRawValues),
            .reason = in.optional<ArticleReason>("reason"),
            .confidence = in.required<double>("confidence"),
            .rect = in.required<PixelRect>("rect"),
            .text = in.required<std::string>("text"),
            .headingLevel = in.optional<std::int64_t>("headingLevel"),
            .markdown = in.optional<std::string>("markdown"),
            .sourceURL = in.optional<std::string>("sourceURL")};
}

} // namespace vorn

std::size_t std::hash<vorn::ArticleBlock>::operator()(const vorn::ArticleBlock& block) const {
    std::size_t seed =
        vorn::hashValues(block.id, static_cast<int>(block.kind), static_cast<int>(block.state),
                         static_cast<int>(block.suggestedState), block.reason);
    vorn::hashCombine(seed, vorn::hashDouble(block.confidence));
    vorn::hashCombine(seed, std::hash<vorn::PixelRect>{}(block.rect));
    vorn::hashCombine(
        seed, vorn::hashValues(block.text, block.headingLevel, block.markdown, block.sourceURL));
    return seed;
}
