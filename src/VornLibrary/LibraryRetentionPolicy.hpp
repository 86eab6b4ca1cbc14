#pragma once

#include <nlohmann/json_fwd.hpp>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vorn {

class JSONReader;

// How long Library items may stay and how many bytes they may take together, for the periodic
// clean-up. A limit is in force only when present and at least 1: absent, 0 and negative all
// mean no limit, yet they stay distinct values (an absent limit equals only an absent one).
// A plain value.
struct LibraryRetentionPolicy {
    std::optional<std::int64_t> maxAgeDays{};
    std::optional<std::int64_t> maxTotalBytes{};

    static const LibraryRetentionPolicy keepEverything;

    bool isUnlimited() const;

    bool operator==(const LibraryRetentionPolicy&) const = default;

    // {"maxAgeDays":…,"maxTotalBytes":…}, each key only when present. Reading takes a missing
    // key or null as absent and ignores unknown keys.
    nlohmann::ordered_json toJSON() const;
    static LibraryRetentionPolicy fromJSON(const JSONReader& in);
};

// What one clean-up pass removed: the items' ids in the order removed and the sum of their
// stored sizes. A plain value.
struct LibraryPruneReport {
    std::vector<std::string> removedIDs{};
    std::int64_t freedBytes = 0;

    bool operator==(const LibraryPruneReport&) const = default;
};

} // namespace vorn

template <>
struct std::hash<vorn::LibraryRetentionPolicy> {
    std::size_t operator()(const vorn::LibraryRetentionPolicy& policy) const noexcept;
};

template <>
struct std::hash<vorn::LibraryPruneReport> {
    std::size_t operator()(const vorn::LibraryPruneReport& report) const noexcept;
};
