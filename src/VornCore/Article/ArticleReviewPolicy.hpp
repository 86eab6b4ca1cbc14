#pragma once

#include <optional>
#include <span>
#include <string_view>

namespace vorn {

struct ArticleDraft;

// The user's choice of when a read article opens for review; the setting
// "cleanCopy.reviewPolicy" holds its raw value.
enum class ArticleReviewPolicy { always, whenUnsure, never };

// More than this share of the page height left out calls for a review when unsure.
inline constexpr double articleReviewLeftOutThreshold = 0.3;

std::string_view rawValue(ArticleReviewPolicy policy);
std::optional<ArticleReviewPolicy> articleReviewPolicyFromRawValue(std::string_view raw);
std::span<const ArticleReviewPolicy> allArticleReviewPolicies();
// The stored setting: a missing or unknown value reads as the default, `whenUnsure`.
ArticleReviewPolicy articleReviewPolicySetting(std::optional<std::string_view> stored);

bool shouldReview(ArticleReviewPolicy policy, const ArticleDraft& draft);

} // namespace vorn
