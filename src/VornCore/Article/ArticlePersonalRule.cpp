#include "VornCore/Article/ArticlePersonalRule.hpp"

#include "VornCore/Article/ArticleStoredDate.hpp"

#include "VornCore/JSON/JSONReader.hpp"
#include "VornCore/JSON/RawValues.hpp"
#include "VornCore/SecureRandom.hpp"
#include "VornCore/Text/GraphemeClusters.hpp"
#include "VornCore/Text/StringCatalogue.hpp"
#include "VornCore/Text/StringKeys.hpp"
#include "VornCore/Text/TextForms.hpp"
#include "VornCore/Text/UnicodeText.hpp"
#include "VornCore/VornError.hpp"

#include <nlohmann/json.hpp>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>

namespace vorn {

namespace {

using Action = ArticlePersonalRule::Action;

constexpr RawValueTable<Action, 2> actionRawValues{{
    {Action::keep, "keep"},
    {Action::leaveOut, "leave_out"},
}};

const icu::Normalizer2& normalizer(const icu::Normalizer2* (*get)(UErrorCode&)) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* made = get(status);
    if (U_FAILURE(status) || made == nullptr)
        throw VornError::internalError("ICU has no normalisation data");
    return *made;
}

// Case, width and compatibility forms fold together under NFKC with case folding; accents
// go when the result is decomposed and its non-spacing marks dropped.
icu::UnicodeString folded(std::string_view text) {
    static const icu::Normalizer2& caseAndWidth =
        normalizer(&icu::Normalizer2::getNFKCCasefoldInstance);
    static const icu::Normalizer2& nfd = normalizer(&icu::Normalizer2::getNFDInstance);
    static const icu::Normalizer2& nfc = normalizer(&icu::Normalizer2::getNFCInstance);
    UErrorCode status = U_ZERO_ERROR;
    const icu::UnicodeString decomposed =
        nfd.normalize(caseAndWidth.normalize(unicodeFromUTF8(text), status), status);
    icu::UnicodeString bare;
    for (std::int32_t i = 0; i < decomposed.length();) {
        const UChar32 c = decomposed.char32At(i);
        if (u_charType(c) != U_NON_SPACING_MARK) bare.append(c);
        i += U16_LENGTH(c);
    }
    icu::UnicodeString out = nfc.normalize(bare, status);
    if (U_FAILURE(status)) throw VornError::internalError("ICU could not fold the text");
    return out;
}

std::size_t editDistance(const std::vector<std::string_view>& a,
                         const std::vector<std::string_view>& b) {
    if (a.empty()) return b.size();
    if (b.empty()) return a.size();
    std::vector<std::size_t> previous(b.size() + 1);
    std::vector<std::size_t> current(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j) previous[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        current[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t substitution = previous[j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1);
            current[j] = std::min({previous[j] + 1, current[j - 1] + 1, substitution});
        }
        std::swap(previous, current);
    }
    return previous[b.size()];
}

bool similar(const std::string& line, const std::string& pattern) {
    const auto a = graphemeClusters(line);
    const auto b = graphemeClusters(pattern);
    if (a.size() < 8 || b.size() < 8) return false;
    const double n = static_cast<double>(std::max(a.size(), b.size()));
    const double lengthGap =
        std::abs(static_cast<double>(a.size()) - static_cast<double>(b.size()));
    if (lengthGap / n > 0.12) return false;
    return 1.0 - static_cast<double>(editDistance(a, b)) / n >=
           ArticleRuleMatcher::minimumSimilarity;
}

} // namespace

std::string_view rawValue(Action action) { return rawValueIn(actionRawValues, action); }

std::optional<Action> articleRuleActionFromRawValue(std::string_view raw) {
    return caseFromRawValue(actionRawValues, raw);
}

ArticlePersonalRule ArticlePersonalRule::make(const ArticleBlock& block,
                                              const ArticleSource& source, Action action,
                                              Date createdAt) {
    std::string example = block.firstLine();
    std::string pattern = ArticleRuleMatcher::normalize(example);
    return {.id = SecureRandom::uuid(),
            .sourceKey = source.key,
            .sourceName = source.displayName,
            .pattern = std::move(pattern),
            .example = std::move(example),
            .action = action,
            .createdAt = createdAt};
}

ArticlePersonalRule ArticlePersonalRule::make(std::string id, std::string sourceKey,
                                              std::string sourceName, std::string example,
                                              Action action, Date createdAt) {
    std::string pattern = ArticleRuleMatcher::normalize(example);
    return {.id = std::move(id),
            .sourceKey = std::move(sourceKey),
            .sourceName = std::move(sourceName),
            .pattern = std::move(pattern),
            .example = std::move(example),
            .action = action,
            .createdAt = createdAt};
}

std::string ArticlePersonalRule::summary() const {
    const auto key = action == Action::keep ? strings::articleRuleAlwaysKeep
                                            : strings::articleRuleAlwaysLeaveOut;
    return StringCatalogue::text(key, {{"source", sourceName}, {"example", example}});
}

std::string ArticlePersonalRule::offer(const ArticleBlock& block, const ArticleSource& source,
                                       Action action) {
    std::string line = block.firstLine();
    if (const auto characters = graphemeClusters(line); characters.size() > 48) {
        std::string cut;
        for (std::size_t i = 0; i < 47; ++i) cut += characters[i];
        line = cut + "\u2026";
    }
    const auto key =
        action == Action::keep ? strings::articleRuleOfferKeep : strings::articleRuleOfferLeaveOut;
    return StringCatalogue::text(key, {{"source", source.displayName}, {"line", line}});
}

nlohmann::ordered_json ArticlePersonalRule::toJSON() const {
    return {{"id", id},
            {"sourceKey", sourceKey},
            {"sourceName", sourceName},
            {"pattern", pattern},
            {"example", example},
            {"action", rawValue(action)},
            {"createdAt", articleDateSeconds(createdAt)}};
}

ArticlePersonalRule ArticlePersonalRule::fromJSON(const JSONReader& in) {
    auto id = in.required<std::string>("id");
    if (!isUUIDText(id)) in.fail("id", "is not a UUID");
    return {.id = std::move(id),
            .sourceKey = in.required<std::string>("sourceKey"),
            .sourceName = in.required<std::string>("sourceName"),
            .pattern = in.required<std::string>("pattern"),
            .example = in.required<std::string>("example"),
            .action = in.requiredEnum("action", actionRawValues),
            .createdAt = articleDateFromSeconds(in.required<double>("createdAt"))};
}

std::string ArticleRuleMatcher::normalize(std::string_view text) {
    const icu::UnicodeString source = folded(text);
    icu::UnicodeString out;
    bool pending = false;
    bool afterDigit = false;
    for (std::int32_t i = 0; i < source.length();) {
        const UChar32 c = source.char32At(i);
        i += U16_LENGTH(c);
        const std::int32_t category = U_GET_GC_MASK(c);
        if (category & U_GC_ND_MASK) {
            if (!afterDigit) {
                if (pending && !out.isEmpty()) out.append(u' ');
                out.append(u'#');
            }
            pending = false;
            afterDigit = true;
            continue;
        }
        afterDigit = false;
        if (category & (U_GC_L_MASK | U_GC_M_MASK | U_GC_N_MASK)) {
            if (pending && !out.isEmpty()) out.append(u' ');
            out.append(c);
            pending = false;
        } else {
            pending = true;
        }
    }
    return utf8FromUnicode(out);
}

std::optional<ArticlePersonalRule>
ArticleRuleMatcher::match(const ArticleBlock& block, std::string_view sourceKey,
                          const std::vector<ArticlePersonalRule>& rules) {
    const std::string line = normalize(block.firstLine());
    if (line.empty()) return std::nullopt;
    const ArticlePersonalRule* decider = nullptr;
    for (const auto& rule : rules) {
        if (rule.sourceKey != sourceKey) continue;
        if (rule.pattern != line && !similar(line, rule.pattern)) continue;
        if (decider == nullptr || rule.createdAt > decider->createdAt) decider = &rule;
    }
    if (decider == nullptr) return std::nullopt;
    return *decider;
}

std::int64_t ArticleDraft::apply(const std::vector<ArticlePersonalRule>& rules) {
    if (rules.empty() || blocks.empty()) return 0;
    std::int64_t changed = 0;
    for (auto& block : blocks) {
        const auto rule = ArticleRuleMatcher::match(block, source.key, rules);
        if (!rule) continue;
        const auto state =
            rule->action == Action::keep ? ArticleBlockState::keep : ArticleBlockState::leaveOut;
        if (block.state != state) ++changed;
        block.state = state;
        block.suggestedState = state;
        block.reason =
            ArticleReason{.code = ArticleReason::Code::personalRule, .detail = rule->example};
        block.confidence = 1.0;
    }
    return changed;
}

} // namespace vorn
