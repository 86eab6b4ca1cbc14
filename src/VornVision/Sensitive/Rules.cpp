#include "VornVision/Sensitive/Rules.hpp"

#include "VornCore/Text/UnicodeText.hpp"
#include "VornVision/Sensitive/LinkDetector.hpp"
#include "VornVision/Sensitive/RedactionPreview.hpp"
#include "VornVision/Sensitive/RulePatterns.hpp"
#include "VornVision/Sensitive/SensitiveChecks.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <unordered_set>

namespace vorn::Rules {

namespace {

constexpr auto caseless = UREGEX_CASE_INSENSITIVE;

// The boundary lines of RFC 7468 private keys for every key type and the armour lines of
// OpenPGP private key blocks, tolerant of the hyphen count and of spacing.
const Pattern& pemBegin() {
    static const Pattern pattern(
        R"(-{2,}\s*BEGIN\s+(?:[A-Z0-9]+\s+)*PRIVATE\s+KEY(?:\s+BLOCK)?\s*-{2,})", caseless);
    return pattern;
}
const Pattern& pemEnd() {
    static const Pattern pattern(
        R"(-{2,}\s*END\s+(?:[A-Z0-9]+\s+)*PRIVATE\s+KEY(?:\s+BLOCK)?\s*-{2,})", caseless);
    return pattern;
}
const Pattern& pemBody() {
    static const Pattern pattern(
        R"(^\s*(?:[A-Za-z0-9+/=]{8,}|(?:Proc-Type|DEK-Info|Comment|Version):.*)\s*$)");
    return pattern;
}
const Pattern& jwtPattern() {
    static const Pattern pattern(
        R"((?<![A-Za-z0-9_-])eyJ[A-Za-z0-9_-]{5,}\.[A-Za-z0-9_-]{5,}\.[A-Za-z0-9_-]*)");
    return pattern;
}
const Pattern& credentialURL() {
    static const Pattern pattern(
        R"((?<![A-Za-z0-9+.-])[A-Za-z][A-Za-z0-9+.-]{1,15}://[^\s/:@]+:[^\s/@]+@[^\s/?#]+[^\s]*)");
    return pattern;
}
// Links as a data detector finds them: an absolute address with a scheme, up to white space or
// a character that cannot be part of one.
const Pattern& linkPattern() {
    static const Pattern pattern(
        R"((?<![A-Za-z0-9+.-])[A-Za-z][A-Za-z0-9+.-]*://[^\s<>"`{}|\\^]+)");
    return pattern;
}
const Pattern& awsSecretPattern() {
    static const Pattern pattern(R"((?<![A-Za-z0-9/+=])[A-Za-z0-9/+]{40}(?![A-Za-z0-9/+=]))");
    return pattern;
}
const Pattern& awsContext() {
    static const Pattern pattern(R"((?i)(aws|secret))");
    return pattern;
}
const Pattern& bearerPattern() {
    static const Pattern pattern(R"((?i)\bbearer\s+([A-Za-z0-9._~+/-]{16,}=*))");
    return pattern;
}
const Pattern& cardPattern() {
    static const Pattern pattern(R"((?<![\d.,-])\d(?:[ -]?\d){11,22}(?![\d]))");
    return pattern;
}
const Pattern& ibanStart() {
    static const Pattern pattern(R"((?<![A-Za-z0-9])[A-Z]{2}\d{2})");
    return pattern;
}
const Pattern& ssnPattern() {
    static const Pattern pattern(
        R"((?<![\d-])(?!000|666|9\d\d)\d{3}-(?!00)\d{2}-(?!0000)\d{4}(?![\d-]))");
    return pattern;
}
const Pattern& ssnContext() {
    static const Pattern pattern(R"((?i)(\bssn\b|social\s+security))");
    return pattern;
}
const Pattern& spacedSSNPattern() {
    static const Pattern pattern(
        R"((?<![\d-])(?!000|666|9\d\d)\d{3} (?!00)\d{2} (?!0000)\d{4}(?![\d-]))");
    return pattern;
}
const Pattern& emailPattern() {
    static const Pattern pattern(
        R"((?<![A-Za-z0-9._%+-])[A-Za-z0-9._%+-]+@[A-Za-z0-9-]+(?:\.[A-Za-z0-9-]+)*\.[A-Za-z]{2,24}(?![A-Za-z0-9-]))");
    return pattern;
}
const Pattern& scaleSuffix() {
    static const Pattern pattern(R"(^\d+(\.\d+)?x\.)");
    return pattern;
}
const Pattern& passwordPattern() {
    static const Pattern pattern(
        R"((?i)(?<![A-Za-z0-9])(pass(?:word|wd|code|phrase)?|pwd|secret|client[_ -]?secret|api[_ -]?key|apikey|access[_ -]?token|auth[_ -]?token|private[_ -]?key|token)["']?\s*[:=]\s*(["'`]?)([^\s"'`]+))");
    return pattern;
}
const Pattern& ipv4Pattern() {
    static const Pattern pattern(R"((?<![\w.])(?:\d{1,3}\.){3}\d{1,3}(?:/\d{1,2})?(?![\w]|\.\d))");
    return pattern;
}
const Pattern& versionPrefix() {
    static const Pattern pattern(
        R"((?i)(?:\bv|\bversion|\bver\.?|\bbuild|\brelease|\bbuild\s+no\.?)\s*$)");
    return pattern;
}
const Pattern& ipv6Pattern() {
    static const Pattern pattern(
        R"((?<![\w:.])(?:[0-9A-Fa-f]{0,4}:){2,7}(?:(?:\d{1,3}\.){3}\d{1,3}|[0-9A-Fa-f]{1,4})?(?:%[A-Za-z0-9]+)?(?![\w:]|\.\d))");
    return pattern;
}

struct VendorRule {
    SensitiveKind kind;
    Pattern pattern;
    double confidence;
    bool (*validate)(std::string_view); // null: every match counts
};

bool hasNumberAndEntropy(std::string_view text) {
    const CharacterText characters{std::string(text)};
    bool hasNumber = false;
    for (std::int64_t i = 0; i < characters.size() && !hasNumber; ++i)
        hasNumber = characters.isNumber(i);
    return hasNumber && SensitiveChecks::shannonEntropy(text) >= 3.5;
}

// The vendors' published token forms; their prefixes match RedactionPreview::formatPrefixes().
const std::vector<VendorRule>& vendorRules() {
    using K = SensitiveKind;
    static const std::vector<VendorRule> rules = [] {
        std::vector<VendorRule> out;
        const auto add = [&](K kind, std::string_view pattern, double confidence,
                             bool (*validate)(std::string_view)) {
            out.push_back({kind, Pattern(pattern), confidence, validate});
        };
        add(K::anthropicKey, R"((?<![A-Za-z0-9_-])sk-ant-[A-Za-z0-9_-]{20,})", 0.97, nullptr);
        add(K::openAIKey,
            R"((?<![A-Za-z0-9_-])sk-[A-Za-z0-9]{20}T3BlbkFJ[A-Za-z0-9]{20}(?![A-Za-z0-9]))", 0.97,
            nullptr);
        add(K::openAIKey,
            R"((?<![A-Za-z0-9_-])sk-(?!ant-)(?:proj-|svcacct-|admin-)?[A-Za-z0-9_-]{20,})", 0.9,
            hasNumberAndEntropy);
        add(K::githubToken,
            R"((?<![A-Za-z0-9_])(?:gh[pousr]_[A-Za-z0-9]{36,255}|github_pat_[A-Za-z0-9_]{50,255}))",
            0.97, nullptr);
        add(K::gitlabToken, R"((?<![A-Za-z0-9_-])gl(?:pat|ptt|dt|rt|oas|soat)-[A-Za-z0-9_-]{20,})",
            0.95, nullptr);
        add(K::slackToken,
            R"((?<![A-Za-z0-9-])(?:xox[baprse]-[A-Za-z0-9-]{10,}|xapp-[0-9]-[A-Za-z0-9-]{10,}))",
            0.95, nullptr);
        add(K::slackToken,
            R"(https://hooks\.slack\.com/services/T[A-Za-z0-9_]+/B[A-Za-z0-9_]+/[A-Za-z0-9_]+)",
            0.95, nullptr);
        add(K::stripeKey,
            R"((?<![A-Za-z0-9_])(?:[sr]k_(?:live|test)_[A-Za-z0-9]{16,}|whsec_[A-Za-z0-9]{20,}))",
            0.95, nullptr);
        add(K::googleAPIKey, R"((?<![A-Za-z0-9_-])AIza[A-Za-z0-9_-]{35}(?![A-Za-z0-9_-]))", 0.95,
            nullptr);
        add(K::googleAPIKey, R"((?<![A-Za-z0-9_-])ya29\.[A-Za-z0-9_-]{20,})", 0.9, nullptr);
        add(K::awsAccessKey,
            R"((?<![A-Z0-9])(?:AKIA|ASIA|ABIA|ACCA|A3T[A-Z0-9])[A-Z0-9]{16}(?![A-Z0-9]))", 0.95,
            nullptr);
        return out;
    }();
    return rules;
}

const std::unordered_set<std::string>& fileExtensions() {
    static const std::unordered_set<std::string> extensions{
        "png", "jpg", "jpeg", "gif", "svg", "pdf", "webp", "heic", "tiff", "ico", "bmp"};
    return extensions;
}

bool containsNumber(std::string_view text) {
    const CharacterText characters{std::string(text)};
    for (std::int64_t i = 0; i < characters.size(); ++i)
        if (characters.isNumber(i)) return true;
    return false;
}

std::string urlPreview(std::string_view text) {
    return RedactionPreview::make(SensitiveKind::urlWithCredentials, text);
}

} // namespace

namespace detail {

SensitiveDataDetector::Candidate candidate(SensitiveKind kind, double confidence,
                                           std::int64_t index, const CharacterRange& range,
                                           std::string preview, std::int64_t priority) {
    return {.kind = kind,
            .confidence = confidence,
            .segments = {{index, range}},
            .preview = std::move(preview),
            .priority = priority};
}

Candidates jwts(const RuleLine& line, std::int64_t index) {
    Candidates out;
    for (const auto& [range, match] : matches(jwtPattern(), line)) {
        const auto text = line.slice(range);
        const auto firstDot = text.find('.');
        const auto header = std::string_view(text).substr(0, firstDot);
        double confidence = 0;
        if (SensitiveChecks::isJWTHeader(header)) {
            confidence = 0.95;
        } else {
            const auto payload = std::string_view(text).substr(firstDot + 1);
            if (payload.starts_with("eyJ")) confidence = 0.75;
        }
        if (confidence == 0) continue;
        out.push_back(candidate(SensitiveKind::jwt, confidence, index, range,
                                RedactionPreview::make(SensitiveKind::jwt, text), 1));
    }
    return out;
}

Candidates vendorKeys(const RuleLine& line, std::int64_t index) {
    Candidates out;
    for (const auto& rule : vendorRules()) {
        for (const auto& [range, match] : matches(rule.pattern, line)) {
            const auto text = line.slice(range);
            if (rule.validate && !rule.validate(text)) continue;
            out.push_back(candidate(rule.kind, rule.confidence, index, range,
                                    RedactionPreview::make(rule.kind, text), 2));
        }
    }
    return out;
}

Candidates urlCredentials(const RuleLine& line, std::int64_t index) {
    Candidates out;
    for (const auto& [range, match] : matches(credentialURL(), line)) {
        const auto text = line.slice(range);
        std::optional<std::string> password;
        if (const auto parts = LinkDetector::parse(text); parts && parts->password) {
            password = parts->password;
        } else {
            const auto scheme = text.find("://");
            if (scheme == std::string::npos) continue;
            const auto at = text.find('@', scheme + 3);
            if (at == std::string::npos) continue;
            const auto colon = text.find(':', scheme + 3);
            if (colon == std::string::npos || colon > at) continue;
            password = text.substr(colon + 1, at - colon - 1);
        }
        if (password->empty() || SensitiveChecks::isPlaceholderValue(*password)) continue;
        out.push_back(
            candidate(SensitiveKind::urlWithCredentials, 0.9, index, range, urlPreview(text), 3));
    }
    for (const auto& [found, match] : matches(linkPattern(), line)) {
        // A link ends before the punctuation that closes the sentence around it.
        auto range = found;
        static constexpr std::string_view closing = ".,;:!?)]}'";
        while (range.upperBound > range.lowerBound) {
            const auto last = line.characters().at(range.upperBound - 1);
            if (last.size() != 1 || closing.find(last[0]) == std::string_view::npos) break;
            --range.upperBound;
        }
        const auto text = line.slice(range);
        const auto parts = LinkDetector::parse(text);
        if (!parts || !parts->password || parts->password->empty() ||
            SensitiveChecks::isPlaceholderValue(*parts->password))
            continue;
        out.push_back(
            candidate(SensitiveKind::urlWithCredentials, 0.85, index, range, urlPreview(text), 3));
    }
    return out;
}

Candidates awsSecretKeys(const RuleLine& line, std::int64_t index) {
    Candidates out;
    if (!findsIn(awsContext(), line.characters().string())) return out;
    for (const auto& [range, match] : matches(awsSecretPattern(), line)) {
        const auto text = line.slice(range);
        if (characterClasses(text) < 2 || SensitiveChecks::shannonEntropy(text) < 4.0) continue;
        out.push_back(candidate(SensitiveKind::awsSecretKey, 0.85, index, range,
                                RedactionPreview::make(SensitiveKind::awsSecretKey, text), 4));
    }
    return out;
}

Candidates bearerTokens(const RuleLine& line, std::int64_t index) {
    Candidates out;
    for (const auto& [range, match] : matches(bearerPattern(), line, 1)) {
        const auto token = line.slice(range);
        if (SensitiveChecks::isPlaceholderValue(token) || !containsNumber(token)) continue;
        out.push_back(candidate(SensitiveKind::bearerToken, 0.85, index, range,
                                RedactionPreview::make(SensitiveKind::bearerToken, token), 4));
    }
    return out;
}

Candidates creditCards(const RuleLine& line, std::int64_t index) {
    Candidates out;
    const auto& characters = line.characters();
    for (const auto& [range, match] : matches(cardPattern(), line)) {
        struct Group {
            std::int64_t start;
            std::int64_t end;
            std::string digits;
        };
        std::vector<Group> groups;
        for (std::int64_t i = range.lowerBound; i < range.upperBound; ++i) {
            if (!characters.isNumber(i)) continue;
            if (groups.empty() || groups.back().end != i) groups.push_back({i, i, {}});
            groups.back().end = i + 1;
            groups.back().digits += characters.at(i);
        }
        std::size_t j = 0;
        while (j < groups.size()) {
            std::string digits;
            std::int64_t digitCount = 0;
            std::optional<std::size_t> hit;
            std::size_t k = j;
            for (; k < groups.size(); ++k) {
                digits += groups[k].digits;
                digitCount += groups[k].end - groups[k].start;
                if (digitCount > 19) break;
                if (digitCount >= 13 && SensitiveChecks::hasKnownCardPrefix(digits) &&
                    SensitiveChecks::luhnIsValid(digits)) {
                    hit = k;
                    break;
                }
            }
            if (!hit) {
                ++j;
                continue;
            }
            std::size_t last = *hit;
            std::string hitDigits = digits;
            for (std::size_t next = *hit + 1; next < groups.size(); ++next) {
                digits += groups[next].digits;
                digitCount += groups[next].end - groups[next].start;
                if (digitCount > 19) break;
                if (SensitiveChecks::hasKnownCardPrefix(digits) &&
                    SensitiveChecks::luhnIsValid(digits)) {
                    last = next;
                    hitDigits = digits;
                }
            }
            out.push_back(candidate(
                SensitiveKind::creditCard, 0.95, index, {groups[j].start, groups[last].end},
                RedactionPreview::make(SensitiveKind::creditCard, hitDigits), 5));
            j = last + 1;
        }
    }
    return out;
}

Candidates ibans(const RuleLine& line, std::int64_t index) {
    Candidates out;
    const auto& c = line.characters();
    for (const auto& [range, match] : matches(ibanStart(), line)) {
        const auto s = range.lowerBound;
        const auto length = SensitiveChecks::ibanLengths().find(c.slice(s, s + 2));
        if (length == SensitiveChecks::ibanLengths().end()) continue;
        const auto wanted = static_cast<std::size_t>(length->second);
        std::string compact;
        std::int64_t end = s;
        for (std::int64_t i = s; compact.size() < wanted && i < c.size(); ++i) {
            const auto character = c.at(i);
            const char first = character.size() == 1 ? character[0] : '\0';
            if ((first >= '0' && first <= '9') || (first >= 'A' && first <= 'Z')) {
                compact += first;
                end = i + 1;
            } else if (first != ' ' && first != '\t') {
                break;
            }
        }
        if (compact.size() != wanted) continue;
        if (end < c.size() && (c.isLetter(end) || c.isNumber(end))) continue;
        if (!SensitiveChecks::ibanIsValid(compact)) continue;
        out.push_back(candidate(SensitiveKind::iban, 0.95, index, {s, end},
                                RedactionPreview::make(SensitiveKind::iban, compact), 5));
    }
    return out;
}

Candidates ssns(const RuleLine& line, std::int64_t index) {
    Candidates out;
    const bool context = findsIn(ssnContext(), line.characters().string());
    const auto preview = RedactionPreview::make(SensitiveKind::usSSN, {});
    for (const auto& [range, match] : matches(ssnPattern(), line))
        out.push_back(
            candidate(SensitiveKind::usSSN, context ? 0.92 : 0.75, index, range, preview, 5));
    if (context)
        for (const auto& [range, match] : matches(spacedSSNPattern(), line))
            out.push_back(candidate(SensitiveKind::usSSN, 0.85, index, range, preview, 5));
    return out;
}

Candidates emails(const RuleLine& line, std::int64_t index) {
    Candidates out;
    for (const auto& [range, match] : matches(emailPattern(), line)) {
        const auto text = line.slice(range);
        const auto domain = text.substr(text.find('@') + 1);
        std::string last;
        for (std::size_t start = 0; start <= domain.size();) {
            const auto end = std::min(domain.find('.', start), domain.size());
            if (end > start) last = domain.substr(start, end - start);
            start = end + 1;
        }
        if (fileExtensions().contains(rootLowerCased(last))) continue;
        if (range.lowerBound >= 3 &&
            line.characters().slice(range.lowerBound - 3, range.lowerBound) == "://")
            continue;
        if (findsIn(scaleSuffix(), domain)) continue;
        out.push_back(candidate(SensitiveKind::email, 0.9, index, range,
                                RedactionPreview::make(SensitiveKind::email, text), 6));
    }
    return out;
}

Candidates passwords(const RuleLine& line, std::int64_t index) {
    Candidates out;
    for (const auto& [range, match] : matches(passwordPattern(), line, 3)) {
        const auto value = line.slice(range);
        const CharacterText characters{value};
        if (characters.size() < 4 || SensitiveChecks::isPlaceholderValue(value)) continue;
        const bool quoted = match.group(2).has_value();
        if (!quoted && characters.size() <= 11) {
            bool strongEnough = false;
            for (std::int64_t i = 0; i < characters.size() && !strongEnough; ++i)
                strongEnough = characters.isNumber(i) ||
                               CharacterProperties::isPunctuationOrSymbol(characters.at(i));
            if (!strongEnough) continue;
        }
        const auto label =
            match.group(1) ? rootLowerCased(line.slice(*match.group(1))) : std::string();
        const auto kind = label.starts_with("api") || label.ends_with("token")
                              ? SensitiveKind::apiKey
                              : SensitiveKind::password;
        out.push_back(candidate(kind, 0.75, index, range, RedactionPreview::make(kind, value), 7));
    }
    return out;
}

Candidates ipv6s(const RuleLine& line, std::int64_t index) {
    Candidates out;
    for (const auto& [range, match] : matches(ipv6Pattern(), line)) {
        const auto text = line.slice(range);
        if (!containsNumber(text)) continue;
        const CharacterText characters{text};
        std::int64_t hexDigits = 0;
        for (std::int64_t i = 0; i < characters.size(); ++i)
            hexDigits += CharacterProperties::isHexDigit(characters.at(i)) ? 1 : 0;
        if (hexDigits < 5 || !SensitiveChecks::isValidIPv6(text)) continue;
        out.push_back(candidate(SensitiveKind::ipv6, 0.7, index, range,
                                RedactionPreview::make(SensitiveKind::ipv6, text), 8));
    }
    return out;
}

Candidates ipv4s(const RuleLine& line, std::int64_t index) {
    Candidates out;
    for (const auto& [range, match] : matches(ipv4Pattern(), line)) {
        const auto text = line.slice(range);
        const auto address = text.substr(0, std::min(text.find('/'), text.size()));
        std::vector<std::string> pieces;
        for (std::size_t start = 0; start <= address.size();) {
            const auto end = std::min(address.find('.', start), address.size());
            if (end > start) pieces.push_back(address.substr(start, end - start));
            start = end + 1;
        }
        if (pieces.size() != 4) continue;
        const bool valid = std::all_of(pieces.begin(), pieces.end(), [](const std::string& piece) {
            if (piece.size() > 3 || (piece.size() > 1 && piece[0] == '0')) return false;
            if (!std::all_of(piece.begin(), piece.end(),
                             [](char c) { return c >= '0' && c <= '9'; }))
                return false;
            return std::stoi(piece) <= 255;
        });
        if (!valid || pieces[0] == "127" || pieces[0] == "255" || address == "0.0.0.0") continue;
        const auto before = line.characters().slice(
            std::max<std::int64_t>(0, range.lowerBound - 12), range.lowerBound);
        if (findsIn(versionPrefix(), before)) continue;
        out.push_back(candidate(SensitiveKind::ipv4, 0.75, index, range,
                                RedactionPreview::make(SensitiveKind::ipv4, text), 8));
    }
    return out;
}

} // namespace detail

Candidates lineRules(std::string_view text, std::int64_t index) {
    const RuleLine line{std::string(text)};
    Candidates out;
    for (auto* family :
         {detail::jwts, detail::vendorKeys, detail::urlCredentials, detail::awsSecretKeys,
          detail::bearerTokens, detail::creditCards, detail::ibans, detail::ssns, detail::emails,
          detail::passwords, detail::ipv6s, detail::ipv4s, detail::phones, detail::entropyTokens,
          detail::keyFragments}) {
        auto found = family(line, index);
        std::move(found.begin(), found.end(), std::back_inserter(out));
    }
    return out;
}

Candidates privateKeys(const std::vector<std::string>& lines) {
    Candidates out;
    const auto n = static_cast<std::int64_t>(lines.size());
    const auto firstEndAfter = [](const RuleLine& line,
                                  std::int64_t from) -> std::optional<std::int64_t> {
        for (const auto& [range, match] : matches(pemEnd(), line))
            if (range.lowerBound >= from) return range.upperBound;
        return std::nullopt;
    };
    std::int64_t i = 0;
    while (i < n) {
        const RuleLine begin{lines[static_cast<std::size_t>(i)]};
        const auto begins = matches(pemBegin(), begin);
        if (begins.empty()) {
            ++i;
            continue;
        }
        const auto [a, b] =
            std::pair(begins.front().first.lowerBound, begins.front().first.upperBound);
        const auto marker = begin.slice(begins.front().first);
        SensitiveDataDetector::Candidate found{.kind = SensitiveKind::privateKey,
                                               .confidence = 0.9,
                                               .segments = {},
                                               .preview = {},
                                               .priority = 0};
        std::int64_t covered = 0;
        if (const auto end = firstEndAfter(begin, b)) {
            found.segments.push_back({i, {a, *end}});
            covered = *end - a;
            found.confidence = 0.98;
        } else {
            found.segments.push_back({i, {a, begin.size()}});
            covered = begin.size() - a;
            for (std::int64_t j = i + 1; j < n && j - i <= 200; ++j) {
                const RuleLine body{lines[static_cast<std::size_t>(j)]};
                if (const auto bodyEnd = firstEndAfter(body, 0)) {
                    found.segments.push_back({j, {0, *bodyEnd}});
                    covered += *bodyEnd;
                    found.confidence = 0.98;
                    break;
                }
                if (!findsIn(pemBody(), body.characters().string())) break;
                if (body.size() > 0) found.segments.push_back({j, {0, body.size()}});
                covered += body.size();
            }
        }
        found.preview = RedactionPreview::make(SensitiveKind::privateKey, marker) +
                        fmt::format(" ({} chars)", covered);
        i = found.segments.back().first + 1;
        out.push_back(std::move(found));
    }
    return out;
}

int characterClasses(std::string_view text) {
    const CharacterText characters{std::string(text)};
    bool lower = false, upper = false, number = false;
    for (std::int64_t i = 0; i < characters.size(); ++i) {
        const auto character = characters.at(i);
        if (CharacterProperties::isLowercase(character))
            lower = true;
        else if (CharacterProperties::isUppercase(character))
            upper = true;
        else if (CharacterProperties::isNumber(character))
            number = true;
    }
    return int(lower) + int(upper) + int(number);
}

Candidates jwts(std::string_view line, std::int64_t index) {
    return detail::jwts(RuleLine{std::string(line)}, index);
}
Candidates vendorKeys(std::string_view line, std::int64_t index) {
    return detail::vendorKeys(RuleLine{std::string(line)}, index);
}
Candidates urlCredentials(std::string_view line, std::int64_t index) {
    return detail::urlCredentials(RuleLine{std::string(line)}, index);
}
Candidates awsSecretKeys(std::string_view line, std::int64_t index) {
    return detail::awsSecretKeys(RuleLine{std::string(line)}, index);
}
Candidates bearerTokens(std::string_view line, std::int64_t index) {
    return detail::bearerTokens(RuleLine{std::string(line)}, index);
}
Candidates creditCards(std::string_view line, std::int64_t index) {
    return detail::creditCards(RuleLine{std::string(line)}, index);
}
Candidates ibans(std::string_view line, std::int64_t index) {
    return detail::ibans(RuleLine{std::string(line)}, index);
}
Candidates ssns(std::string_view line, std::int64_t index) {
    return detail::ssns(RuleLine{std::string(line)}, index);
}
Candidates emails(std::string_view line, std::int64_t index) {
    return detail::emails(RuleLine{std::string(line)}, index);
}
Candidates passwords(std::string_view line, std::int64_t index) {
    return detail::passwords(RuleLine{std::string(line)}, index);
}
Candidates ipv6s(std::string_view line, std::int64_t index) {
    return detail::ipv6s(RuleLine{std::string(line)}, index);
}
Candidates ipv4s(std::string_view line, std::int64_t index) {
    return detail::ipv4s(RuleLine{std::string(line)}, index);
}
Candidates phones(std::string_view line, std::int64_t index) {
    return detail::phones(RuleLine{std::string(line)}, index);
}
Candidates entropyTokens(std::string_view line, std::int64_t index) {
    return detail::entropyTokens(RuleLine{std::string(line)}, index);
}
Candidates keyFragments(std::string_view line, std::int64_t index) {
    return detail::keyFragments(RuleLine{std::string(line)}, index);
}

} // namespace vorn::Rules
