#pragma once

#include "VornAX/ArticleAXReadOptions.hpp"
#include "VornAX/ArticleElementSource.hpp"
#include "VornCore/Article/ArticleAXNode.hpp"
#include "VornCore/Article/ArticleAXSnapshot.hpp"

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string_view>
#include <utility>
#include <variant>

namespace vorn {

namespace ArticleAXRoles {
bool isValueRole(std::string_view role);
bool isLeafRole(std::string_view role);
inline constexpr std::string_view secureTextField = "AXSecureTextField";
} // namespace ArticleAXRoles

// The state of one article read: its clamped limits, its deadline and what the node walk has
// made so far. One per read, used on that read's thread only.
template <ArticleElementSource Source>
class ArticleAXWalker {
public:
    using Element = typename Source::Element;

    // The element that shows the article, as the content search found it.
    struct Found {
        Element element;
        ArticleAXSnapshot::Kind kind;
        std::optional<ScreenRect> frame;
    };

    static constexpr int maxDepth = 250; // nodes exist down to this depth; deeper children are cut
    static constexpr std::size_t maxClasses = 12;
    static constexpr int searchDepth = 40;
    static constexpr int searchElements = 4000;
    static constexpr double smallestTextArea = 10000; // square points of overlap

    ArticleAXWalker(const Source& source, ArticleAXReadOptions options,
                    std::function<bool()> deadlinePassed)
        : m_source(source), m_options(options), m_deadlinePassed(std::move(deadlinePassed)) {}

    const ArticleAXReadOptions& options() const { return m_options; }
    bool deadlinePassed() const { return m_deadlinePassed(); }
    std::int64_t nodes() const { return m_nodes; }
    bool truncated() const { return m_truncated; }
    bool readsParagraphMarkers = false;

    // The element and its subtree; `depth` is 0 for the content element, which always becomes a
    // node even when the limits are already reached.
    ArticleAXNode load(const Element& element, int depth) {
        ++m_nodes;
        const auto read = m_source.attributes(element, timeout());
        ArticleAXNode node{.role = read.role.value_or("")};
        node.subrole = nonEmpty(read.subrole);
        node.roleDescription = nonEmpty(read.roleDescription);
        node.title = nonEmpty(read.title);
        node.label = nonEmpty(read.label);
        node.url = read.url;
        if (read.classes) {
            std::vector<std::string> classes;
            for (const std::string& name : *read.classes)
                if (!name.empty() && classes.size() < maxClasses) classes.push_back(name);
            if (!classes.empty()) node.classes = std::move(classes);
        }
        node.domID = nonEmpty(read.domID);
        // A password field's text is never asked for, whatever role it wears.
        if (ArticleAXRoles::isValueRole(node.role) &&
            node.subrole != ArticleAXRoles::secureTextField) {
            if (const auto value = m_source.value(element, timeout())) {
                if (const double* number = std::get_if<double>(&*value)) {
                    if (node.role == "AXHeading") {
                        if (*number >= 1) node.headingLevel = static_cast<std::int64_t>(*number);
                    } else {
                        node.value = numberText(*number);
                    }
                } else {
                    node.value = std::get<std::string>(*value);
                }
            }
        }
        // Controls hold no article text; the content element itself is read whatever it is.
        if (depth != 0 && ArticleAXRoles::isLeafRole(node.role)) return node;
        if (depth >= maxDepth) {
            if (!read.children.empty()) m_truncated = true;
            return node;
        }
        for (const Element& child : read.children) {
            if (m_nodes >= m_options.maxNodes || m_deadlinePassed()) {
                m_truncated = true;
                break;
            }
            node.children.push_back(load(child, depth + 1));
        }
        if (readsParagraphMarkers && isInlineParagraphWithLinks(node) && !m_deadlinePassed())
            node.markerText = m_source.markerText(element);
        return node;
    }

    // A plain text area: one node holding its whole text, never a password field's.
    ArticleAXNode textArea(const Element& element) {
        ++m_nodes;
        const auto read = m_source.attributes(element, timeout());
        ArticleAXNode node{.role = read.role.value_or("AXTextArea")};
        node.subrole = nonEmpty(read.subrole);
        node.title = nonEmpty(read.title);
        node.label = nonEmpty(read.label);
        if (node.subrole != ArticleAXRoles::secureTextField) {
            if (const auto value = m_source.value(element, timeout())) {
                if (const auto* text = std::get_if<std::string>(&*value))
                    node.value = *text;
                else
                    node.value = numberText(std::get<double>(*value));
            }
        }
        return node;
    }

    std::optional<std::string> documentText(const Element& element) {
        return m_source.documentText(element, timeout());
    }

    // Paragraphs made of texts and links lose their rendered text in the tree alone.
    static bool isInlineParagraphWithLinks(const ArticleAXNode& node) {
        if (node.children.size() < 2 || node.role == "AXLink" || node.role == "AXStaticText")
            return false;
        bool hasLink = false;
        for (const ArticleAXNode& child : node.children) {
            if (child.role == "AXLink")
                hasLink = true;
            else if (child.role != "AXStaticText")
                return false;
        }
        return hasLink;
    }

    // The page or text area of a window that overlaps `covering` most, breadth first. Any
    // overlapping page wins over every text area; a text area must overlap by 10,000 square
    // points. Equal overlaps keep the one met first.
    std::optional<Found> findContent(const Element& window, const ScreenRect& covering) const {
        struct Candidate {
            Found found;
            double overlap;
        };
        std::optional<Candidate> bestWeb;
        std::optional<Candidate> bestText;
        std::deque<std::pair<Element, int>> queue{{window, 0}};
        for (int taken = 0; !queue.empty() && taken < searchElements; ++taken) {
            if (m_deadlinePassed()) break;
            auto [element, depth] = std::move(queue.front());
            queue.pop_front();
            auto read = m_source.attributes(element, timeout());
            double overlap = 0;
            if (read.frame)
                if (const auto common = read.frame->intersection(covering))
                    overlap = common->width * common->height;
            const auto keep = [&](std::optional<Candidate>& best, ArticleAXSnapshot::Kind kind) {
                if (overlap > 0 && (!best || overlap > best->overlap))
                    best = Candidate{Found{element, kind, read.frame}, overlap};
            };
            if (read.role == "AXWebArea") {
                keep(bestWeb, ArticleAXSnapshot::Kind::webArea);
            } else if (read.role == "AXTextArea" &&
                       read.subrole != ArticleAXRoles::secureTextField) {
                keep(bestText, ArticleAXSnapshot::Kind::textArea);
            } else if (depth < searchDepth) {
                for (Element& child : read.children)
                    queue.emplace_back(std::move(child), depth + 1);
            }
        }
        if (bestWeb) return bestWeb->found;
        if (bestText && bestText->overlap >= smallestTextArea) return bestText->found;
        return std::nullopt;
    }

    // The engine of a page whose application is in no engine list.
    ArticleAXSnapshot::Engine engineOf(const Element& webArea) const {
        return m_source.isChromiumPage(webArea) ? ArticleAXSnapshot::Engine::chromium
                                                : ArticleAXSnapshot::Engine::webkit;
    }

    // A page whose tree is filled: it lists at least one child.
    bool hasChildren(const Element& element) const {
        const auto count = m_source.childCount(element, timeout());
        return count && *count > 0;
    }

private:
    float timeout() const { return static_cast<float>(m_options.messagingTimeout); }

    static std::optional<std::string> nonEmpty(const std::optional<std::string>& text) {
        if (!text || text->empty()) return std::nullopt;
        return text;
    }
    static std::string numberText(double number);

    const Source& m_source;
    ArticleAXReadOptions m_options;
    std::function<bool()> m_deadlinePassed;
    std::int64_t m_nodes = 0;
    bool m_truncated = false;
};

std::string articleAXNumberText(double number);

template <ArticleElementSource Source>
std::string ArticleAXWalker<Source>::numberText(double number) {
    return articleAXNumberText(number);
}

} // namespace vorn
