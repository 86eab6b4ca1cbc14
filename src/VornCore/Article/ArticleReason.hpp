#pragma once

#include <nlohmann/json_fwd.hpp>

#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace vorn {

class JSONReader;

// Why a block of an article is left out or unsure. A plain value.
struct ArticleReason {
    enum class Code {
        label,
        subscribeBox,
        promo,
        stickyHeader,
        stickyFooter,
        floating,
        shareRow,
        comments,
        endOfArticle,
        paywall,
        offColumn,
        unsure,
        personalRule,
    };
    // The groups of the left-out line, in the order its phrases appear.
    enum class Group { sponsored, promo, stickyHeader, stickyFooter, shareRow, sidebar };

    Code code = Code::unsure;
    // Refines the code; for `label` it names the label that marked the block.
    std::optional<std::string> detail{};

    bool operator==(const ArticleReason&) const = default;

    // The short text shown beside a block.
    std::string chip() const;
    // None for the codes that are not summed up in the left-out line.
    std::optional<Group> group() const;

    static std::span<const Code> allCodes();
    static std::span<const Group> allGroups();

    // "1 promo", "3 promos": the count in plain digits.
    static std::string phrase(Group group, long long count);
    // "Left out: 2 promos · 1 sidebar", or none when no group has a count above zero.
    static std::optional<std::string> line(const std::map<Group, long long>& counts);

    nlohmann::ordered_json toJSON() const;
    static ArticleReason fromJSON(const JSONReader& in);
};

std::string_view rawValue(ArticleReason::Code code);
std::string_view rawValue(ArticleReason::Group group);
std::optional<ArticleReason::Code> articleReasonCodeFromRawValue(std::string_view raw);
std::optional<ArticleReason::Group> articleReasonGroupFromRawValue(std::string_view raw);

} // namespace vorn

template <>
struct std::hash<vorn::ArticleReason> {
    std::size_t operator()(const vorn::ArticleReason& reason) const;
};
