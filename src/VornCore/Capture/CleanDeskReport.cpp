#include "VornCore/Capture/CleanDeskReport.hpp"

#include "VornCore/Hashing.hpp"
#include "VornCore/JSON/JSONReader.hpp"

#include <algorithm>

namespace vorn {

CleanDeskReport CleanDeskReport::skipping(const std::set<CleanDeskItem>& items,
                                          std::string_view reason) {
    return CleanDeskReport{}.movingToSkipped(items, reason);
}

CleanDeskReport CleanDeskReport::movingToSkipped(const std::set<CleanDeskItem>& items,
                                                 std::string_view reason) const {
    if (items.empty()) return *this;
    CleanDeskReport out = *this;
    std::erase_if(out.applied, [&](CleanDeskItem item) { return items.contains(item); });

    std::set<CleanDeskItem> alreadySkipped;
    for (const auto& skip : skipped) alreadySkipped.insert(skip.item);
    // The set iterates in declaration order, so the new entries are made in that order.
    for (const CleanDeskItem item : items)
        if (!alreadySkipped.contains(item)) out.skipped.push_back({item, std::string(reason)});

    std::stable_sort(
        out.skipped.begin(), out.skipped.end(),
        [](const CleanDeskSkip& a, const CleanDeskSkip& b) { return a.item < b.item; });
    return out;
}

nlohmann::ordered_json CleanDeskReport::toJSON() const {
    return {{"applied", jsonFrom(applied)}, {"skipped", jsonFrom(skipped)}};
}

CleanDeskReport CleanDeskReport::fromJSON(const JSONReader& in) {
    return {in.required<std::vector<CleanDeskItem>>("applied"),
            in.required<std::vector<CleanDeskSkip>>("skipped")};
}

} // namespace vorn

std::size_t
std::hash<vorn::CleanDeskReport>::operator()(const vorn::CleanDeskReport& report) const noexcept {
    std::size_t seed = report.applied.size();
    for (const auto item : report.applied)
        vorn::hashCombine(seed, std::hash<vorn::CleanDeskItem>{}(item));
    vorn::hashCombine(seed, report.skipped.size());
    for (const auto& skip : report.skipped)
        vorn::hashCombine(seed, std::hash<vorn::CleanDeskSkip>{}(skip));
    return seed;
}
