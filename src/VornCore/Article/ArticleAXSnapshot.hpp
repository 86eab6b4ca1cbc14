#pragma once

#include "VornCore/Article/ArticleAXNode.hpp"
#include "VornCore/Article/ArticleAXParagraph.hpp"

#include <nlohmann/json_fwd.hpp>

#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace vorn {

class JSONReader;

// A frozen copy of one page another application shows, read through accessibility in one pass:
// a web area and its subtree, or a plain text area. Article extraction reads only this, never
// the live application. A plain value.
struct ArticleAXSnapshot {
    enum class Kind { webArea, textArea };
    // The engine family of the application that showed the page.
    enum class Engine { chromium, webkit, gecko, electron, appKit };

    Kind kind;
    Engine engine;
    std::optional<std::string> bundleID{};
    std::optional<std::string> windowTitle{};
    std::optional<std::string> url{}; // the web area's address; absent for a text area
    ArticleAXNode root;
    std::optional<std::string> documentText{}; // the whole rendered text, when the page offers it
    // Present only when paragraphs were asked for; an empty list is not the same as absent.
    std::optional<std::vector<ArticleAXParagraph>> paragraphs{};
    bool truncated = false; // a limit or the time budget cut the read
    std::optional<double> milliseconds{};

    bool operator==(const ArticleAXSnapshot&) const = default;

    // The host of `url`; absent without an address, or when it does not parse or has no host.
    std::optional<std::string> host() const;

    // (Named apart from the `engine` field, which C++ cannot overload with a function.)
    // The family of an application by its identifier, compared lower-cased: the first of the
    // web-engine, Gecko, Chromium, web-runtime and text-application lists that holds it (or a
    // listed prefix), else none.
    static std::optional<Engine> engineFor(const std::optional<std::string>& bundleID);

    static const std::unordered_set<std::string_view>& webKitBundleIDs();
    static const std::unordered_set<std::string_view>& geckoBundleIDs();
    static const std::unordered_set<std::string_view>& chromiumBundleIDs();
    static const std::unordered_set<std::string_view>& electronBundleIDs();
    static const std::unordered_set<std::string_view>& textAppBundleIDs();

    nlohmann::ordered_json toJSON() const;
    static ArticleAXSnapshot fromJSON(const JSONReader& in);
};

std::string_view rawValue(ArticleAXSnapshot::Kind kind);
std::string_view rawValue(ArticleAXSnapshot::Engine engine);
std::optional<ArticleAXSnapshot::Kind> articleAXKindFromRawValue(std::string_view raw);
std::optional<ArticleAXSnapshot::Engine> articleAXEngineFromRawValue(std::string_view raw);

} // namespace vorn
