#include "VornLibrary/LibraryCollection.hpp"

#include "VornCore/Hashing.hpp"
#include "VornCore/JSON/JSONReader.hpp"
#include "VornDocument/Document/DocumentMetadata.hpp"

#include <nlohmann/json.hpp>

namespace vorn {

namespace {

std::string requiredUUID(const JSONReader& in, std::string_view key) {
    const auto text = in.required<std::string>(key);
    const auto uuid = DocumentMetadata::normalizedUUID(text);
    if (!uuid) in.fail(key, "must be a UUID");
    return *uuid;
}

std::optional<std::string> optionalUUID(const JSONReader& in, std::string_view key) {
    if (!in.contains(key)) return std::nullopt;
    return requiredUUID(in, key);
}

std::size_t hashList(const std::vector<std::string>& values) {
    std::size_t seed = values.size();
    for (const auto& value : values) hashCombine(seed, std::hash<std::string>{}(value));
    return seed;
}

} // namespace

nlohmann::ordered_json LibraryCollection::toJSON(const JSONCodingOptions& options) const {
    nlohmann::ordered_json out = {{"id", id}, {"name", name}};
    putIfPresent(out, "note", note);
    out["createdAt"] = encodeDate(createdAt, options);
    out["updatedAt"] = encodeDate(updatedAt, options);
    out["revision"] = revision;
    out["createdBy"] = createdBy.toJSON();
    out["entryCount"] = entryCount;
    putIfPresent(out, "coverItemID", coverItemID);
    return out;
}

LibraryCollection LibraryCollection::fromJSON(const JSONReader& in) {
    const auto createdAt = in.required<Date>("createdAt");
    const auto createdBy = in.optionalMember("createdBy");
    return {.id = requiredUUID(in, "id"),
            .name = in.required<std::string>("name"),
            .note = in.optional<std::string>("note"),
            .createdAt = createdAt,
            .updatedAt = in.optional<Date>("updatedAt").value_or(createdAt),
            .revision = in.optional<std::int64_t>("revision").value_or(1),
            .createdBy = createdBy ? LibraryActor::fromJSON(*createdBy) : LibraryActor::user(),
            .entryCount = in.optional<std::int64_t>("entryCount").value_or(0),
            .coverItemID = optionalUUID(in, "coverItemID")};
}

nlohmann::ordered_json CollectionEntry::toJSON(const JSONCodingOptions& options) const {
    nlohmann::ordered_json out = {{"id", id}, {"itemID", itemID}, {"position", position}};
    putIfPresent(out, "label", label);
    out["addedAt"] = encodeDate(addedAt, options);
    out["addedBy"] = addedBy.toJSON();
    return out;
}

CollectionEntry CollectionEntry::fromJSON(const JSONReader& in) {
    return {.id = requiredUUID(in, "id"),
            .itemID = requiredUUID(in, "itemID"),
            .position = in.required<std::int64_t>("position"),
            .label = in.optional<std::string>("label"),
            .addedAt = in.required<Date>("addedAt"),
            .addedBy = LibraryActor::fromJSON(in.member("addedBy"))};
}

std::vector<std::string> CollectionContents::itemIDs() const {
    std::vector<std::string> ids;
    ids.reserve(entries.size());
    for (const auto& entry : entries) ids.push_back(entry.itemID);
    return ids;
}

} // namespace vorn

std::size_t std::hash<vorn::LibraryCollection>::operator()(
    const vorn::LibraryCollection& collection) const noexcept {
    std::size_t seed = vorn::hashValues(collection.id, collection.name);
    vorn::hashCombine(seed, vorn::hashOptional(collection.note));
    vorn::hashCombine(seed, vorn::hashDate(collection.createdAt));
    vorn::hashCombine(seed, vorn::hashDate(collection.updatedAt));
    vorn::hashCombine(
        seed, vorn::hashValues(collection.revision, collection.createdBy, collection.entryCount));
    vorn::hashCombine(seed, vorn::hashOptional(collection.coverItemID));
    return seed;
}

std::size_t
std::hash<vorn::CollectionEntry>::operator()(const vorn::CollectionEntry& entry) const noexcept {
    std::size_t seed = vorn::hashValues(entry.id, entry.itemID, entry.position);
    vorn::hashCombine(seed, vorn::hashOptional(entry.label));
    vorn::hashCombine(seed, vorn::hashDate(entry.addedAt));
    vorn::hashCombine(seed, std::hash<vorn::LibraryActor>{}(entry.addedBy));
    return seed;
}

std::size_t std::hash<vorn::CollectionMutation>::operator()(
    const vorn::CollectionMutation& mutation) const noexcept {
    using M = vorn::CollectionMutation;
    std::size_t seed = mutation.change.index();
    std::visit(
        [&seed](const auto& change) {
            using T = std::decay_t<decltype(change)>;
            if constexpr (std::is_same_v<T, M::Rename>) {
                vorn::hashCombine(seed, std::hash<std::string>{}(change.name));
            } else if constexpr (std::is_same_v<T, M::SetNote>) {
                vorn::hashCombine(seed, vorn::hashOptional(change.note));
            } else if constexpr (std::is_same_v<T, M::Add>) {
                vorn::hashCombine(seed, vorn::hashList(change.itemIDs));
                vorn::hashCombine(seed, vorn::hashOptional(change.at));
                vorn::hashCombine(seed, vorn::hashOptional(change.label));
            } else if constexpr (std::is_same_v<T, M::Remove> || std::is_same_v<T, M::SetOrder>) {
                vorn::hashCombine(seed, vorn::hashList(change.itemIDs));
            } else if constexpr (std::is_same_v<T, M::Move>) {
                vorn::hashCombine(seed, vorn::hashValues(change.itemID, change.to));
            } else if constexpr (std::is_same_v<T, M::SetLabel>) {
                vorn::hashCombine(seed, std::hash<std::string>{}(change.itemID));
                vorn::hashCombine(seed, vorn::hashOptional(change.label));
            } else {
                vorn::hashCombine(seed, std::hash<std::string>{}(change.itemID));
                vorn::hashCombine(seed, vorn::hashOptional(change.note));
            }
        },
        mutation.change);
    return seed;
}
