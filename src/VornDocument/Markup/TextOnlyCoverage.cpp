#include "VornDocument/Markup/TextOnlyCoverage.hpp"

#include "VornDocument/Document/Document.hpp"
#include "VornDocument/Markup/AnchorResolving.hpp"
#include "VornDocument/Markup/Item.hpp"
#include "VornDocument/Markup/TextWordProviding.hpp"

#include <algorithm>
#include <cmath>
#include <type_traits>
#include <variant>

namespace vorn::TextOnlyCoverage {

namespace {

PixelRect standardized(PixelRect rect) {
    if (rect.width < 0) rect.x += rect.width, rect.width = -rect.width;
    if (rect.height < 0) rect.y += rect.height, rect.height = -rect.height;
    return rect;
}

bool hasPositiveFiniteSize(const PixelRect& rect) {
    return rect.width > 0 && rect.height > 0 && std::isfinite(rect.x) && std::isfinite(rect.y) &&
           std::isfinite(rect.width) && std::isfinite(rect.height);
}

// Both rectangles have positive sizes here, so their stored edges are their edges.
double overlapArea(const PixelRect& a, const PixelRect& b) {
    const double width = std::min(a.x + a.width, b.x + b.width) - std::max(a.x, b.x);
    const double height = std::min(a.y + a.height, b.y + b.height) - std::max(a.y, b.y);
    if (!(width > 0 && height > 0)) return 0;
    return width * height;
}

bool counts(const PixelRect& word, const PixelRect& rect, Selection selection) {
    const double inside = overlapArea(word, rect);
    if (selection == Selection::touching) return inside > 0;
    return inside >= word.width * word.height / 2;
}

} // namespace

double padding(double canvasScale) {
    const double scale = canvasScale > 0 && std::isfinite(canvasScale) ? canvasScale : 1;
    return paddingPoints * scale;
}

Outcome outcome(const PixelRect& rect, const std::optional<std::vector<TextWordBox>>& words,
                double padding, Selection selection) {
    if (!words) return {Outcome::Kind::noRecognition, {}};
    const PixelRect area = standardized(rect);
    if (!hasPositiveFiniteSize(area)) return {Outcome::Kind::noText, {}};

    // Lines in order of first appearance, each with its words and whether they count.
    struct Word {
        PixelRect frame;
        bool counts;
    };
    std::vector<std::pair<int, std::vector<Word>>> lines;
    for (const TextWordBox& box : *words) {
        const PixelRect frame = standardized(box.frame);
        if (!hasPositiveFiniteSize(frame)) continue;
        auto line = std::find_if(lines.begin(), lines.end(),
                                 [&](const auto& entry) { return entry.first == box.line; });
        if (line == lines.end()) line = lines.insert(lines.end(), {box.line, {}});
        line->second.push_back({frame, counts(frame, area, selection)});
    }

    const bool grows = padding > 0 && std::isfinite(padding);
    std::vector<PixelRect> bands;
    for (auto& [index, lineWords] : lines) {
        std::stable_sort(lineWords.begin(), lineWords.end(),
                         [](const Word& a, const Word& b) { return a.frame.x < b.frame.x; });
        std::optional<PixelRect> run;
        const auto endRun = [&] {
            if (run) bands.push_back(grows ? run->outset(padding) : *run);
            run.reset();
        };
        for (const Word& word : lineWords) {
            if (!word.counts)
                endRun();
            else
                run = run ? run->merged(word.frame) : word.frame;
        }
        endRun();
    }
    if (bands.empty()) return {Outcome::Kind::noText, {}};
    return {Outcome::Kind::bands, std::move(bands)};
}

double padding(const Document& document) { return padding(document.canvas.scale); }

Selection selection(ItemKindName kind) {
    return kind == ItemKindName::blur || kind == ItemKindName::pixelate ||
                   kind == ItemKindName::redact
               ? Selection::touching
               : Selection::mostlyInside;
}

std::optional<Outcome> outcome(const Item& item, const Document& document,
                               const AnchorResolving* resolver) {
    if (!item.kind.isTextOnly()) return std::nullopt;
    const Region* region = std::visit(
        [](const auto& payload) -> const Region* {
            using P = std::decay_t<decltype(payload)>;
            if constexpr (std::is_same_v<P, ItemHighlighter>)
                return std::get_if<Region>(&payload.shape);
            else if constexpr (
                requires { payload.rect; } && requires { payload.textOnly; })
                return &payload.rect;
            else
                return nullptr;
        },
        item.kind.payload());
    if (!region) return std::nullopt;
    PixelRect rect;
    if (const auto* pixels = std::get_if<PixelRect>(&region->value())) {
        rect = *pixels;
    } else {
        if (!resolver) return std::nullopt;
        try {
            rect = region->resolve(*resolver);
        } catch (const std::exception&) {
            return std::nullopt;
        }
    }
    const auto* provider = dynamic_cast<const TextWordProviding*>(resolver);
    return outcome(rect, provider ? provider->textWordBoxes() : std::nullopt, padding(document),
                   selection(item.kind.name()));
}

} // namespace vorn::TextOnlyCoverage
