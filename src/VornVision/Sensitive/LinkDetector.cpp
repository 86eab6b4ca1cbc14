#include "VornVision/Sensitive/LinkDetector.hpp"

#include <algorithm>
#include <cctype>

namespace vorn::LinkDetector {

namespace {

bool isAlpha(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isHex(char c) { return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

bool isAllowed(char c) {
    static constexpr std::string_view others = "-._~:/?#[]@!$&'()*+,;=%";
    return isAlpha(c) || isDigit(c) || others.find(c) != std::string_view::npos;
}

int hexValue(char c) {
    if (isDigit(c)) return c - '0';
    return (std::tolower(static_cast<unsigned char>(c)) - 'a') + 10;
}

std::optional<std::string> percentDecoded(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        if (i + 2 >= text.size()) return std::nullopt;
        if (!isHex(text[i + 1]) || !isHex(text[i + 2])) return std::nullopt;
        out += static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2]));
        i += 2;
    }
    return out;
}

} // namespace

std::optional<URLParts> parse(std::string_view text) {
    if (!std::all_of(text.begin(), text.end(), isAllowed)) return std::nullopt;
    const auto colon = text.find(':');
    if (colon == std::string_view::npos || colon == 0 || !isAlpha(text[0])) return std::nullopt;
    const auto scheme = text.substr(0, colon);
    if (!std::all_of(scheme.begin(), scheme.end(), [](char c) {
            return isAlpha(c) || isDigit(c) || c == '+' || c == '-' || c == '.';
        }))
        return std::nullopt;
    if (text.substr(colon + 1, 2) != "//") return std::nullopt;
    const auto rest = text.substr(colon + 3);
    const auto authority = rest.substr(0, std::min(rest.find_first_of("/?#"), rest.size()));
    URLParts parts{
        .scheme = std::string(scheme), .user = std::nullopt, .password = std::nullopt, .host = {}};
    const auto at = authority.find('@');
    std::string_view hostPort = authority;
    if (at != std::string_view::npos) {
        if (authority.find('@', at + 1) != std::string_view::npos) return std::nullopt;
        const auto userInfo = authority.substr(0, at);
        hostPort = authority.substr(at + 1);
        const auto separator = userInfo.find(':');
        parts.user = percentDecoded(userInfo.substr(0, std::min(separator, userInfo.size())));
        if (!parts.user) return std::nullopt;
        if (separator != std::string_view::npos) {
            parts.password = percentDecoded(userInfo.substr(separator + 1));
            if (!parts.password) return std::nullopt;
        }
    }
    const auto host = hostPort.starts_with("[")
                          ? hostPort.substr(0, hostPort.find(']') + 1)
                          : hostPort.substr(0, std::min(hostPort.rfind(':'), hostPort.size()));
    const auto decodedHost = percentDecoded(host);
    if (!decodedHost) return std::nullopt;
    parts.host = *decodedHost;
    // The rest of the URL only has to be well formed.
    if (!percentDecoded(rest.substr(authority.size()))) return std::nullopt;
    return parts;
}

} // namespace vorn::LinkDetector
