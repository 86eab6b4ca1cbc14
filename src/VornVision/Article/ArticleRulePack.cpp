#include "VornVision/Article/ArticleRulePack.hpp"

#include "VornCore/JSON/RawValues.hpp"
#include "VornCore/Text/GraphemeClusters.hpp"
#include "VornCore/Text/UnicodeText.hpp"
#include "VornVision/Sensitive/RulePatterns.hpp"

#include <array>

namespace vorn {

namespace {

using Meaning = ArticleRulePack::Meaning;
using Phrase = ArticleRulePack::Phrase;

constexpr RawValueTable<Meaning, 7> meaningRawValues{{
    {Meaning::subscribe, "subscribe"},
    {Meaning::promo, "promo"},
    {Meaning::shareToken, "shareToken"},
    {Meaning::comments, "comments"},
    {Meaning::endMarker, "endMarker"},
    {Meaning::commentsMarker, "commentsMarker"},
    {Meaning::paywall, "paywall"},
}};

// The registered domains of the two publishing platforms with packs of their own.
constexpr std::string_view mediumDomain = "medium.com";
constexpr std::string_view substackDomain = "substack.com";

std::vector<Phrase> genericPhrases() {
    return {
        {Meaning::paywall,
         R"(^this (post|article|story) is (only )?for (paid|paying) (subscribers|members))"},
        {Meaning::paywall, R"(^(please )?subscribe (now )?to (continue|keep) reading)"},
        {Meaning::paywall, R"(^(continue|keep) reading with an? )"},
        {Meaning::paywall, R"(^you('ve| have) reached your (free )?(article |story )?limit)"},
        {Meaning::paywall,
         R"(^(to (continue|keep) reading|read the full (story|article)),? (subscribe|sign in|log in|become))"},
        {Meaning::paywall, R"(^already a (subscriber|member)\? (sign|log) in)"},
        {Meaning::paywall, R"(^create a free account to (continue|keep) reading)"},
        {Meaning::endMarker, R"(^related( (stories|articles|posts|reading|coverage))?$)"},
        {Meaning::endMarker,
         R"(^(recommended|recommended for you|you (might|may) also like|read next|more stories|more to read)$)"},
        {Meaning::endMarker, R"(^(most popular|most read|trending( now)?|top stories)$)"},
        {Meaning::endMarker, R"(^more (from|in|on) [^.!?]{1,40}$)"},
        {Meaning::commentsMarker, R"(^(\d+ )?comments?( \(\d+\))?$)"},
        {Meaning::commentsMarker, R"(^(join|start) the (conversation|discussion))"},
        {Meaning::subscribe,
         R"(^(subscribe|sign up|get our newsletter|get the newsletter|join our newsletter)\b)"},
        {Meaning::subscribe, R"((enter|type) your email)"},
        {Meaning::subscribe, R"(^(our|the) .{0,30}newsletter\b)"},
        {Meaning::subscribe, R"(\bsubscribe (now|today|for free|for \$|to (our|the|get)))"},
        {Meaning::subscribe, R"(^(become|be) a (paid )?(member|subscriber|supporter)\b)"},
        {Meaning::subscribe, R"(^(start|try) (your |a )?free trial|^try .{1,30} free for)"},
        {Meaning::subscribe, R"(^(support|unlock) (our|independent) journalism)"},
        {Meaning::promo, R"(^(get|download|open in) (the|our) app\b)"},
        {Meaning::promo, R"(^follow (us|@))"},
        {Meaning::promo,
         R"(^(we use cookies|this (site|website) uses cookies|cookie (settings|preferences)))"},
        {Meaning::promo, R"(^accept (all|cookies)$)"},
        {Meaning::promo, R"(^(sign in|log in)( to .{1,30})?$)"},
        {Meaning::shareToken,
         "^(share|share this( post| article| story)?|share on \\w+|copy "
         "link|tweet|post|email|facebook|x|linkedin|reddit|whatsapp|print|save|saved|listen|"
         "bookmark|like|comment|comments|leave a comment|restack|reply|gift( this)? "
         "article|send|more|[\u2661\u2665\u2764\U0001F4AC\U0001F501\u2197\u22EF\u2026]+)$"},
    };
}

std::vector<Phrase> newsPhrases() {
    return {
        {Meaning::paywall, R"(^(read|subscribe to read|unlock this story) (in|with) apple news\+)"},
        {Meaning::paywall, R"(^subscribe to apple news\+ to (read|continue))"},
        {Meaning::endMarker, R"(^more from apple news\+?)"},
        {Meaning::endMarker, R"(^up next$)"},
        {Meaning::endMarker, R"(^(suggested by|more for you|you might like))"},
        {Meaning::promo, R"(^follow( \S.{0,30})?$)"},
        {Meaning::promo, R"(^(try|get) apple news\+)"},
    };
}

std::vector<Phrase> mediumPhrases() {
    return {
        {Meaning::paywall, R"(^the author made this story available to medium members only)"},
        {Meaning::paywall, R"(^become a member to read( the rest of)? this story)"},
        {Meaning::paywall, R"(^member-only story.*(upgrade|unlimited|become a member))"},
        {Meaning::endMarker, R"(^written by [^.!?]{1,60}$)"},
        {Meaning::endMarker, R"(^recommended from medium$)"},
        {Meaning::commentsMarker, R"(^responses?( \(\d+\))?$)"},
        {Meaning::commentsMarker, R"(^what are your thoughts\?)"},
        {Meaning::subscribe, R"(^get unlimited access\b)"},
        {Meaning::promo, R"(^member-only story$)"},
        {Meaning::promo, R"(^[\d.,]+k? followers\b)"},
        {Meaning::promo, R"(^follow$)"},
        {Meaning::promo, R"(^(open in app|sign up to discover))"},
    };
}

std::vector<Phrase> substackPhrases() {
    return {
        {Meaning::paywall, R"(^keep reading with a (7|seven)-day free trial)"},
        {Meaning::commentsMarker, R"(^discussion about this (post|episode)$)"},
        {Meaning::endMarker, R"(^ready for more\?$)"},
        {Meaning::subscribe, R"(^thanks for reading\b.*\bsubscribe\b)"},
        {Meaning::subscribe, R"(^(subscribe|upgrade to paid|pledge your support)$)"},
        {Meaning::promo, R"(^(get|open) the substack app\b)"},
        {Meaning::shareToken, R"(^(restack|share|comment|leave a comment)$)"},
    };
}

struct Packs {
    ArticleRulePack generic;
    ArticleRulePack news;
    ArticleRulePack medium;
    ArticleRulePack substack;
};

ArticleRulePack withGeneric(std::string id, std::vector<Phrase> own) {
    auto generic = genericPhrases();
    own.insert(own.end(), generic.begin(), generic.end());
    return {std::move(id), std::move(own)};
}

// A function-local static: built once even when several threads ask first at the same time.
const Packs& packs() {
    static const Packs all{{"generic", genericPhrases()},
                           withGeneric("news", newsPhrases()),
                           withGeneric("medium", mediumPhrases()),
                           withGeneric("substack", substackPhrases())};
    return all;
}

const Rules::Pattern& adLabelPattern() {
    static const Rules::Pattern pattern(
        R"(^(advertisement[il|1]?|advertising|sponsored|sponsored content|sponsored post|ad|ads|promoted|paid post|paid content|paid partnership|partner content|from our sponsor|presented by\b.*|sponsored by\b.*|brand partner|in partnership with\b.*)[.:]?$)",
        UREGEX_CASE_INSENSITIVE);
    return pattern;
}

const Rules::Pattern& countPattern() {
    static const Rules::Pattern pattern(R"(^[\d.,]+[km]?$)");
    return pattern;
}

bool onDomain(std::string_view host, std::string_view domain) {
    return host == domain || (host.size() > domain.size() && host.ends_with(domain) &&
                              host[host.size() - domain.size() - 1] == '.');
}

std::string_view replacement(std::string_view character) {
    if (character == "\u2018" || character == "\u2019" || character == "\u02BC") return "'";
    if (character == "\u201C" || character == "\u201D") return "\"";
    if (character == "\u2013" || character == "\u2014") return "-";
    return character;
}

std::vector<std::string> wordsOf(const std::string& token) {
    std::vector<std::string> words;
    for (std::size_t from = 0; from <= token.size();) {
        const auto space = token.find(' ', from);
        const auto end = space == std::string::npos ? token.size() : space;
        if (end > from) words.push_back(token.substr(from, end - from));
        if (space == std::string::npos) break;
        from = space + 1;
    }
    return words;
}

} // namespace

std::string_view rawValue(Meaning meaning) { return rawValueIn(meaningRawValues, meaning); }

ArticleRulePack::Phrase::Phrase(Meaning meaningValue, std::string patternText)
    : meaning(meaningValue), pattern(std::move(patternText)),
      regex(std::make_shared<const Rules::Pattern>(pattern, UREGEX_CASE_INSENSITIVE)) {}

bool ArticleRulePack::Phrase::matches(std::string_view normalized) const {
    return Rules::findsIn(*regex, normalized);
}

ArticleSource ArticleRulePack::source(const std::optional<std::string>& bundleID,
                                      const std::optional<std::string>& host,
                                      const std::optional<std::string>& windowTitle) {
    if (bundleID == "com.apple.news") return ArticleSource::news();
    if (host) {
        const std::string lower = rootLowerCased(*host);
        if (onDomain(lower, mediumDomain)) return ArticleSource::medium();
        if (onDomain(lower, substackDomain)) return ArticleSource::substack();
        const std::string name = lower.starts_with("www.") ? lower.substr(4) : lower;
        return {"generic", lower, name};
    }
    if (windowTitle) {
        const std::string title = rootLowerCased(*windowTitle);
        if (title.ends_with("| medium") || title.ends_with("\u2013 medium") ||
            title.ends_with("- medium"))
            return ArticleSource::medium();
        if (title.find("substack") != std::string::npos) return ArticleSource::substack();
    }
    return {"generic", bundleID.value_or("generic"), "this app"};
}

const ArticleRulePack& ArticleRulePack::pack(const ArticleSource& source) {
    const Packs& all = packs();
    if (source.packID == "news") return all.news;
    if (source.packID == "medium") return all.medium;
    if (source.packID == "substack") return all.substack;
    return all.generic;
}

std::string ArticleRulePack::normalize(std::string_view text) {
    const std::string lower = rootLowerCased(text);
    std::string out;
    out.reserve(lower.size());
    bool pendingSpace = false;
    for (const std::string_view original : graphemeClusters(lower)) {
        const std::string_view character = replacement(original);
        if (isWhitespaceCharacter(character)) {
            pendingSpace = !out.empty();
            continue;
        }
        if (pendingSpace) out += ' ';
        out += character == "\u2026" ? std::string_view("...") : character;
        pendingSpace = false;
    }
    return out;
}

std::optional<ArticleRulePack::Match> ArticleRulePack::meaning(std::string_view text) const {
    const std::string normalized = normalize(text);
    if (normalized.empty()) return std::nullopt;
    static constexpr std::array order{Meaning::paywall,        Meaning::endMarker,
                                      Meaning::commentsMarker, Meaning::comments,
                                      Meaning::subscribe,      Meaning::promo};
    for (const Meaning wanted : order)
        for (const Phrase& phrase : phrases)
            if (phrase.meaning == wanted && phrase.matches(normalized))
                return Match{wanted, &phrase};
    return std::nullopt;
}

bool ArticleRulePack::isAdLabel(std::string_view normalized) {
    return Rules::findsIn(adLabelPattern(), normalized);
}

std::optional<std::string> ArticleRulePack::adLabel(std::string_view text) {
    const std::string normalized = normalize(text);
    if (normalized.empty() || graphemeCount(normalized) > 40 || !isAdLabel(normalized))
        return std::nullopt;
    const auto characters = graphemeClusters(text);
    std::size_t from = 0;
    std::size_t to = characters.size();
    while (from < to && isWhitespaceCharacter(characters[from])) ++from;
    while (to > from && isWhitespaceCharacter(characters[to - 1])) --to;
    std::string trimmed;
    for (std::size_t i = from; i < to; ++i) trimmed += characters[i];
    return trimmed;
}

bool ArticleRulePack::isShareRow(std::span<const std::string> tokens) const {
    const auto isCount = [](std::string_view text) { return Rules::findsIn(countPattern(), text); };
    const auto isSharePhrase = [this](std::string_view text) {
        for (const Phrase& phrase : phrases)
            if (phrase.meaning == Meaning::shareToken && phrase.matches(text)) return true;
        return false;
    };
    std::vector<std::string> hits;
    bool anyToken = false;
    for (const std::string& raw : tokens) {
        const std::string token = normalize(raw);
        if (token.empty()) continue;
        anyToken = true;
        if (isCount(token)) continue;
        if (isSharePhrase(token)) {
            hits.push_back(token);
            continue;
        }
        const auto words = wordsOf(token);
        for (std::size_t at = 0; at < words.size();) {
            if (isCount(words[at])) {
                ++at;
                continue;
            }
            std::size_t taken = 0;
            for (std::size_t length = std::min<std::size_t>(3, words.size() - at); length >= 1;
                 --length) {
                std::string run = words[at];
                for (std::size_t k = 1; k < length; ++k) run += " " + words[at + k];
                if (isSharePhrase(run)) {
                    hits.push_back(std::move(run));
                    taken = length;
                    break;
                }
            }
            if (taken == 0) return false;
            at += taken;
        }
    }
    if (!anyToken || hits.empty() || hits.size() > 8) return false;
    return hits.size() >= 2 || hits.front().starts_with("share");
}

} // namespace vorn
