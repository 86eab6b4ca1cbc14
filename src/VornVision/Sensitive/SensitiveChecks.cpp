#include "VornVision/Sensitive/SensitiveChecks.hpp"

#include "VornCore/Base64.hpp"
#include "VornCore/JSON/JSONReader.hpp"
#include "VornCore/Text/GraphemeClusters.hpp"
#include "VornVision/Sensitive/CharacterText.hpp"

#include <nlohmann/json.hpp>

#include <arpa/inet.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <unordered_set>

namespace vorn::SensitiveChecks {

namespace {

bool isAsciiDigit(char c) { return c >= '0' && c <= '9'; }

// The number formed by the first k characters, or -1 when they are not all ASCII digits.
int leadingNumber(std::string_view digits, std::size_t k) {
    const auto head = digits.substr(0, std::min(k, digits.size()));
    if (head.empty()) return -1;
    int value = 0;
    for (const char c : head) {
        if (!isAsciiDigit(c)) return -1;
        value = value * 10 + (c - '0');
    }
    return value;
}

bool isMaskCharacter(std::string_view character) {
    static const std::unordered_set<std::string_view> masks{"*", "\u2022", "\u25CF", "\u00B7",
                                                            ".", "x",      "X"};
    return masks.contains(character);
}

std::string_view trimmedOf(std::string_view text, std::string_view characters) {
    const auto first = text.find_first_not_of(characters);
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(characters) - first + 1);
}

} // namespace

double shannonEntropy(std::string_view text) {
    const auto characters = graphemeClusters(text);
    if (characters.empty()) return 0;
    std::map<std::string_view, std::size_t> counts;
    for (const auto character : characters) ++counts[character];
    const double n = static_cast<double>(characters.size());
    double entropy = 0;
    for (const auto& [character, count] : counts) {
        const double p = static_cast<double>(count) / n;
        entropy -= p * std::log2(p);
    }
    return entropy;
}

bool isJWTHeader(std::string_view part) {
    std::string base64(part);
    std::replace(base64.begin(), base64.end(), '-', '+');
    std::replace(base64.begin(), base64.end(), '_', '/');
    while (base64.size() % 4 != 0) base64 += '=';
    const auto bytes = Base64::decode(base64);
    if (!bytes) return false;
    const auto json = parseJSONTextIfValid(
        std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
    if (!json || !json->is_object()) return false;
    return json->contains("alg") || json->contains("typ");
}

bool isPlaceholderValue(std::string_view text) {
    const auto characters = graphemeClusters(text);
    if (!characters.empty() &&
        std::all_of(characters.begin(), characters.end(),
                    [&](std::string_view c) { return c == characters.front(); }))
        return true;
    if (std::all_of(characters.begin(), characters.end(), isMaskCharacter)) return true;
    if (text.starts_with("<") && text.ends_with(">")) return true;
    if (text.starts_with("${") || text.starts_with("{{") || text.starts_with("$(")) return true;
    if (text.size() >= 2 && text.starts_with("%") && text.ends_with("%")) return true;
    static const std::unordered_set<std::string_view> words{
        "null",   "nil",     "none",        "undefined",     "required",     "optional",
        "true",   "false",   "hidden",      "redacted",      "empty",        "n/a",
        "na",     "example", "placeholder", "your_password", "yourpassword", "password",
        "secret", "string",  "env"};
    std::string lower(text);
    // The words are ASCII, so only ASCII letters need lowering for the look-up to succeed.
    std::transform(lower.begin(), lower.end(), lower.begin(), [](char c) {
        return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    });
    return words.contains(trimmedOf(lower, "\"'`,;"));
}

bool hasKnownCardPrefix(std::string_view digits) {
    const auto length = static_cast<int>(graphemeCount(digits));
    const auto between = [&](int low, int high) { return length >= low && length <= high; };
    if (digits.starts_with("4")) return length == 13 || length == 16 || length == 19;
    const int two = leadingNumber(digits, 2);
    const int three = leadingNumber(digits, 3);
    const int four = leadingNumber(digits, 4);
    if (two >= 51 && two <= 55) return length == 16;
    if (four >= 2221 && four <= 2720) return length == 16;
    if (two == 34 || two == 37) return length == 15;
    if (four == 6011) return between(16, 19);
    if (two == 65) return between(16, 19);
    if (three >= 644 && three <= 649) return between(16, 19);
    if (four >= 3528 && four <= 3589) return between(16, 19);
    if (three >= 300 && three <= 305) return between(14, 19);
    if (two == 36 || two == 38 || two == 39) return between(14, 19);
    if (two == 62) return between(16, 19);
    if (two == 50 || two == 56 || two == 57 || two == 58 || two == 67) return between(12, 19);
    if (two == 63) return between(12, 19);
    return false;
}

bool luhnIsValid(std::string_view digits) {
    std::vector<int> values;
    for (const auto character : graphemeClusters(digits)) {
        const int value = CharacterProperties::wholeNumberValue(character);
        if (value < 0) return false;
        values.push_back(value);
    }
    if (values.size() < 2) return false;
    long long sum = 0;
    std::size_t position = 0;
    for (auto it = values.rbegin(); it != values.rend(); ++it, ++position) {
        int value = *it;
        if (position % 2 == 1) {
            value *= 2;
            if (value > 9) value -= 9;
        }
        sum += value;
    }
    return sum % 10 == 0;
}

bool ibanIsValid(std::string_view compact) {
    if (compact.size() < 15 || compact.size() > 34) return false;
    const auto length = ibanLengths().find(std::string(compact.substr(0, 2)));
    if (length == ibanLengths().end() || static_cast<std::size_t>(length->second) != compact.size())
        return false;
    if (!isAsciiDigit(compact[2]) || !isAsciiDigit(compact[3])) return false;
    const std::string rearranged =
        std::string(compact.substr(4)) + std::string(compact.substr(0, 4));
    int remainder = 0;
    for (const char c : rearranged) {
        if (isAsciiDigit(c))
            remainder = (remainder * 10 + (c - '0')) % 97;
        else if (c >= 'A' && c <= 'Z')
            remainder = (remainder * 100 + (c - 'A' + 10)) % 97;
        else
            return false;
    }
    return remainder == 1;
}

bool isValidIPv6(std::string_view text) {
    const std::string address(text.substr(0, std::min(text.find('%'), text.size())));
    if (address.find('\0') != std::string::npos) return false;
    in6_addr parsed{};
    return inet_pton(AF_INET6, address.c_str(), &parsed) == 1;
}

const std::unordered_map<std::string, int>& ibanLengths() {
    static const std::unordered_map<std::string, int> table = [] {
        const std::map<int, std::vector<std::string>> byLength{
            {15, {"NO"}},
            {16, {"BE"}},
            {18, {"DK", "FI", "FO", "GL", "NL"}},
            {19, {"MK", "SI"}},
            {20, {"AT", "BA", "EE", "KZ", "LT", "LU", "XK"}},
            {21, {"CH", "HR", "LI", "LV"}},
            {22, {"BG", "BH", "CR", "DE", "GB", "GE", "IE", "ME", "RS", "VA"}},
            {23, {"AE", "GI", "IL", "IQ", "TL"}},
            {24, {"AD", "CZ", "ES", "MD", "PK", "RO", "SA", "SE", "SK", "TN", "VG"}},
            {25, {"PT", "ST"}},
            {26, {"IS", "TR"}},
            {27, {"FR", "GR", "IT", "MC", "MR", "SM"}},
            {28, {"AL", "AZ", "BY", "CY", "DO", "GT", "HU", "LB", "PL", "SV"}},
            {29, {"BR", "EG", "PS", "QA", "UA"}},
            {30, {"JO", "KW", "MU"}},
            {31, {"MT", "SC"}},
            {32, {"LC"}},
        };
        std::unordered_map<std::string, int> out;
        for (const auto& [length, codes] : byLength)
            for (const auto& code : codes) out.emplace(code, length);
        return out;
    }();
    return table;
}

} // namespace vorn::SensitiveChecks
