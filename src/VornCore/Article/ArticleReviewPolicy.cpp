#include "VornCore/Article/ArticleReviewPolicy.hpp"

#include "VornCore/Article/ArticleDraft.hpp"
#include "VornCore/JSON/RawValues.hpp"

#include <array>

namespace vorn {

namespace {

using Policy = ArticleReviewPolicy;

constexpr RawValueTable<Policy, 3> policyRawValues{{
    {Policy::always, "always"},
    {Policy::whenUnsure, "when_unsure"},
    {Policy::never, "never"},
}};

constexpr std::array allPolicies{Policy::always, Policy::whenUnsure, Policy::never};

} // namespace

std::string_view rawValue(Policy policy) { return rawValueIn(policyRawValues, policy); }

std::optional<Policy> articleReviewPolicyFromRawValue(std::string_view raw) {
    return caseFromRawValue(policyRawValues, raw);
}

std::span<const Policy> allArticleReviewPolicies() { return allPolicies; }

Policy articleReviewPolicySetting(std::optional<std::string_view> stored) {
    if (!stored) return Policy::whenUnsure;
    return articleReviewPolicyFromRawValue(*stored).value_or(Policy::whenUnsure);
}

bool shouldReview(Policy policy, const ArticleDraft& draft) {
    switch (policy) {
    case Policy::always:
        return true;
    case Policy::never:
        return false;
    case Policy::whenUnsure:
        // The share is only worth walking the blocks for when nothing is unsure.
        return draft.unsureCount() > 0 || draft.leftOutShare() > articleReviewLeftOutThreshold;
    }
    return true;
}

} // namespace vorn
