#pragma once

#include "VornLibrary/LibraryCollection.hpp"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace vorn {

namespace platform {
class SQLConnection;
}

// The row changes one collection edit makes, worked out in memory. Lives inside the edit's
// write transaction: loaded, given the mutations in order, committed once, then dropped. Every
// failure is a VornError that abandons the edit; the transaction's rollback undoes the rest.
class CollectionPlan {
public:
    struct Entry {
        std::string id;
        std::int64_t itemSeq = 0;
        std::string itemID;
        std::optional<std::string> label;
        double addedAt = 0;
        std::int64_t addedBy = 1;
    };

    // Loads the entries in collection order; a row whose item id is no UUID is left alone.
    CollectionPlan(std::string collectionID, std::string name, std::optional<std::string> note,
                   platform::SQLConnection& db);

    // (item id, item seq) for each distinct id, in the order given. not_found for the first id
    // without an item.
    static std::vector<std::pair<std::string, std::int64_t>>
    resolve(const std::vector<std::string>& ids, platform::SQLConnection& db);

    void apply(const CollectionMutation& mutation, std::int64_t actorID, double now,
               platform::SQLConnection& db);
    // Deletes, then rewrites and inserts only the entry rows that differ. True when the name or
    // note changed or any row was written.
    bool commit(platform::SQLConnection& db);
    // Writes the notes that differ from the stored ones; their item ids in item seq order.
    std::vector<std::string> commitNotes(std::int64_t actorID, double now,
                                         platform::SQLConnection& db);
    // Items that joined or left, an item taken out and put back not among them.
    std::vector<std::string> membershipChangedItemIDs() const;

    const std::string& name() const { return m_name; }
    const std::optional<std::string>& note() const { return m_note; }

private:
    struct Original {
        std::int64_t position = 0;
        std::optional<std::string> label;
    };
    struct Note {
        std::string itemID;
        std::optional<std::string> note;
    };

    std::vector<Entry>::iterator member(const std::string& itemID);

    std::string m_collectionID;
    std::string m_originalName;
    std::optional<std::string> m_originalNote;
    std::string m_name;
    std::optional<std::string> m_note;
    std::map<std::string, Original> m_original;
    std::vector<Entry> m_entries;
    std::map<std::int64_t, Entry> m_removed;
    std::map<std::int64_t, Note> m_notes;
};

} // namespace vorn
