// The heuristic rules of the rule table: phone numbers, high-entropy tokens and key fragments.

#include "Platform/PhoneNumbers/PhoneNumberFinder.hpp"
#include "VornVision/Sensitive/RedactionPreview.hpp"
#include "VornVision/Sensitive/RulePatterns.hpp"
#include "VornVision/Sensitive/Rules.hpp"
#include "VornVision/Sensitive/SensitiveChecks.hpp"

#include <algorithm>
#include <cmath>

namespace vorn::Rules {

namespace {

const Pattern& credentialContext() {
    static const Pattern pattern(R"((?i)(key|secret|token|passw|pwd|auth|bearer|credential|api))");
    return pattern;
}
const Pattern& keyFragmentPattern() {
    static const Pattern pattern(R"((?<![A-Za-z0-9_-])[A-Za-z0-9_-]{12,}(?![A-Za-z0-9_-]))");
    return pattern;
}
const Pattern& dottedPhone() {
    static const Pattern pattern(R"(^\(?\d{3}\)?\.\d{3}\.\d{4}$)");
    return pattern;
}
const Pattern& isoDate() {
    static const Pattern pattern(R"(^\d{4}-\d{2}-\d{2}$)");
    return pattern;
}
const Pattern& ssnShape() {
    static const Pattern pattern(R"(^\d{3}-\d{2}-\d{4}$)");
    return pattern;
}
const Pattern& tokenPattern() {
    static const Pattern pattern(
        R"((?<![A-Za-z0-9+/_=-])[A-Za-z0-9+/_=-]{20,}(?![A-Za-z0-9+/_=-]))");
    return pattern;
}
const Pattern& uuidPattern() {
    static const Pattern pattern(
        R"(^[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}$)");
    return pattern;
}

bool isPhoneCharacter(std::string_view character) {
    static constexpr std::string_view characters = "0123456789+()-.";
    return character.size() == 1 && characters.find(character[0]) != std::string_view::npos;
}

// The payment vendor's publishable keys are meant to be public.
bool isPublishableKey(std::string_view text) {
    return text.starts_with("pk_live_") || text.starts_with("pk_test_");
}

std::string withoutJoiners(std::string_view text) {
    std::string out;
    for (const char c : text)
        if (c != '_' && c != '-') out += c;
    return out;
}

} // namespace

namespace detail {

Candidates phones(const RuleLine& line, std::int64_t index) {
    Candidates out;
    const CharacterText search{phoneSearchText(line.characters().string())};
    for (const auto& span : platform::findPhoneNumbers(search.string())) {
        const auto lower = search.characterAtByte(span.begin);
        const auto upper = search.characterAtByte(span.end);
        if (!lower || !upper || *lower >= *upper) continue;
        const auto trimmed = trimmedToNonSpace(search.string(), {*lower, *upper});
        if (!trimmed) continue;
        const auto text = search.slice(*trimmed);
        const CharacterText characters{text};
        std::int64_t numbers = 0;
        bool hasOthers = false, othersAllStops = true;
        for (std::int64_t i = 0; i < characters.size(); ++i) {
            if (characters.isNumber(i)) {
                ++numbers;
            } else {
                hasOthers = true;
                othersAllStops = othersAllStops && characters.at(i) == ".";
            }
        }
        if (numbers < 7 || numbers > 15) continue;
        if (findsIn(isoDate(), text) || findsIn(ssnShape(), text)) continue;
        if (!hasOthers) continue;
        if (othersAllStops && !findsIn(dottedPhone(), text)) continue;
        double confidence = 0.85;
        if (!text.starts_with("+") && text.find('(') == std::string::npos) {
            if (isYearRunOrDate(text)) continue;
            confidence = 0.7;
        }
        out.push_back(candidate(SensitiveKind::phone, confidence, index, *trimmed,
                                RedactionPreview::make(SensitiveKind::phone, text), 9));
    }
    return out;
}

Candidates entropyTokens(const RuleLine& line, std::int64_t index) {
    Candidates out;
    const bool context = findsIn(credentialContext(), line.characters().string());
    for (const auto& [range, match] : matches(tokenPattern(), line)) {
        const auto matched = line.slice(range);
        const auto first = matched.find_first_not_of('=');
        const std::string t =
            first == std::string::npos
                ? std::string()
                : matched.substr(first, matched.find_last_not_of('=') - first + 1);
        if (findsIn(uuidPattern(), t) || isPublishableKey(t)) continue;
        const auto s = withoutJoiners(t);
        double confidence = 0;
        if (std::all_of(s.begin(), s.end(),
                        [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; })) {
            if (!context || s.size() < 32) continue;
            confidence = 0.65;
        } else {
            const CharacterText characters{t};
            bool letter = false, number = false;
            for (std::int64_t i = 0; i < characters.size(); ++i) {
                letter = letter || characters.isLetter(i);
                number = number || characters.isNumber(i);
            }
            if (!letter || !number || characterClasses(t) < 2 || looksLikePathOrIdentifier(t))
                continue;
            const double h = SensitiveChecks::shannonEntropy(t);
            const auto n = static_cast<double>(characters.size());
            const double threshold = std::clamp((n < 2 ? 0.0 : std::log2(n)) - 0.7, 3.5, 4.5);
            if (h < threshold) continue;
            const double excess = h - threshold;
            confidence = excess < 0.25 ? std::min(0.55 + excess + (context ? 0.1 : 0.0), 0.9)
                                       : (context ? 0.9 : 0.8);
        }
        out.push_back(candidate(SensitiveKind::highEntropyToken, confidence, index, range,
                                RedactionPreview::make(SensitiveKind::highEntropyToken, matched),
                                10));
    }
    return out;
}

Candidates keyFragments(const RuleLine& line, std::int64_t index) {
    Candidates out;
    for (const auto& [range, match] : matches(keyFragmentPattern(), line)) {
        const auto text = line.slice(range);
        if (characterClasses(text) != 3 || looksLikePathOrIdentifier(text) ||
            isPublishableKey(text))
            continue;
        const CharacterText s{withoutJoiners(text)};
        int digitChanges = 0, caseChanges = 0;
        std::optional<bool> previousUpper;
        for (std::int64_t i = 0; i < s.size(); ++i) {
            if (i > 0 && s.isNumber(i) != s.isNumber(i - 1)) ++digitChanges;
            if (s.isLetter(i)) {
                const bool upper = CharacterProperties::isUppercase(s.at(i));
                if (previousUpper && *previousUpper != upper) ++caseChanges;
                previousUpper = upper;
            }
        }
        if (digitChanges < 4 || caseChanges < 3 || SensitiveChecks::shannonEntropy(text) < 3.0)
            continue;
        out.push_back(candidate(SensitiveKind::highEntropyToken, 0.6, index, range,
                                RedactionPreview::make(SensitiveKind::highEntropyToken, text), 11));
    }
    return out;
}

} // namespace detail

std::string phoneSearchText(std::string_view line) {
    const CharacterText c{std::string(line)};
    bool anyNumber = false;
    for (std::int64_t i = 0; i < c.size() && !anyNumber; ++i) anyNumber = c.isNumber(i);
    if (!anyNumber) return std::string(line);
    std::vector<std::string> characters;
    characters.reserve(static_cast<std::size_t>(c.size()));
    for (std::int64_t i = 0; i < c.size(); ++i) characters.emplace_back(c.at(i));
    bool changed = false;
    std::int64_t k = 0;
    while (k < c.size()) {
        if (c.isWhitespace(k)) {
            ++k;
            continue;
        }
        std::int64_t j = k;
        while (j < c.size() && !c.isWhitespace(j)) ++j;
        const std::int64_t o = (j - k >= 2 && c.isLetter(k)) ? k + 1 : k;
        const std::int64_t t = (j - o >= 2 && c.isLetter(j - 1)) ? j - 1 : j;
        if (o != k || t != j) {
            bool allPhone = true;
            std::int64_t numbers = 0;
            for (std::int64_t i = o; i < t; ++i) {
                allPhone = allPhone && isPhoneCharacter(c.at(i));
                numbers += c.isNumber(i) ? 1 : 0;
            }
            const bool startsRight = o == k || (o < t && c.isNumber(o));
            const bool endsRight = t == j || (o < t && c.isNumber(t - 1));
            if (allPhone && numbers >= 3 && startsRight && endsRight) {
                if (o != k) characters[static_cast<std::size_t>(k)] = " ";
                if (t != j) characters[static_cast<std::size_t>(j - 1)] = " ";
                changed = true;
            }
        }
        k = j;
    }
    if (!changed) return std::string(line);
    std::string out;
    for (const auto& character : characters) out += character;
    return out;
}

std::optional<CharacterRange> trimmedToNonSpace(std::string_view text,
                                                const CharacterRange& range) {
    const CharacterText c{std::string(text)};
    auto lower = std::clamp<std::int64_t>(range.lowerBound, 0, c.size());
    auto upper = std::clamp<std::int64_t>(range.upperBound, lower, c.size());
    while (lower < upper && c.isWhitespace(lower)) ++lower;
    while (upper > lower && c.isWhitespace(upper - 1)) --upper;
    if (lower >= upper) return std::nullopt;
    return CharacterRange{lower, upper};
}

bool isYearRunOrDate(std::string_view text) {
    const CharacterText c{std::string(text)};
    bool anyYear = false;
    std::int64_t i = 0;
    while (i < c.size()) {
        if (!c.isNumber(i)) {
            ++i;
            continue;
        }
        std::int64_t j = i;
        while (j < c.size() && c.isNumber(j)) ++j;
        const auto run = c.slice(i, j);
        bool isYear = false;
        if (j - i == 4 &&
            std::all_of(run.begin(), run.end(), [](char ch) { return ch >= '0' && ch <= '9'; })) {
            const int value = std::stoi(run);
            isYear = value >= 1900 && value <= 2099;
        }
        if (!isYear && j - i > 2) return false;
        anyYear = anyYear || isYear;
        i = j;
    }
    return anyYear;
}

bool isWordWithVersion(std::string_view text) {
    const CharacterText c{std::string(text)};
    std::int64_t letters = 0;
    while (letters < c.size() && c.isLetter(letters)) ++letters;
    if (letters == 0) return false;
    const auto rest = c.size() - letters;
    if (rest > 2) return false;
    for (std::int64_t i = letters; i < c.size(); ++i)
        if (!c.isNumber(i)) return false;
    return true;
}

bool looksLikePathOrIdentifier(std::string_view text) {
    std::vector<std::string> pieces;
    std::string current;
    for (const char ch : text) {
        if (ch == '/' || ch == '-' || ch == '_') {
            if (!current.empty()) pieces.push_back(std::move(current));
            current.clear();
        } else {
            current += ch;
        }
    }
    if (!current.empty()) pieces.push_back(std::move(current));
    if (pieces.size() < 2) return false;
    return std::all_of(pieces.begin(), pieces.end(), [](const std::string& piece) {
        const CharacterText c{piece};
        bool allLetters = true, allNumbers = true;
        for (std::int64_t i = 0; i < c.size(); ++i) {
            allLetters = allLetters && c.isLetter(i);
            allNumbers = allNumbers && c.isNumber(i);
        }
        return allLetters || allNumbers || isWordWithVersion(piece);
    });
}

} // namespace vorn::Rules
