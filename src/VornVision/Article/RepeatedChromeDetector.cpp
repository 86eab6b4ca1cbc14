#include "VornVision/Article/RepeatedChromeDetector.hpp"

#include "VornCore/Text/GraphemeClusters.hpp"
#include "VornVision/Article/ArticleRulePack.hpp"

#include <algorithm>
#include <cmath>
#include <map>

namespace vorn {

std::string RepeatedChromeDetector::signature(std::string_view text) {
    return ArticleRulePack::normalize(text);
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
