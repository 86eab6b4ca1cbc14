#include "VornCore/Capture/WebSourceInfo.hpp"

#include "VornCore/Hashing.hpp"
#include "VornCore/JSON/JSONReader.hpp"

#include <algorithm>
#include <string_view>

namespace vorn {

namespace {

bool isAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isHexDigit(char c) { return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
bool isUnreservedOrSubDelimiter(char c) {
    return isAlpha(c) || isDigit(c) ||
           std::string_view("-._~!$&'()*+,;=").find(c) != std::string_view::npos;
}

// Every character an address may hold, with each '%' starting a two-digit escape. Spaces,
// quotes, angle brackets, backslashes and bytes outside ASCII make an address unparsable.
bool hasOnlyAddressCharacters(std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '%') {
            if (i + 2 >= text.size() || !isHexDigit(text[i + 1]) || !isHexDigit(text[i + 2]))
                return false;
            i += 2;
        } else if (!isUnreservedOrSubDelimiter(c) &&
                   std::string_view(":/?#[]@").find(c) == std::string_view::npos) {
            return false;
        }
    }
    return true;
}

bool isScheme(std::string_view text) {
    if (text.empty() || !isAlpha(text.front())) return false;
    return std::all_of(text.begin(), text.end(), [](char c) {
        return isAlpha(c) || isDigit(c) || c == '+' || c == '-' || c == '.';
    });
}

struct ParsedHost {
    bool parses = false;
    std::optional<std::string> host; // present, possibly empty, when the address has an authority
};

// The host of an absolute address or a network-path reference ("//host/path"), read by the
// generic URI syntax: scheme ":" "//" [userinfo "@"] host [":" port]. An address without an
// authority ("mailto:a@b", "example.com/path") parses but has no host.
ParsedHost parseHost(std::string_view address) {
    if (address.empty() || !hasOnlyAddressCharacters(address)) return {};
    std::string_view rest = address;
    const auto colon = rest.find(':');
    const auto firstDelimiter = rest.find_first_of("/?#");
    if (colon != std::string_view::npos && colon < firstDelimiter) {
        // A colon in the first segment is only allowed after a scheme.
        if (!isScheme(rest.substr(0, colon))) return {};
        rest.remove_prefix(colon + 1);
    }
    if (!rest.starts_with("//")) return {true, std::nullopt};
    rest.remove_prefix(2);
    std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
    if (const auto at = authority.rfind('@'); at != std::string_view::npos)
        authority.remove_prefix(at + 1);

    std::string_view host;
    std::string_view port;
    if (authority.starts_with('[')) {
        const auto close = authority.find(']');
        if (close == std::string_view::npos) return {};
        host = authority.substr(1, close - 1);
        const auto after = authority.substr(close + 1);
        if (!after.empty()) {
            if (after.front() != ':') return {};
            port = after.substr(1);
        }
    } else {
        const auto portColon = authority.find(':');
        host = authority.substr(0, portColon);
        if (portColon != std::string_view::npos) port = authority.substr(portColon + 1);
        if (host.find_first_of("[]") != std::string_view::npos) return {};
    }
    if (!std::all_of(port.begin(), port.end(), isDigit)) return {};
    return {true, std::string(host)};
}

} // namespace

std::optional<std::string> WebSourceInfo::host() const {
    auto found = parseHost(finalURL).host;
    if (!found) found = parseHost(url).host;
    if (!found || found->empty()) return std::nullopt;
    if (found->starts_with("www.")) found->erase(0, 4);
    return found;
}

nlohmann::ordered_json WebHiddenCounts::toJSON() const {
    return {
        {"cookieBanners", cookieBanners}, {"chatWidgets", chatWidgets}, {"adsBlocked", adsBlocked}};
}

WebHiddenCounts WebHiddenCounts::fromJSON(const JSONReader& in) {
    return {.cookieBanners = in.required<std::int64_t>("cookieBanners"),
            .chatWidgets = in.required<std::int64_t>("chatWidgets"),
            .adsBlocked = in.required<std::int64_t>("adsBlocked")};
}

nlohmann::ordered_json WebSourceInfo::toJSON() const {
    nlohmann::ordered_json out = {{"url", url}, {"finalURL", finalURL}};
    putIfPresent(out, "title", title);
    putIfPresent(out, "httpStatus", httpStatus);
    out["device"] = device;
    out["viewportWidth"] = viewportWidth;
    out["viewportHeight"] = viewportHeight;
    out["scale"] = encodeFiniteNumber(scale, "scale");
    out["colorScheme"] = colorScheme;
    out["fullPage"] = fullPage;
    putIfPresent(out, "selector", selector);
    if (pageHeight) out["pageHeight"] = encodeFiniteNumber(*pageHeight, "pageHeight");
    out["truncated"] = truncated;
    out["hidden"] = hidden.toJSON();
    out["signedIn"] = signedIn;
    out["warnings"] = jsonFrom(warnings);
    return out;
}

WebSourceInfo WebSourceInfo::fromJSON(const JSONReader& in) {
    return {.url = in.required<std::string>("url"),
            .finalURL = in.required<std::string>("finalURL"),
            .title = in.optional<std::string>("title"),
            .httpStatus = in.optional<std::int64_t>("httpStatus"),
            .device = in.required<std::string>("device"),
            .viewportWidth = in.required<std::int64_t>("viewportWidth"),
            .viewportHeight = in.required<std::int64_t>("viewportHeight"),
            .scale = in.required<double>("scale"),
            .colorScheme = in.required<std::string>("colorScheme"),
            .fullPage = in.required<bool>("fullPage"),
            .selector = in.optional<std::string>("selector"),
            .pageHeight = in.optional<double>("pageHeight"),
            .truncated = in.required<bool>("truncated"),
            .hidden = in.required<WebHiddenCounts>("hidden"),
            .signedIn = in.required<bool>("signedIn"),
            .warnings = in.required<std::vector<std::string>>("warnings")};
}

} // namespace vorn

std::size_t
std::hash<vorn::WebHiddenCounts>::operator()(const vorn::WebHiddenCounts& counts) const noexcept {
    std::size_t seed = std::hash<std::int64_t>{}(counts.cookieBanners);
    vorn::hashCombine(seed, std::hash<std::int64_t>{}(counts.chatWidgets));
    vorn::hashCombine(seed, std::hash<std::int64_t>{}(counts.adsBlocked));
    return seed;
}

std::size_t
std::hash<vorn::WebSourceInfo>::operator()(const vorn::WebSourceInfo& info) const noexcept {
    const std::hash<std::string> text;
    const auto optionalText = [&](const std::optional<std::string>& value) {
        return value ? text(*value) + 1 : 0;
    };
    std::size_t seed = text(info.url);
    vorn::hashCombine(seed, text(info.finalURL));
    vorn::hashCombine(seed, optionalText(info.title));
    vorn::hashCombine(seed, info.httpStatus ? std::hash<std::int64_t>{}(*info.httpStatus) + 1 : 0);
    vorn::hashCombine(seed, text(info.device));
    vorn::hashCombine(seed, std::hash<std::int64_t>{}(info.viewportWidth));
    vorn::hashCombine(seed, std::hash<std::int64_t>{}(info.viewportHeight));
    vorn::hashCombine(seed, vorn::hashDouble(info.scale));
    vorn::hashCombine(seed, text(info.colorScheme));
    vorn::hashCombine(seed, std::hash<bool>{}(info.fullPage));
    vorn::hashCombine(seed, optionalText(info.selector));
    vorn::hashCombine(seed, info.pageHeight ? vorn::hashDouble(*info.pageHeight) + 1 : 0);
    vorn::hashCombine(seed, std::hash<bool>{}(info.truncated));
    vorn::hashCombine(seed, std::hash<vorn::WebHiddenCounts>{}(info.hidden));
    vorn::hashCombine(seed, std::hash<bool>{}(info.signedIn));
    vorn::hashCombine(seed, info.warnings.size());
    for (const auto& warning : info.warnings) vorn::hashCombine(seed, text(warning));
    return seed;
}
