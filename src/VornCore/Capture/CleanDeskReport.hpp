#pragma once

#include "VornCore/Capture/CleanDeskItem.hpp"
#include "VornCore/Capture/CleanDeskSkip.hpp"

#include <nlohmann/json_fwd.hpp>

#include <cstddef>
#include <set>
#include <string>
#include <vector>

namespace vorn {

class JSONReader;

// What clean desk did for one capture or recording: the requested items it left out and the
// ones it skipped, with reasons. The lists are kept exactly as given (no sorting, merging or
// removing duplicates) and compare element by element, so order matters to equality.
struct CleanDeskReport {
    std::vector<CleanDeskItem> applied;
    std::vector<CleanDeskSkip> skipped;

    bool isEmpty() const { return applied.empty() && skipped.empty(); }

    // A report that skips every given item for one reason, in declaration order, applying none.
    static CleanDeskReport skipping(const std::set<CleanDeskItem>& items, std::string_view reason);

    // A copy with the given items moved from applied to skipped. An item that is already skipped
    // keeps its old reason; the others get the given one. Any non-empty move leaves the whole
    // skipped list sorted by item in declaration order (stable); an empty one changes nothing.
    CleanDeskReport movingToSkipped(const std::set<CleanDeskItem>& items,
                                    std::string_view reason) const;

    bool operator==(const CleanDeskReport&) const = default;

    nlohmann::ordered_json toJSON() const;
    static CleanDeskReport fromJSON(const JSONReader& in);
};

} // namespace vorn

template <>
struct std::hash<vorn::CleanDeskReport> {
    std::size_t operator()(const vorn::CleanDeskReport& report) const noexcept;
};
