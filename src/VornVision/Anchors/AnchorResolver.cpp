#include "VornVision/Anchors/AnchorResolver.hpp"

#include "VornCore/JSON/JSONReader.hpp"
#include "VornCore/Text/GraphemeClusters.hpp"
#include "VornCore/VornError.hpp"
#include "VornDocument/Document/Document.hpp"
#include "VornVision/Anchors/OCRMatchPlan.hpp"
#include "VornVision/Text/TextSearch.hpp"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

namespace vorn {

namespace {

VornError notResolved(std::string message) {
    return VornError(VornError::Code::anchorNotResolved, std::move(message));
}

std::string trimmed(std::string_view text) {
    const auto all = graphemeClusters(text);
    std::size_t first = 0, last = all.size();
    while (first < last && isWhitespaceCharacter(all[first])) ++first;
    while (last > first && isWhitespaceCharacter(all[last - 1])) --last;
    std::string out;
    for (std::size_t i = first; i < last; ++i) out += all[i];
    return out;
}

} // namespace

AnchorResolver::AnchorResolver(std::vector<RecognizedText> ocr,
                               std::optional<CaptureMetadata> capture,
                               std::shared_ptr<const AXAnchorProviding> ax, Options options,
                               bool textRecognized)
    : m_lines(std::move(ocr)), m_capture(std::move(capture)), m_ax(std::move(ax)),
      m_options(options), m_textRecognized(textRecognized) {}

AnchorResolver AnchorResolver::recognized(std::optional<std::vector<RecognizedText>> lines,
                                          std::optional<CaptureMetadata> capture,
                                          std::shared_ptr<const AXAnchorProviding> ax,
                                          Options options) {
    const bool ran = lines.has_value();
    return AnchorResolver(lines ? std::move(*lines) : std::vector<RecognizedText>{},
                          std::move(capture), std::move(ax), options, ran);
}

AnchorResolver AnchorResolver::forDocument(const Document& document,
                                           std::vector<RecognizedText> ocr,
                                           std::shared_ptr<const AXAnchorProviding> ax,
                                           Options options, bool textRecognized) {
    std::optional<CaptureMetadata> capture;
    if (document.source && document.source->capture) capture = document.source->capture;
    return AnchorResolver(std::move(ocr), std::move(capture), std::move(ax), options,
                          textRecognized);
}

std::vector<RecognizedText> AnchorResolver::decodeOCR(std::string_view bytes) {
    try {
        const auto json = parseJSONText(bytes);
        if (!json.is_array())
            throw VornError::invalidArgument("ocr.json is not an array of recognized text lines");
        return decodeJSON<std::vector<RecognizedText>>(json);
    } catch (const VornError& error) {
        if (error.code() == VornError::Code::invalidArgument &&
            error.message() == "ocr.json is not an array of recognized text lines")
            throw;
        throw VornError::invalidArgument("ocr.json is not an array of recognized text lines");
    } catch (const std::exception&) {
        throw VornError::invalidArgument("ocr.json is not an array of recognized text lines");
    }
}

std::string AnchorResolver::description(const VornAnchor::OCRQuery& query) {
    return fmt::format("the {} query ({} characters, occurrence {})", query.match.rawValue(),
                       graphemeCount(query.text), query.occurrence);
}

std::string AnchorResolver::description(const VornAnchor::AXQuery& query) {
    std::vector<std::string> parts;
    if (query.role) parts.push_back("role=\"" + *query.role + "\"");
    if (query.title) parts.push_back("title=\"" + *query.title + "\"");
    if (query.identifier) parts.push_back("identifier=\"" + *query.identifier + "\"");
    if (query.value)
        parts.push_back(fmt::format("value=({} characters)", graphemeCount(*query.value)));
    std::string out = "{";
    for (std::size_t i = 0; i < parts.size(); ++i) out += (i > 0 ? ", " : "") + parts[i];
    return out + "}";
}

PixelRect AnchorResolver::frame(const VornAnchor& anchor) const {
    if (const auto* query = anchor.ocrQuery()) return resolveOCR(*query);
    if (const auto* query = anchor.axQuery()) return resolveAX(*query);
    if (!m_capture)
        throw notResolved(
            "point anchors need the capture's metadata to map screen points to pixels");
    const auto point = m_capture->pixelPoint(*anchor.screenPoint());
    return {point.x, point.y, 0, 0};
}

PixelRect AnchorResolver::resolveOCR(const VornAnchor::OCRQuery& query) const {
    if (query.occurrence < 0) throw VornError::invalidArgument("occurrence must be 0 or greater");
    if (trimmed(query.text).empty())
        throw VornError::invalidArgument("an OCR anchor's text must not be empty");
    if (m_lines.empty()) throw notResolved("no OCR results to search for " + description(query));
    const bool always = m_options.fuzzy == FuzzyMatching::always;
    if (auto hit = OCRMatchPlan::make(query, m_options.caseSensitive, always).find(m_lines))
        return hit->boundingBox;
    if (m_options.fuzzy == FuzzyMatching::fallback &&
        query.match.value() != VornAnchor::TextMatch::regex)
        if (auto hit = OCRMatchPlan::make(query, m_options.caseSensitive, true).find(m_lines))
            return hit->boundingBox;
    if (auto partial = partialMatch(query)) return partial->boundingBox;
    throw notResolved("no OCR text matches " + description(query));
}

std::optional<TextMatch> AnchorResolver::partialMatch(const VornAnchor::OCRQuery& query) const {
    if (query.match.value() != VornAnchor::TextMatch::contains || query.occurrence != 0)
        return std::nullopt;
    auto hits = TextSearch::partialWordMatches(query.text, m_lines, m_options.caseSensitive);
    if (hits.size() != 1) return std::nullopt;
    return std::move(hits.front());
}

std::vector<ScreenRect> AnchorResolver::matchingFrames(const VornAnchor::AXQuery& query) const {
    if (query.isEmpty())
        throw VornError::invalidArgument(
            "an ax anchor needs at least one of role, title, identifier, value");
    if (query.occurrence && *query.occurrence < 0)
        throw VornError::invalidArgument("occurrence must be 0 or greater");
    if (!m_ax)
        throw notResolved("ax anchors need an Accessibility provider, and none is available");
    const auto frames = m_ax->frames(query);
    if (frames.empty()) throw notResolved("no Accessibility element matches " + description(query));
    if (!m_capture)
        throw notResolved("ax anchors need the capture's metadata to map screen points to pixels");
    const auto screen = m_capture->screenFrame();
    std::vector<ScreenRect> kept;
    for (const auto& frame : frames) {
        const auto overlap = frame.intersection(screen);
        if (overlap && overlap->width > 0 && overlap->height > 0) kept.push_back(frame);
    }
    if (kept.empty())
        throw notResolved(fmt::format(
            "{} Accessibility element(s) match {}, but none is inside the captured image",
            frames.size(), description(query)));
    return kept;
}

PixelRect AnchorResolver::resolveAX(const VornAnchor::AXQuery& query) const {
    const auto kept = matchingFrames(query);
    const int index = query.occurrence.value_or(0);
    if (static_cast<std::size_t>(index) >= kept.size())
        throw notResolved(
            fmt::format("{} Accessibility element(s) match {}, so occurrence {} does not exist",
                        kept.size(), description(query), index));
    return m_capture->pixelRect(kept[static_cast<std::size_t>(index)]);
}

std::vector<std::string> AnchorResolver::warnings(const VornAnchor& anchor) const {
    try {
        if (const auto* query = anchor.ocrQuery()) {
            if (query->match.value() != VornAnchor::TextMatch::contains || query->occurrence != 0)
                return {};
            const auto partial = partialMatch(*query);
            if (!partial) return {};
            auto findsNothing = [&](bool fuzzy) {
                try {
                    return !OCRMatchPlan::make(*query, m_options.caseSensitive, fuzzy)
                                .find(m_lines)
                                .has_value();
                } catch (...) {
                    return true;
                }
            };
            if (!findsNothing(m_options.fuzzy == FuzzyMatching::always)) return {};
            if (m_options.fuzzy == FuzzyMatching::fallback && !findsNothing(true)) return {};
            return {fmt::format("OCR read only part of {}: it matched \"{}\", the only partial "
                                "match. Check the item "
                                "landed where you meant, or anchor on text OCR read in full.",
                                description(*query), partial->matchedText)};
        }
        if (const auto* query = anchor.axQuery()) {
            if (query->occurrence) return {};
            const auto kept = matchingFrames(*query);
            if (kept.size() <= 1) return {};
            return {fmt::format("{} Accessibility elements match {}; the first was used. Add "
                                "\"occurrence\" to pick "
                                "another.",
                                kept.size(), description(*query))};
        }
    } catch (...) {
        // Diagnosing never fails: an anchor that cannot be resolved has nothing to warn about.
    }
    return {};
}

std::optional<std::vector<TextWordBox>> AnchorResolver::textWordBoxes() const {
    if (!m_textRecognized) return std::nullopt;
    std::vector<TextWordBox> boxes;
    for (std::size_t i = 0; i < m_lines.size(); ++i) {
        const auto& line = m_lines[i];
        if (line.words.empty()) {
            boxes.push_back({line.boundingBox, static_cast<int>(i)});
            continue;
        }
        for (const auto& word : line.words)
            boxes.push_back({word.boundingBox, static_cast<int>(i)});
    }
    return boxes;
}

std::vector<PixelRect> AnchorResolver::textObstacles() const {
    std::vector<PixelRect> boxes;
    for (const auto& line : m_lines) boxes.push_back(line.boundingBox);
    return boxes;
}

std::vector<std::string> AnchorResolver::textObstacleLabels() const {
    std::vector<std::string> labels;
    for (const auto& line : m_lines) labels.push_back(line.string);
    return labels;
}

} // namespace vorn
