#pragma once

#include "VornCore/Article/ArticleBlock.hpp"
#include "VornCore/Article/ArticleDraft.hpp"
#include "VornCore/JSON/JSONCodingOptions.hpp"

#include <nlohmann/json_fwd.hpp>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorn {

class JSONReader;

// The user's standing decision, for one article source, on blocks whose first line reads like
// a given line. A plain value that never changes once made; the list of them is the setting
// "cleanCopy.personalRules".
struct ArticlePersonalRule {
    enum class Action { keep, leaveOut };

    std::string id;         // upper-case UUID
    std::string sourceKey;  // the `key` of the source the rule belongs to
    std::string sourceName; // the source's display name when the rule was made
    std::string pattern;    // the normalised first line; the only field matching reads
    std::string example;    // the first line as it was shown
    Action action = Action::leaveOut;
    Date createdAt{}; // the newest matching rule wins

    bool operator==(const ArticlePersonalRule&) const = default;

    // A rule from a block the user just decided on, with a new random id.
    static ArticlePersonalRule make(const ArticleBlock& block, const ArticleSource& source,
                                    Action action, Date createdAt);
    // A rule whose pattern is derived from the example.
    static ArticlePersonalRule make(std::string id, std::string sourceKey, std::string sourceName,
                                    std::string example, Action action, Date createdAt);

    // "Always leave out “…” in Medium".
    std::string summary() const;
    // The question that offers a rule after the user chose `action` for the block by hand.
    static std::string offer(const ArticleBlock& block, const ArticleSource& source, Action action);

    // Reads the pattern as stored, without recomputing it from the example.
    nlohmann::ordered_json toJSON() const;
    static ArticlePersonalRule fromJSON(const JSONReader& in);
};

std::string_view rawValue(ArticlePersonalRule::Action action);
std::optional<ArticlePersonalRule::Action> articleRuleActionFromRawValue(std::string_view raw);

// Matching blocks against personal rules: whole first lines, equal or nearly equal after
// normalisation; never prefixes, substrings or patterns.
namespace ArticleRuleMatcher {

inline constexpr double minimumSimilarity = 0.88;

// Folded without a locale (case, accents, width), each run of digits one "#", every other
// character that is not a letter, mark or number a single space between words.
std::string normalize(std::string_view text);

// The rule of the source that decides the block: the newest candidate, the earliest listed
// among equally new ones. None when the block's first line normalises to nothing.
std::optional<ArticlePersonalRule> match(const ArticleBlock& block, std::string_view sourceKey,
                                         const std::vector<ArticlePersonalRule>& rules);

} // namespace ArticleRuleMatcher

} // namespace vorn
