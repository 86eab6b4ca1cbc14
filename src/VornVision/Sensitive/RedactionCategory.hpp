#pragma once

#include "VornCore/JSON/JSONCodingTraits.hpp"
#include "VornVision/Sensitive/SensitiveKind.hpp"

#include <nlohmann/json_fwd.hpp>

#include <array>
#include <optional>
#include <string_view>
#include <unordered_set>

namespace vorn {

// The switches users turn on and off in the redaction settings and that the agent policy
// applies; each covers a fixed set of kinds, and together they cover every kind once.
enum class RedactionCategory {
    emails,
    phoneNumbers,
    cardNumbers,
    bankAccounts,
    socialSecurityNumbers,
    ipAddresses,
    passwords,
    keysAndTokens,
    privateKeys,
};

using SensitiveKindSet = std::unordered_set<SensitiveKind>;

} // namespace vorn

template <>
struct std::hash<vorn::RedactionCategory> {
    std::size_t operator()(vorn::RedactionCategory category) const noexcept {
        return std::hash<int>{}(static_cast<int>(category));
    }
};

namespace vorn {

using RedactionCategorySet = std::unordered_set<RedactionCategory>;

namespace RedactionCategories {

// Every category, in declaration order.
const std::array<RedactionCategory, 9>& allCases();

// The kinds one category covers.
const SensitiveKindSet& kinds(RedactionCategory category);

// The category whose kinds hold the kind.
RedactionCategory of(SensitiveKind kind);

// The union of the kinds of the given categories; none gives none.
SensitiveKindSet kinds(const RedactionCategorySet& enabled);

} // namespace RedactionCategories

std::string_view rawValue(RedactionCategory category);
std::optional<RedactionCategory> redactionCategoryFromRawValue(std::string_view raw);

template <>
struct JSONDecoding<RedactionCategory> {
    static RedactionCategory fromJSON(const JSONReader& in);
};

template <>
struct JSONEncoding<RedactionCategory> {
    static nlohmann::ordered_json toJSON(RedactionCategory category);
};

} // namespace vorn
