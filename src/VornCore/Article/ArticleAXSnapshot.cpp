#include "VornCore/Article/ArticleAXSnapshot.hpp"

#include "VornCore/JSON/JSONReader.hpp"
#include "VornCore/JSON/RawValues.hpp"
#include "VornCore/Text/UnicodeText.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>

namespace vorn {

namespace {

using Kind = ArticleAXSnapshot::Kind;
using Engine = ArticleAXSnapshot::Engine;

constexpr RawValueTable<Kind, 2> kindRawValues{{
    {Kind::webArea, "web_area"},
    {Kind::textArea, "text_area"},
}};

constexpr RawValueTable<Engine, 5> engineRawValues{{
    {Engine::chromium, "chromium"},
    {Engine::webkit, "webkit"},
    {Engine::gecko, "gecko"},
    {Engine::electron, "electron"},
    {Engine::appKit, "appkit"},
}};

bool startsWithAny(std::string_view text, std::initializer_list<std::string_view> prefixes) {
    return std::any_of(prefixes.begin(), prefixes.end(),
                       [&](std::string_view prefix) { return text.starts_with(prefix); });
}

// The host of an address by the generic syntax: scheme "://" [userinfo "@"] host [":" port],
// or a network-path reference "//host". Addresses with white space or control characters do
// not parse at all; those without an authority parse but have no host.
std::optional<std::string> parseHost(std::string_view address) {
    if (std::any_of(address.begin(), address.end(),
                    [](char c) { return static_cast<unsigned char>(c) <= 0x20 || c == 0x7f; }))
        return std::nullopt;
    std::string_view rest;
    if (address.starts_with("//")) {
        rest = address.substr(2);
    } else {
        const auto colon = address.find(':');
        if (colon == std::string_view::npos || colon == 0) return std::nullopt;
        const std::string_view scheme = address.substr(0, colon);
        const auto isSchemeChar = [](char c) {
            return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                   c == '+' || c == '-' || c == '.';
        };
        const bool letterFirst =
            (scheme[0] >= 'a' && scheme[0] <= 'z') || (scheme[0] >= 'A' && scheme[0] <= 'Z');
        if (!letterFirst || !std::all_of(scheme.begin(), scheme.end(), isSchemeChar))
            return std::nullopt;
        rest = address.substr(colon + 1);
        if (!rest.starts_with("//")) return std::nullopt;
        rest = rest.substr(2);
    }
    std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
    if (const auto at = authority.rfind('@'); at != std::string_view::npos)
        authority = authority.substr(at + 1);
    std::string_view host;
    if (authority.starts_with("[")) {
        const auto close = authority.find(']');
        if (close == std::string_view::npos) return std::nullopt;
        host = authority.substr(1, close - 1);
    } else {
        host = authority.substr(0, authority.find(':'));
    }
    if (host.empty()) return std::nullopt;
    return std::string(host);
}

} // namespace

std::string_view rawValue(Kind kind) { return rawValueIn(kindRawValues, kind); }

std::string_view rawValue(Engine engine) { return rawValueIn(engineRawValues, engine); }

std::optional<Kind> articleAXKindFromRawValue(std::string_view raw) {
    return caseFromRawValue(kindRawValues, raw);
}

std::optional<Engine> articleAXEngineFromRawValue(std::string_view raw) {
    return caseFromRawValue(engineRawValues, raw);
}

// Function-local statics: built once on first use, safely when two threads ask at once.
const std::unordered_set<std::string_view>& ArticleAXSnapshot::webKitBundleIDs() {
    static const std::unordered_set<std::string_view> ids{
        "com.apple.safari",    "com.apple.safaritechnologypreview",
        "com.kagi.kagimacos",  "com.apple.mail",
        "com.apple.stocks",    "com.apple.helpviewer",
        "com.apple.dictionary"};
    return ids;
}

const std::unordered_set<std::string_view>& ArticleAXSnapshot::geckoBundleIDs() {
    static const std::unordered_set<std::string_view> ids{
        "org.mozilla.firefox", "org.mozilla.firefoxdeveloperedition", "org.mozilla.nightly",
        "app.zen-browser.zen", "net.waterfox.waterfox"};
    return ids;
}

const std::unordered_set<std::string_view>& ArticleAXSnapshot::chromiumBundleIDs() {
    static const std::unordered_set<std::string_view> ids{
        "com.google.chrome",       "com.google.chrome.canary",
        "com.google.chrome.beta",  "com.google.chrome.dev",
        "org.chromium.chromium",   "com.microsoft.edgemac",
        "com.brave.browser",       "com.vivaldi.vivaldi",
        "com.operasoftware.opera", "company.thebrowser.browser",
        "company.thebrowser.dia",  "ai.perplexity.comet",
        "com.openai.atlas"};
    return ids;
}

const std::unordered_set<std::string_view>& ArticleAXSnapshot::electronBundleIDs() {
    static const std::unordered_set<std::string_view> ids{"com.tinyspeck.slackmacgap",
                                                          "notion.id",
                                                          "com.hnc.discord",
                                                          "md.obsidian",
                                                          "com.linear",
                                                          "com.microsoft.teams2",
                                                          "com.figma.desktop",
                                                          "com.spotify.client",
                                                          "com.anthropic.claudefordesktop",
                                                          "com.todesktop.230313mzl4w4u92",
                                                          "com.github.githubclient"};
    return ids;
}

const std::unordered_set<std::string_view>& ArticleAXSnapshot::textAppBundleIDs() {
    static const std::unordered_set<std::string_view> ids{
        "com.apple.textedit",   "com.apple.notes",         "com.apple.iwork.pages",
        "com.barebones.bbedit", "com.coteditor.coteditor", "net.shinyfrog.bear",
        "com.ulyssesapp.mac",   "pro.writer.mac",          "com.apple.stickies"};
    return ids;
}

// The order of the tests is the rule: the first family that claims an identifier keeps it.
std::optional<Engine> ArticleAXSnapshot::engineFor(const std::optional<std::string>& bundleID) {
    if (!bundleID) return std::nullopt;
    const std::string id = rootLowerCased(*bundleID);
    if (webKitBundleIDs().contains(id)) return Engine::webkit;
    if (geckoBundleIDs().contains(id) || id.starts_with("org.mozilla.")) return Engine::gecko;
    if (chromiumBundleIDs().contains(id) ||
        startsWithAny(id, {"com.google.chrome", "com.microsoft.edgemac", "com.brave.browser",
                           "com.vivaldi.", "company.thebrowser."}))
        return Engine::chromium;
    if (electronBundleIDs().contains(id) || id.starts_with("com.electron."))
        return Engine::electron;
    if (textAppBundleIDs().contains(id)) return Engine::appKit;
    return std::nullopt;
}

std::optional<std::string> ArticleAXSnapshot::host() const {
    if (!url) return std::nullopt;
    return parseHost(*url);
}

nlohmann::ordered_json ArticleAXSnapshot::toJSON() const {
    nlohmann::ordered_json out = {{"kind", rawValue(kind)},
                                  {"engine", rawValue(engine)},
                                  {"root", root.toJSON()},
                                  {"truncated", truncated}};
    if (bundleID) out["bundleID"] = *bundleID;
    if (windowTitle) out["windowTitle"] = *windowTitle;
    if (url) out["url"] = *url;
    if (documentText) out["documentText"] = *documentText;
    if (paragraphs) {
        // Written also when empty: "asked for, none found" differs from "not asked for".
        nlohmann::ordered_json list = nlohmann::ordered_json::array();
        for (const ArticleAXParagraph& paragraph : *paragraphs) list.push_back(paragraph.toJSON());
        out["paragraphs"] = std::move(list);
    }
    if (milliseconds) out["milliseconds"] = *milliseconds;
    return out;
}

ArticleAXSnapshot ArticleAXSnapshot::fromJSON(const JSONReader& in) {
    return {.kind = in.requiredEnum("kind", kindRawValues),
            .engine = in.requiredEnum("engine", engineRawValues),
            .bundleID = in.optional<std::string>("bundleID"),
            .windowTitle = in.optional<std::string>("windowTitle"),
            .url = in.optional<std::string>("url"),
            .root = in.required<ArticleAXNode>("root"),
            .documentText = in.optional<std::string>("documentText"),
            .paragraphs = in.optional<std::vector<ArticleAXParagraph>>("paragraphs"),
            .truncated = in.required<bool>("truncated"),
            .milliseconds = in.optional<double>("milliseconds")};
}

} // namespace vorn
