#pragma once

#include "VornAutomation/ActorSummary.hpp"
#include "VornAutomation/LibraryItemSummary.hpp"
#include "VornAutomation/WireMessageHash.hpp"

#include "VornCore/JSON/JSONCodingOptions.hpp"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <optional>
#include <string>

namespace vorn {

class JSONReader;

// One place in a Library collection: the item it shows and the caption it gives that item there.
struct CollectionEntryInfo {
    std::string id{};
    std::string itemID{};
    std::int64_t position = 0; // from 0, without gaps
    std::optional<std::string> label = std::nullopt;
    Date addedAt{};
    ActorSummary addedBy{};
    std::optional<std::string> collectionID = std::nullopt; // for entries told outside it
    std::optional<bool> excluded = std::nullopt;
    std::optional<LibraryItemSummary> item = std::nullopt;

    bool operator==(const CollectionEntryInfo&) const = default;
    nlohmann::ordered_json toJSON() const;
    static CollectionEntryInfo fromJSON(const JSONReader& in);
};

template <>
inline constexpr bool isWireMessage<CollectionEntryInfo> = true;

} // namespace vorn
