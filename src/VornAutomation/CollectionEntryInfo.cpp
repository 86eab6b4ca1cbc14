#include "VornAutomation/CollectionEntryInfo.hpp"

#include "VornAutomation/WireCoding.hpp"

#include "VornCore/JSON/JSONReader.hpp"

namespace vorn {

nlohmann::ordered_json CollectionEntryInfo::toJSON() const {
    nlohmann::ordered_json out = {{"id", id}, {"itemID", itemID}, {"position", position}};
    putIfPresent(out, "label", label);
    out["addedAt"] = WireCoding::encodeDate(addedAt);
    out["addedBy"] = addedBy.toJSON();
    putIfPresent(out, "collectionID", collectionID);
    putIfPresent(out, "excluded", excluded);
    putIfPresent(out, "item", item);
    return out;
}

CollectionEntryInfo CollectionEntryInfo::fromJSON(const JSONReader& in) {
    return {.id = in.required<std::string>("id"),
            .itemID = in.required<std::string>("itemID"),
            .position = in.required<std::int64_t>("position"),
            .label = in.optional<std::string>("label"),
            .addedAt = in.required<Date>("addedAt"),
            .addedBy = in.required<ActorSummary>("addedBy"),
            .collectionID = in.optional<std::string>("collectionID"),
            .excluded = in.optional<bool>("excluded"),
            .item = in.optional<LibraryItemSummary>("item")};
}

} // namespace vorn
