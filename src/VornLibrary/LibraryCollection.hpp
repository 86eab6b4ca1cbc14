#pragma once

#include "VornCore/JSON/JSONCodingOptions.hpp"
#include "VornLibrary/LibraryActor.hpp"
#include "VornLibrary/LibraryItem.hpp"

#include <nlohmann/json_fwd.hpp>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace vorn {

class JSONReader;

// A named, ordered list of Library items. A plain value read out of the store: copy it, compare
// it, send it to any thread; it never refers to the database. Identity is `id`. Ids are
// canonical upper-case UUID texts.
struct LibraryCollection {
    // The longest entry label, in user-perceived characters.
    static constexpr std::size_t maxLabelLength = 200;

    std::string id{};
    std::string name{};
    std::optional<std::string> note{};
    Date createdAt{};
    Date updatedAt = createdAt;
    // The version token for optimistic concurrency: one higher after every effective change.
    std::int64_t revision = 1;
    LibraryActor createdBy{};
    std::int64_t entryCount = 0;              // worked out when read
    std::optional<std::string> coverItemID{}; // the first entry's item; worked out when read

    bool operator==(const LibraryCollection&) const = default;

    // Field names as keys; `note` and `coverItemID` left out when none. Reading needs `id`,
    // `name` and `createdAt`; the others fall back on `createdAt`, 1, the user, 0 and none.
    nlohmann::ordered_json toJSON(const JSONCodingOptions& options = {}) const;
    static LibraryCollection fromJSON(const JSONReader& in);
};

// One membership of an item in a collection. Its id survives moves, relabelling and a removal
// undone within one batch.
struct CollectionEntry {
    std::string id{};
    std::string itemID{};
    std::int64_t position = 0; // 0-based
    std::optional<std::string> label{};
    Date addedAt{};
    LibraryActor addedBy{};

    bool operator==(const CollectionEntry&) const = default;

    // Every key is needed when reading except `label`, which is left out when none.
    nlohmann::ordered_json toJSON(const JSONCodingOptions& options = {}) const;
    static CollectionEntry fromJSON(const JSONReader& in);
};

// A collection with its entries in collection order and, at the same index, each entry's item.
struct CollectionContents {
    LibraryCollection collection{};
    std::vector<CollectionEntry> entries{};
    std::vector<LibraryItem> items{};

    bool operator==(const CollectionContents&) const = default;

    std::vector<std::string> itemIDs() const;
};

// One edit of a collection; the store applies a list of them as one batch.
struct CollectionMutation {
    struct Rename {
        std::string name;
        bool operator==(const Rename&) const = default;
    };
    struct SetNote {
        std::optional<std::string> note;
        bool operator==(const SetNote&) const = default;
    };
    struct Add {
        std::vector<std::string> itemIDs;
        std::optional<std::int64_t> at; // none: append
        std::optional<std::string> label;
        bool operator==(const Add&) const = default;
    };
    struct Remove {
        std::vector<std::string> itemIDs;
        bool operator==(const Remove&) const = default;
    };
    struct Move {
        std::string itemID;
        std::int64_t to = 0;
        bool operator==(const Move&) const = default;
    };
    struct SetOrder {
        std::vector<std::string> itemIDs;
        bool operator==(const SetOrder&) const = default;
    };
    struct SetLabel {
        std::string itemID;
        std::optional<std::string> label;
        bool operator==(const SetLabel&) const = default;
    };
    struct SetItemNote {
        std::string itemID;
        std::optional<std::string> note;
        bool operator==(const SetItemNote&) const = default;
    };

    std::variant<Rename, SetNote, Add, Remove, Move, SetOrder, SetLabel, SetItemNote> change;

    static CollectionMutation rename(std::string name) { return {Rename{std::move(name)}}; }
    static CollectionMutation setNote(std::optional<std::string> note) {
        return {SetNote{std::move(note)}};
    }
    static CollectionMutation add(std::vector<std::string> itemIDs,
                                  std::optional<std::int64_t> at = std::nullopt,
                                  std::optional<std::string> label = std::nullopt) {
        return {Add{std::move(itemIDs), at, std::move(label)}};
    }
    static CollectionMutation remove(std::vector<std::string> itemIDs) {
        return {Remove{std::move(itemIDs)}};
    }
    static CollectionMutation move(std::string itemID, std::int64_t to) {
        return {Move{std::move(itemID), to}};
    }
    static CollectionMutation setOrder(std::vector<std::string> itemIDs) {
        return {SetOrder{std::move(itemIDs)}};
    }
    static CollectionMutation setLabel(std::string itemID, std::optional<std::string> label) {
        return {SetLabel{std::move(itemID), std::move(label)}};
    }
    static CollectionMutation setItemNote(std::string itemID, std::optional<std::string> note) {
        return {SetItemNote{std::move(itemID), std::move(note)}};
    }

    bool operator==(const CollectionMutation&) const = default;
};

} // namespace vorn

template <>
struct std::hash<vorn::LibraryCollection> {
    std::size_t operator()(const vorn::LibraryCollection& collection) const noexcept;
};
template <>
struct std::hash<vorn::CollectionEntry> {
    std::size_t operator()(const vorn::CollectionEntry& entry) const noexcept;
};
template <>
struct std::hash<vorn::CollectionMutation> {
    std::size_t operator()(const vorn::CollectionMutation& mutation) const noexcept;
};
