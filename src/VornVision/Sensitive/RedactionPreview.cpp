#include "VornVision/Sensitive/RedactionPreview.hpp"

#include "VornCore/Text/GraphemeClusters.hpp"
#include "VornVision/Sensitive/CharacterText.hpp"

#include <fmt/format.h>

#include <algorithm>

namespace vorn::RedactionPreview {

namespace {

constexpr std::string_view bullet = "\u2022";
constexpr std::string_view fourBullets = "\u2022\u2022\u2022\u2022";

std::string lengthNote(std::size_t count) { return fmt::format(" ({} chars)", count); }

std::string masked(std::string_view text) {
    return std::string(fourBullets) + lengthNote(graphemeCount(text));
}

std::string generic(std::string_view text) {
    const auto characters = graphemeClusters(text);
    const std::size_t n = characters.size();
    const std::size_t shown = n < 8 ? 0 : std::min<std::size_t>(n / 4, 4);
    std::string out;
    for (std::size_t i = 0; i < shown; ++i) out += characters[i];
    return out + std::string(fourBullets) + lengthNote(n);
}

std::vector<std::string_view> nonEmptyPieces(std::string_view text, char separator) {
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    while (start <= text.size()) {
        const auto end = std::min(text.find(separator, start), text.size());
        if (end > start) pieces.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return pieces;
}

// The last `count` digits of the text, in order.
std::string lastDigits(std::string_view text, std::size_t count) {
    std::vector<std::string_view> digits;
    for (const auto character : graphemeClusters(text))
        if (CharacterProperties::isNumber(character)) digits.push_back(character);
    std::string out;
    for (std::size_t i = digits.size() - std::min(count, digits.size()); i < digits.size(); ++i)
        out += digits[i];
    return out;
}

std::string email(std::string_view text) {
    const auto at = text.find('@');
    std::vector<std::string_view> pieces;
    if (at == std::string_view::npos) {
        if (!text.empty()) pieces.push_back(text);
    } else {
        if (at > 0) pieces.push_back(text.substr(0, at));
        if (at + 1 < text.size()) pieces.push_back(text.substr(at + 1));
    }
    if (pieces.size() != 2) return masked(text);
    const auto local = graphemeClusters(pieces[0]);
    std::string out = local.size() >= 4 ? std::string(local.front()) : std::string();
    out += "\u2022\u2022\u2022@\u2022\u2022\u2022.";
    const auto labels = nonEmptyPieces(pieces[1], '.');
    if (!labels.empty()) out += labels.back();
    return out;
}

std::string iban(std::string_view text) {
    std::string compact;
    for (const auto character : graphemeClusters(text))
        if (!CharacterProperties::isWhitespace(character)) compact += character;
    const auto characters = graphemeClusters(compact);
    std::string out;
    for (std::size_t i = 0; i < std::min<std::size_t>(2, characters.size()); ++i)
        out += characters[i];
    return out + "\u2022\u2022 \u2022\u2022\u2022\u2022" + lengthNote(characters.size());
}

std::string privateKey(std::string_view text) {
    std::string label = "PRIVATE KEY";
    for (const auto line : nonEmptyPieces(text, '\n')) {
        const auto first = line.find_first_not_of(" \t");
        const auto trimmed = first == std::string_view::npos
                                 ? std::string_view()
                                 : line.substr(first, line.find_last_not_of(" \t") - first + 1);
        if (trimmed.find("PRIVATE KEY") != std::string_view::npos) label = std::string(trimmed);
        break;
    }
    return label + " " + std::string(fourBullets);
}

std::string withPrefix(SensitiveKind kind, std::string_view text) {
    const auto& table = formatPrefixes();
    const auto row = table.find(kind);
    if (row != table.end()) {
        for (const auto& prefix : row->second) {
            if (!text.starts_with(prefix)) continue;
            if (text.size() > prefix.size())
                return prefix + std::string(fourBullets) + lengthNote(graphemeCount(text));
            break;
        }
    }
    return generic(text);
}

} // namespace

const std::unordered_map<SensitiveKind, std::vector<std::string>>& formatPrefixes() {
    using K = SensitiveKind;
    static const std::unordered_map<SensitiveKind, std::vector<std::string>> table{
        {K::awsAccessKey, {"AKIA", "ASIA", "ABIA", "ACCA", "A3T"}},
        {K::githubToken, {"github_pat_", "ghp_", "gho_", "ghu_", "ghs_", "ghr_"}},
        {K::gitlabToken, {"glsoat-", "glpat-", "glptt-", "gloas-", "gldt-", "glrt-"}},
        {K::slackToken,
         {"https://hooks.slack.com/", "xoxb-", "xoxp-", "xoxa-", "xoxr-", "xoxs-", "xoxe-",
          "xapp-"}},
        {K::stripeKey, {"sk_live_", "sk_test_", "rk_live_", "rk_test_", "whsec_"}},
        {K::openAIKey, {"sk-proj-", "sk-svcacct-", "sk-admin-", "sk-"}},
        {K::anthropicKey, {"sk-ant-api03-", "sk-ant-admin01-", "sk-ant-"}},
        {K::googleAPIKey, {"AIza", "ya29."}},
        {K::jwt, {"eyJ"}},
    };
    return table;
}

std::string make(SensitiveKind kind, std::string_view secret) {
    using K = SensitiveKind;
    switch (kind) {
    case K::email:
        return email(secret);
    case K::phone:
        return "\u2022\u2022\u2022 \u2022\u2022\u2022 \u2022\u2022" + lastDigits(secret, 2);
    case K::urlWithCredentials: {
        const auto scheme = secret.find("://");
        return std::string(scheme == std::string_view::npos ? std::string_view()
                                                            : secret.substr(0, scheme)) +
               "://\u2022\u2022\u2022:\u2022\u2022\u2022@\u2022\u2022\u2022";
    }
    case K::ipv4: {
        const auto pieces = nonEmptyPieces(secret, '.');
        return std::string(pieces.empty() ? std::string_view() : pieces.front()) +
               ".\u2022.\u2022.\u2022";
    }
    case K::ipv6:
        return "\u2022\u2022\u2022\u2022:\u2022\u2022\u2022\u2022" +
               lengthNote(graphemeCount(secret));
    case K::creditCard:
        return "\u2022\u2022\u2022\u2022 \u2022\u2022\u2022\u2022 \u2022\u2022\u2022\u2022 " +
               lastDigits(secret, 4);
    case K::iban:
        return iban(secret);
    case K::usSSN:
        return "\u2022\u2022\u2022-\u2022\u2022-\u2022\u2022\u2022\u2022";
    case K::privateKey:
        return privateKey(secret);
    case K::jwt:
    case K::awsAccessKey:
    case K::githubToken:
    case K::gitlabToken:
    case K::slackToken:
    case K::stripeKey:
    case K::openAIKey:
    case K::anthropicKey:
    case K::googleAPIKey:
        return withPrefix(kind, secret);
    case K::highEntropyToken:
        return generic(secret);
    case K::awsSecretKey:
    case K::bearerToken:
    case K::password:
    case K::apiKey:
        return masked(secret);
    }
    return masked(secret);
}

} // namespace vorn::RedactionPreview
