#pragma once

#include "VornAX/ArticleAXReadProcedure.hpp"
#include "VornCore/VornError.hpp"

#include <asio/awaitable.hpp>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace vorn::fakes {

// A page's text positions as a row 0…end, position i holding paragraphs[i].
class ListedMarkers {
public:
    using Marker = int;
    std::vector<std::string> paragraphs;
    std::optional<std::string> text;

    std::optional<Marker> startMarker() const { return 0; }
    std::optional<Marker> endMarker() const { return static_cast<int>(paragraphs.size()); }
    std::optional<std::string> documentText() const { return text; }
    bool isExpired() const { return false; }
    std::optional<std::string> paragraphText(const Marker& m) const {
        if (m >= static_cast<int>(paragraphs.size())) return std::nullopt;
        return paragraphs[m];
    }
    std::optional<TextMarkerContext> context(const Marker&) const {
        return TextMarkerContext{.roles = {"AXStaticText", "AXWebArea"}};
    }
    std::optional<Marker> marker(std::int64_t) const { return std::nullopt; }
    std::optional<Marker> nextParagraphEnd(const Marker& m) const { return m; }
    std::optional<Marker> nextMarker(const Marker& m) const { return m + 1; }
    bool isSame(const Marker& a, const Marker& b) const { return a == b; }
};

// A window of another application as a table of numbered elements; what the article walks read
// instead of the bus.
class FakeArticleSource {
public:
    using Element = int;

    struct Node {
        ArticleElementAttributes<int> attributes;
        std::optional<ArticleAXValue> value;
        std::optional<std::string> markerText;
        std::optional<std::string> documentText;
        bool chromium = false;
        int childrenAppearAfterPauses = 0; // the page tree fills only after this many pauses
    };

    std::map<int, Node> nodes;
    bool trusted = true;
    std::optional<VornError> lookupFailure;
    int windowID = 0;
    std::vector<std::string> pageParagraphs;
    mutable int pauses = 0;
    mutable std::vector<int> valuesAsked;

    // Adds an element and returns its number; children are listed by number.
    int add(std::string role, std::vector<int> children = {},
            std::optional<ScreenRect> frame = std::nullopt) {
        const int id = static_cast<int>(nodes.size()) + 1;
        Node node;
        node.attributes.role = std::move(role);
        node.attributes.children = std::move(children);
        node.attributes.frame = frame;
        nodes[id] = std::move(node);
        return id;
    }
    Node& operator[](int id) { return nodes.at(id); }

    ArticleElementAttributes<int> attributes(const int& element, float) const {
        const auto found = nodes.find(element);
        if (found == nodes.end()) return {};
        auto attributes = found->second.attributes;
        if (pauses < found->second.childrenAppearAfterPauses) attributes.children.clear();
        return attributes;
    }
    std::optional<ArticleAXValue> value(const int& element, float) const {
        valuesAsked.push_back(element);
        return nodes.at(element).value;
    }
    std::optional<std::int64_t> childCount(const int& element, float) const {
        return static_cast<std::int64_t>(attributes(element, 0).children.size());
    }
    std::optional<std::string> markerText(const int& element) const {
        return nodes.at(element).markerText;
    }
    std::optional<std::string> documentText(const int& element, float) const {
        return nodes.at(element).documentText;
    }
    bool isChromiumPage(const int& element) const { return nodes.at(element).chromium; }

    bool isTrusted() const { return trusted; }
    int windowElement(const WindowInfo&) const {
        if (lookupFailure) throw *lookupFailure;
        return windowID;
    }
    asio::awaitable<void> pause(double) const {
        ++pauses;
        co_return;
    }
    ListedMarkers textMarkers(const int&, const std::optional<std::string>& text,
                              const std::function<bool()>&) const {
        return ListedMarkers{pageParagraphs, text};
    }
};

} // namespace vorn::fakes
