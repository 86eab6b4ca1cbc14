#include "VornLibrary/LibraryRetentionPolicy.hpp"

#include "VornCore/Hashing.hpp"
#include "VornCore/JSON/JSONReader.hpp"

#include <nlohmann/json.hpp>

namespace vorn {

namespace {

bool inForce(const std::optional<std::int64_t>& limit) { return limit && *limit >= 1; }

} // namespace

const LibraryRetentionPolicy LibraryRetentionPolicy::keepEverything{};

bool LibraryRetentionPolicy::isUnlimited() const {
    return !inForce(maxAgeDays) && !inForce(maxTotalBytes);
}

nlohmann::ordered_json LibraryRetentionPolicy::toJSON() const {
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    if (maxAgeDays) out["maxAgeDays"] = *maxAgeDays;
    if (maxTotalBytes) out["maxTotalBytes"] = *maxTotalBytes;
    return out;
}

LibraryRetentionPolicy LibraryRetentionPolicy::fromJSON(const JSONReader& in) {
    return {.maxAgeDays = in.optional<std::int64_t>("maxAgeDays"),
            .maxTotalBytes = in.optional<std::int64_t>("maxTotalBytes")};
}

} // namespace vorn

std::size_t std::hash<vorn::LibraryRetentionPolicy>::operator()(
    const vorn::LibraryRetentionPolicy& policy) const noexcept {
    return vorn::hashValues(policy.maxAgeDays, policy.maxTotalBytes);
}

std::size_t std::hash<vorn::LibraryPruneReport>::operator()(
    const vorn::LibraryPruneReport& report) const noexcept {
    std::size_t seed = std::hash<std::size_t>{}(report.removedIDs.size());
    for (const auto& id : report.removedIDs) vorn::hashCombine(seed, std::hash<std::string>{}(id));
    vorn::hashCombine(seed, std::hash<std::int64_t>{}(report.freedBytes));
    return seed;
}
