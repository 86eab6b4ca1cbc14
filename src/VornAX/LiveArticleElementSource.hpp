#pragma once

#include "Platform/Accessibility/Accessible.hpp"
#include "VornAX/ArticleElementSource.hpp"
#include "VornAX/ArticleParagraphWalk.hpp"
#include "VornCore/Capture/WindowInfo.hpp"

#include <asio/awaitable.hpp>

#include <functional>
#include <optional>
#include <string>

namespace vorn {

// The bus has no positions in a page's text: this marker source answers none, so the paragraph
// walk ends at once with no paragraphs.
class NoTextMarkers {
public:
    struct Marker {};

    explicit NoTextMarkers(std::optional<std::string> text) : m_text(std::move(text)) {}

    std::optional<Marker> startMarker() const { return std::nullopt; }
    std::optional<Marker> endMarker() const { return std::nullopt; }
    std::optional<std::string> documentText() const { return m_text; }
    bool isExpired() const { return false; }
    std::optional<std::string> paragraphText(const Marker&) const { return std::nullopt; }
    std::optional<TextMarkerContext> context(const Marker&) const { return std::nullopt; }
    std::optional<Marker> marker(std::int64_t) const { return std::nullopt; }
    std::optional<Marker> nextParagraphEnd(const Marker&) const { return std::nullopt; }
    std::optional<Marker> nextMarker(const Marker&) const { return std::nullopt; }
    bool isSame(const Marker&, const Marker&) const { return true; }

private:
    std::optional<std::string> m_text;
};

// The article walks' source over the accessibility bus. Browsers show pages as document
// elements ("AXWebArea"), whose address is a document attribute; the bus offers no class names,
// role descriptions or text positions, so those stay absent.
class LiveArticleElementSource {
public:
    using Element = platform::Accessible;

    ArticleElementAttributes<Element> attributes(const Element& element,
                                                 float messagingTimeout) const;
    std::optional<ArticleAXValue> value(const Element& element, float messagingTimeout) const;
    std::optional<std::int64_t> childCount(const Element& element, float messagingTimeout) const;
    std::optional<std::string> markerText(const Element&) const { return std::nullopt; }
    std::optional<std::string> documentText(const Element&, float) const { return std::nullopt; }
    // The bus names no engine: pages of applications outside the engine lists count as WebKit's.
    bool isChromiumPage(const Element&) const { return false; }

    bool isTrusted() const;
    // Throws VornError (window_not_found, timeout, permission_denied, internal_error).
    Element windowElement(const WindowInfo& window) const;
    asio::awaitable<void> pause(double seconds) const;
    NoTextMarkers textMarkers(const Element&, const std::optional<std::string>& text,
                              const std::function<bool()>&) const {
        return NoTextMarkers(text);
    }
};

} // namespace vorn
