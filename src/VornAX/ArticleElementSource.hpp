#pragma once

#include "VornCore/Geometry/ScreenRect.hpp"

#include <concepts>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace vorn {

// What one batched read of an element yields for the article walks. Every attribute may be
// missing; an element that cannot be read at all yields nothing but absent fields.
template <class Element>
struct ArticleElementAttributes {
    std::optional<std::string> role{};
    std::optional<std::string> subrole{};
    std::optional<std::string> roleDescription{};
    std::optional<std::string> title{};
    std::optional<std::string> label{};
    std::optional<std::string> url{};
    std::vector<Element> children{}; // the entries that are elements, in the application's order
    std::optional<std::vector<std::string>>
        classes{}; // as the page lists them, empty names included
    std::optional<std::string> domID{};
    std::optional<ScreenRect> frame{}; // global screen points, top-left origin
};

// An element's value: text, or a number (a heading's level, a slider's position).
using ArticleAXValue = std::variant<std::string, double>;

// Where the article walks read another application; the one seam between them and the bus.
// Nothing here throws: a failed request answers as missing. Each request waits at most the
// messaging time-out it is given.
template <class Source>
concept ArticleElementSource = requires(const Source& source,
                                        const typename Source::Element& element,
                                        float messagingTimeout) {
    typename Source::Element;
    {
        source.attributes(element, messagingTimeout)
        } -> std::same_as<ArticleElementAttributes<typename Source::Element>>;
    { source.value(element, messagingTimeout) } -> std::same_as<std::optional<ArticleAXValue>>;
    { source.childCount(element, messagingTimeout) } -> std::same_as<std::optional<std::int64_t>>;
    // The rendered text of the element's own range of text positions.
    { source.markerText(element) } -> std::same_as<std::optional<std::string>>;
    // The page's whole text from its first to its last text position.
    { source.documentText(element, messagingTimeout) } -> std::same_as<std::optional<std::string>>;
    // Whether the page comes from a Chromium engine, by the attributes only it offers.
    { source.isChromiumPage(element) } -> std::same_as<bool>;
};

} // namespace vorn
