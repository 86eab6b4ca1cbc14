#include "VornVision/Article/RepeatedChromeDetector.hpp"

#include "VornCore/Text/GraphemeClusters.hpp"
#include "VornVision/Article/ArticleRulePack.hpp"
#include "VornVision/Pixels/LumaPlane.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>

namespace vorn {

std::string RepeatedChromeDetector::signature(std::string_view text) {
    return ArticleRulePack::normalize(text);
}

RepeatedChromeDetector::Bands
RepeatedChromeDetector::bands(const std::vector<platform::Image>& frames) {
    if (frames.size() < 2) return {};
    const int width = frames.front().width();
    const int height = frames.front().height();
    for (const auto& frame : frames)
        if (frame.width() != width || frame.height() != height) return {};
    std::vector<LumaPlane> planes;
    for (const auto& frame : frames)
        if (auto plane = LumaPlane::fromImage(frame)) planes.push_back(std::move(*plane));
    if (planes.size() < frames.size()) return {};

    const auto same = [&](int row) {
        const auto hash = planes.front().rowHash()[static_cast<std::size_t>(row)];
        return std::all_of(planes.begin(), planes.end(), [&](const LumaPlane& plane) {
            return plane.rowHash()[static_cast<std::size_t>(row)] == hash;
        });
    };
    int header = 0;
    while (header < height && same(header)) ++header;
    if (header == height) return {};
    int footer = 0;
    while (footer < height - header - 1 && same(height - 1 - footer)) ++footer;

    const LumaPlane& first = planes.front();
    std::array<std::int64_t, 256> histogram{};
    for (const auto sample : first.samples()) ++histogram[sample];
    int background = 0;
    for (int level = 1; level < 256; ++level)
        if (histogram[static_cast<std::size_t>(level)] >
            histogram[static_cast<std::size_t>(background)])
            background = level;
    // A row of blank paper is the same in every frame only because it is empty.
    const auto blank = [&](int row) {
        return first.contrast()[static_cast<std::size_t>(row)] <= 3 &&
               std::abs(int{first.sampleRow(row)[0]} - background) < 5;
    };
    while (header > 0 && blank(header - 1)) --header;
    while (footer > 0 && blank(height - footer)) --footer;
    return {header, footer};
}

std::vector<RepeatedChromeDetector::Element>
RepeatedChromeDetector::floatingElements(const std::vector<std::vector<RecognizedText>>& frames,
                                         Bands bands, std::int64_t frameHeight, double minimumShare,
                                         double tolerance,
                                         const std::optional<std::vector<std::int64_t>>& readFrom) {
    std::vector<Element> elements;
    if (frames.size() < 2) return elements;
    const auto near = [&](const PixelRect& a, const PixelRect& b) {
        return std::abs(a.x - b.x) <= tolerance && std::abs(a.y - b.y) <= tolerance &&
               std::abs(a.height - b.height) <= tolerance;
    };
    const auto firstRead = [&](std::size_t frame) -> double {
        if (!readFrom || frame >= readFrom->size()) return 0;
        return static_cast<double>((*readFrom)[frame]);
    };
    for (std::size_t f = 0; f < frames.size(); ++f)
        for (const auto& line : frames[f]) {
            const PixelRect& box = line.boundingBox;
            const double centre = box.y + box.height / 2;
            if (centre < static_cast<double>(bands.headerRows) ||
                centre >= static_cast<double>(frameHeight - bands.footerRows))
                continue;
            const std::string text = signature(line.string);
            if (text.empty()) continue;
            if (std::any_of(elements.begin(), elements.end(),
                            [&](const Element& e) { return e.text == text && near(e.rect, box); }))
                continue;
            std::vector<std::size_t> eligible;
            for (std::size_t k = 0; k < frames.size(); ++k)
                if (box.y >= firstRead(k)) eligible.push_back(k);
            if (eligible.size() < 2) continue;
            const auto needed = std::max<std::int64_t>(
                2, static_cast<std::int64_t>(
                       std::ceil(minimumShare * static_cast<double>(eligible.size()))));
            std::int64_t count = 1;
            for (const auto k : eligible) {
                if (k == f) continue;
                if (std::any_of(
                        frames[k].begin(), frames[k].end(), [&](const RecognizedText& other) {
                            return near(other.boundingBox, box) && signature(other.string) == text;
                        }))
                    ++count;
            }
            if (count >= needed) elements.push_back({text, box, count});
        }
    return elements;
}

std::set<std::int64_t>
RepeatedChromeDetector::repeatedIndices(const std::vector<std::optional<std::string>>& texts,
                                        const std::vector<PixelRect>& rects, double tolerance) {
    std::map<std::string, std::vector<std::size_t>> groups;
    for (std::size_t i = 0; i < texts.size() && i < rects.size(); ++i) {
        if (!texts[i]) continue;
        std::string key = signature(*texts[i]);
        if (key.empty() || graphemeCount(key) > 40) continue;
        groups[std::move(key)].push_back(i);
    }
    std::set<std::int64_t> repeated;
    for (auto& [text, group] : groups) {
        if (group.size() < 3) continue;
        while (!group.empty()) {
            const PixelRect& anchor = rects[group.front()];
            std::vector<std::size_t> aligned;
            std::vector<std::size_t> rest;
            for (const auto index : group) {
                const PixelRect& rect = rects[index];
                const bool lines =
                    std::abs(rect.minX() - anchor.minX()) <= tolerance &&
                    std::abs(std::abs(rect.height) - std::abs(anchor.height)) <= tolerance;
                (lines ? aligned : rest).push_back(index);
            }
            group = std::move(rest);
            if (aligned.size() < 3) continue;
            std::vector<double> tops;
            for (const auto index : aligned) tops.push_back(rects[index].minY());
            std::sort(tops.begin(), tops.end());
            double smallest = tops[1] - tops[0];
            double largest = smallest;
            for (std::size_t k = 2; k < tops.size(); ++k) {
                smallest = std::min(smallest, tops[k] - tops[k - 1]);
                largest = std::max(largest, tops[k] - tops[k - 1]);
            }
            if (smallest > 0 && largest <= 1.3 * smallest)
                for (const auto index : aligned) repeated.insert(static_cast<std::int64_t>(index));
        }
    }
    return repeated;
}

} // namespace vorn
