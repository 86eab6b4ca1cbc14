#include "VornCore/Article/ArticleReason.hpp"

#include "VornCore/Hashing.hpp"
#include "VornCore/JSON/JSONReader.hpp"
#include "VornCore/JSON/RawValues.hpp"
#include "VornCore/Text/StringCatalogue.hpp"
#include "VornCore/Text/StringKeys.hpp"

#include <nlohmann/json.hpp>

#include <array>

namespace vorn {

namespace {

using Code = ArticleReason::Code;
using Group = ArticleReason::Group;

constexpr RawValueTable<Code, 13> codeRawValues{{
    {Code::label, "label"},
    {Code::subscribeBox, "subscribe_box"},
    {Code::promo, "promo"},
    {Code::stickyHeader, "sticky_header"},
    {Code::stickyFooter, "sticky_footer"},
    {Code::floating, "floating"},
    {Code::shareRow, "share_row"},
    {Code::comments, "comments"},
    {Code::endOfArticle, "end_of_article"},
    {Code::paywall, "paywall"},
    {Code::offColumn, "off_column"},
    {Code::unsure, "unsure"},
    {Code::personalRule, "personal_rule"},
}};

constexpr RawValueTable<Group, 6> groupRawValues{{
    {Group::sponsored, "sponsored"},
    {Group::promo, "promo"},
    {Group::stickyHeader, "sticky_header"},
    {Group::stickyFooter, "sticky_footer"},
    {Group::shareRow, "share_row"},
    {Group::sidebar, "sidebar"},
}};

constexpr std::array allCodeValues{
    Code::label,     Code::subscribeBox, Code::promo,        Code::stickyHeader, Code::stickyFooter,
    Code::floating,  Code::shareRow,     Code::comments,     Code::endOfArticle, Code::paywall,
    Code::offColumn, Code::unsure,       Code::personalRule,
};

constexpr std::array allGroupValues{Group::sponsored,    Group::promo,    Group::stickyHeader,
                                    Group::stickyFooter, Group::shareRow, Group::sidebar};

struct GroupPhrases {
    StringKey one;
    StringKey many;
};

GroupPhrases phrasesOf(Group group) {
    switch (group) {
    case Group::sponsored:
        return {strings::articleGroupSponsored, strings::articleGroupSponsored};
    case Group::promo:
        return {strings::articleGroupPromo, strings::articleGroupPromos};
    case Group::stickyHeader:
        return {strings::articleGroupStickyHeader, strings::articleGroupStickyHeaders};
    case Group::stickyFooter:
        return {strings::articleGroupStickyFooter, strings::articleGroupStickyFooters};
    case Group::shareRow:
        return {strings::articleGroupShareRow, strings::articleGroupShareRows};
    case Group::sidebar:
        return {strings::articleGroupSidebar, strings::articleGroupSidebars};
    }
    return {strings::articleGroupSponsored, strings::articleGroupSponsored};
}

} // namespace

std::string_view rawValue(Code code) { return rawValueIn(codeRawValues, code); }
std::string_view rawValue(Group group) { return rawValueIn(groupRawValues, group); }

std::optional<Code> articleReasonCodeFromRawValue(std::string_view raw) {
    return caseFromRawValue(codeRawValues, raw);
}

std::optional<Group> articleReasonGroupFromRawValue(std::string_view raw) {
    return caseFromRawValue(groupRawValues, raw);
}

std::span<const Code> ArticleReason::allCodes() { return allCodeValues; }
std::span<const Group> ArticleReason::allGroups() { return allGroupValues; }

std::string ArticleReason::chip() const {
    using StringCatalogue::text;
    switch (code) {
    case Code::label: {
        const std::string sponsored = text(strings::articleChipSponsoredWord);
        return text(strings::articleChipLabel, {{"label", detail ? *detail : sponsored}});
    }
    case Code::subscribeBox:
        return text(strings::articleChipSubscribeBox);
    case Code::promo:
        return text(strings::articleChipPromo);
    case Code::stickyHeader:
        return text(strings::articleChipStickyHeader);
    case Code::stickyFooter:
        return text(strings::articleChipStickyFooter);
    case Code::floating:
        return text(strings::articleChipFloating);
    case Code::shareRow:
        return text(strings::articleChipShareRow);
    case Code::comments:
        return text(strings::articleChipComments);
    case Code::endOfArticle:
        return text(strings::articleChipEndOfArticle);
    case Code::paywall:
        return text(strings::articleChipPaywall);
    case Code::offColumn:
        return text(strings::articleChipOffColumn);
    case Code::unsure:
        return text(strings::articleChipUnsure);
    case Code::personalRule:
        return text(strings::articleChipPersonalRule);
    }
    return {};
}

std::optional<Group> ArticleReason::group() const {
    switch (code) {
    case Code::label:
        return Group::sponsored;
    case Code::subscribeBox:
    case Code::promo:
    case Code::floating:
        return Group::promo;
    case Code::stickyHeader:
        return Group::stickyHeader;
    case Code::stickyFooter:
        return Group::stickyFooter;
    case Code::shareRow:
        return Group::shareRow;
    case Code::offColumn:
        return Group::sidebar;
    case Code::comments:
    case Code::endOfArticle:
    case Code::paywall:
    case Code::unsure:
    case Code::personalRule:
        return std::nullopt;
    }
    return std::nullopt;
}

std::string ArticleReason::phrase(Group group, long long count) {
    const auto phrases = phrasesOf(group);
    const std::string digits = std::to_string(count);
    return StringCatalogue::text(count == 1 ? phrases.one : phrases.many, {{"count", digits}});
}

std::optional<std::string> ArticleReason::line(const std::map<Group, long long>& counts) {
    std::string joined;
    for (const Group group : allGroupValues) {
        const auto found = counts.find(group);
        if (found == counts.end() || found->second <= 0) continue;
        if (!joined.empty()) joined += " \u00B7 ";
        joined += phrase(group, found->second);
    }
    if (joined.empty()) return std::nullopt;
    return StringCatalogue::text(strings::articleLeftOutLine, {{"phrases", joined}});
}

nlohmann::ordered_json ArticleReason::toJSON() const {
    nlohmann::ordered_json out = {{"code", rawValue(code)}};
    putIfPresent(out, "detail", detail);
    return out;
}

ArticleReason ArticleReason::fromJSON(const JSONReader& in) {
    return {.code = in.requiredEnum("code", codeRawValues),
            .detail = in.optional<std::string>("detail")};
}

} // namespace vorn

std::size_t std::hash<vorn::ArticleReason>::operator()(const vorn::ArticleReason& reason) const {
    return vorn::hashValues(static_cast<int>(reason.code), reason.detail);
}
