#pragma once

#include "VornAX/AXText.hpp"
#include "VornCore/Article/ArticleAXParagraph.hpp"
#include "VornCore/Article/ArticleAXSnapshot.hpp"

#include <algorithm>
#include <concepts>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorn {

// What is known of the element that holds a text position.
struct TextMarkerContext {
    std::vector<std::string> roles{}; // from the element upwards, ending with the web area's role
    std::optional<std::int64_t> headingLevel{}; // of the nearest heading, 1 or more
    std::vector<std::string> hints{}; // class names and "#"-prefixed identifiers, nearest first

    bool operator==(const TextMarkerContext&) const = default;
};

// Where the paragraph walk reads a page: positions in its text (`Marker`, opaque) and what lies
// there. Every answer may be missing; none throws.
template <class Source>
concept TextMarkerSource = requires(const Source& source, const typename Source::Marker& marker,
                                    std::int64_t index) {
    typename Source::Marker;
    { source.startMarker() } -> std::same_as<std::optional<typename Source::Marker>>;
    { source.endMarker() } -> std::same_as<std::optional<typename Source::Marker>>;
    { source.documentText() } -> std::same_as<std::optional<std::string>>;
    { source.isExpired() } -> std::same_as<bool>;
    { source.paragraphText(marker) } -> std::same_as<std::optional<std::string>>;
    { source.context(marker) } -> std::same_as<std::optional<TextMarkerContext>>;
    // An offset into documentText() counted in UTF-16 units.
    { source.marker(index) } -> std::same_as<std::optional<typename Source::Marker>>;
    { source.nextParagraphEnd(marker) } -> std::same_as<std::optional<typename Source::Marker>>;
    { source.nextMarker(marker) } -> std::same_as<std::optional<typename Source::Marker>>;
    { source.isSame(marker, marker) } -> std::same_as<bool>;
};

// Reads a page paragraph by paragraph, in reading order: along the lines of its whole text where
// the engine renders that text faithfully, else from position to position.
namespace ArticleParagraphWalk {

struct Result {
    std::vector<ArticleAXParagraph> paragraphs;
    bool truncated = false; // the deadline or the paragraph limit ended the walk

    bool operator==(const Result&) const = default;
};

inline constexpr std::int64_t longestParagraph = 4000; // characters; a larger block is no paragraph
inline constexpr int mostMisses = 400;                 // steps in a row without a new paragraph

// The paragraph of a text at a place; none without a context or inside a form field.
std::optional<ArticleAXParagraph> paragraph(const std::string& text,
                                            const std::optional<TextMarkerContext>& context);

// Helpers of the walks below.
std::vector<std::string> lines(std::string_view text);
std::int64_t utf16Length(std::string_view text);
bool isBlank(std::string_view text, bool lineBreaksToo);
bool linesAreWalkable(const std::vector<std::string>& lines);

template <TextMarkerSource Source>
Result byLines(const std::vector<std::string>& lines, const Source& source,
               std::int64_t maxParagraphs) {
    Result result;
    std::int64_t offset = 0;
    for (const std::string& line : lines) {
        if (source.isExpired() ||
            static_cast<std::int64_t>(result.paragraphs.size()) >= maxParagraphs) {
            result.truncated = true;
            return result;
        }
        const std::int64_t length = utf16Length(line);
        if (!isBlank(line, false)) {
            // The third unit rather than the first: a line's first position may still belong to
            // the element before it.
            const std::int64_t inside =
                std::min<std::int64_t>(2, std::max<std::int64_t>(length - 1, 0));
            if (const auto marker = source.marker(offset + inside))
                if (auto found = paragraph(line, source.context(*marker)))
                    result.paragraphs.push_back(std::move(*found));
        }
        offset += length + 1;
    }
    return result;
}

template <TextMarkerSource Source>
Result byMarkers(const Source& source, std::int64_t maxParagraphs) {
    Result result;
    const auto start = source.startMarker();
    const auto end = source.endMarker();
    if (!start || !end) return result;
    auto marker = *start;
    std::string previous;
    int misses = 0;
    while (true) {
        if (source.isExpired() ||
            static_cast<std::int64_t>(result.paragraphs.size()) >= maxParagraphs) {
            result.truncated = true;
            return result;
        }
        if (misses >= mostMisses) return result;
        const auto text = source.paragraphText(marker);
        if (!text || *text == previous || isBlank(*text, true)) {
            ++misses;
        } else {
            if (AXText::characterCount(*text) <= longestParagraph)
                if (auto found = paragraph(*text, source.context(marker)))
                    result.paragraphs.push_back(std::move(*found));
            previous = *text;
            misses = 0;
        }
        std::optional<typename Source::Marker> candidate;
        if (const auto paragraphEnd = source.nextParagraphEnd(marker)) {
            if (source.isSame(*paragraphEnd, *end)) return result;
            if (auto next = source.nextMarker(*paragraphEnd); next && !source.isSame(*next, marker))
                candidate = std::move(next);
        }
        if (!candidate) {
            candidate = source.nextMarker(marker);
            if (!candidate) return result;
            ++misses;
        }
        if (source.isSame(*candidate, marker) || source.isSame(*candidate, *end)) return result;
        marker = std::move(*candidate);
    }
}

template <TextMarkerSource Source>
Result read(const Source& source, ArticleAXSnapshot::Engine engine, std::int64_t maxParagraphs) {
    using Engine = ArticleAXSnapshot::Engine;
    if (engine == Engine::webkit || engine == Engine::gecko) {
        if (const auto text = source.documentText()) {
            const std::vector<std::string> split = lines(*text);
            if (linesAreWalkable(split)) return byLines(split, source, maxParagraphs);
        }
    }
    return byMarkers(source, maxParagraphs);
}

} // namespace ArticleParagraphWalk

} // namespace vorn
