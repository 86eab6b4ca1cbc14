#include "VornLibrary/CollectionPlan.hpp"

#include "Platform/SQL/SQLConnection.hpp"
#include "VornCore/SecureRandom.hpp"
#include "VornCore/Text/StringCatalogue.hpp"
#include "VornCore/Text/StringKeys.hpp"
#include "VornCore/VornError.hpp"
#include "VornDocument/Document/DocumentMetadata.hpp"
#include "VornLibrary/CaptureLibrary.hpp"

#include <algorithm>
#include <set>
#include <type_traits>
#include <variant>

namespace vorn {

namespace {

// Ids bound in one statement; well under SQLite's limit on parameters.
constexpr std::size_t lookupChunk = 500;

// The id as messages and comparisons use it: upper-case when it is a UUID, as given otherwise
// (such an id matches nothing).
std::string canonicalOrGiven(const std::string& id) {
    return DocumentMetadata::normalizedUUID(id).value_or(id);
}

VornError notMember(const std::string& itemID) {
    return VornError(VornError::Code::notFound,
                     StringCatalogue::text(strings::collectionNotMember, {{"id", itemID}}));
}

VornError negativePosition(std::int64_t value) {
    return VornError::invalidArgument(StringCatalogue::text(strings::collectionNegativePosition,
                                                            {{"value", std::to_string(value)}}));
}

} // namespace

CollectionPlan::CollectionPlan(std::string collectionID, std::string name,
                               std::optional<std::string> note, platform::SQLConnection& db)
    : m_collectionID(std::move(collectionID)), m_originalName(name), m_originalNote(note),
      m_name(std::move(name)), m_note(std::move(note)) {
    auto cursor = db.query("SELECT collection_entry.id, collection_entry.item_seq, item.id, "
                           "collection_entry.position, collection_entry.label, "
                           "collection_entry.added_at, collection_entry.added_by FROM "
                           "collection_entry JOIN item ON item.seq = collection_entry.item_seq "
                           "WHERE collection_entry.collection_id = ? ORDER BY "
                           "collection_entry.position, collection_entry.added_at, "
                           "collection_entry.id",
                           m_collectionID);
    while (cursor.next()) {
        const auto& row = cursor.row();
        auto itemID = DocumentMetadata::normalizedUUID(row.get<std::string>(2));
        if (!itemID) continue;
        Entry entry{.id = row.get<std::string>(0),
                    .itemSeq = row.get<std::int64_t>(1),
                    .itemID = std::move(*itemID),
                    .label = row.get<std::optional<std::string>>(4),
                    .addedAt = row.get<double>(5),
                    .addedBy = row.get<std::optional<std::int64_t>>(6).value_or(1)};
        m_original[entry.id] = {row.get<std::int64_t>(3), entry.label};
        m_entries.push_back(std::move(entry));
    }
}

std::vector<std::pair<std::string, std::int64_t>>
CollectionPlan::resolve(const std::vector<std::string>& ids, platform::SQLConnection& db) {
    std::vector<std::string> distinct;
    std::set<std::string> seen;
    for (const auto& id : ids) {
        auto canonical = canonicalOrGiven(id);
        if (seen.insert(canonical).second) distinct.push_back(std::move(canonical));
    }
    std::map<std::string, std::int64_t> found;
    for (std::size_t start = 0; start < distinct.size(); start += lookupChunk) {
        const auto end = std::min(distinct.size(), start + lookupChunk);
        std::vector<std::string> chunk(distinct.begin() + static_cast<std::ptrdiff_t>(start),
                                       distinct.begin() + static_cast<std::ptrdiff_t>(end));
        // Sorted, so equal requests prepare identical statements.
        std::sort(chunk.begin(), chunk.end());
        std::string placeholders;
        for (std::size_t i = 0; i < chunk.size(); ++i) placeholders += i == 0 ? "?" : ",?";
        auto cursor = db.prepare("SELECT seq, id FROM item WHERE id IN (" + placeholders + ")");
        cursor.statement().bindList(chunk);
        while (cursor.next()) {
            const auto id = DocumentMetadata::normalizedUUID(cursor.row().get<std::string>(1));
            if (id) found[*id] = cursor.row().get<std::int64_t>(0);
        }
    }
    std::vector<std::pair<std::string, std::int64_t>> resolved;
    resolved.reserve(distinct.size());
    for (const auto& id : distinct) {
        const auto match = found.find(id);
        if (match == found.end())
            throw VornError(VornError::Code::notFound,
                            StringCatalogue::text(strings::libraryNoItem, {{"id", id}}));
        resolved.emplace_back(id, match->second);
    }
    return resolved;
}

std::vector<CollectionPlan::Entry>::iterator CollectionPlan::member(const std::string& itemID) {
    const auto canonical = canonicalOrGiven(itemID);
    const auto found = std::find_if(m_entries.begin(), m_entries.end(),
                                    [&](const Entry& entry) { return entry.itemID == canonical; });
    if (found == m_entries.end()) throw notMember(canonical);
    return found;
}

void CollectionPlan::apply(const CollectionMutation& mutation, std::int64_t actorID, double now,
                           platform::SQLConnection& db) {
    using M = CollectionMutation;
    std::visit(
        [&](const auto& change) {
            using T = std::decay_t<decltype(change)>;
            if constexpr (std::is_same_v<T, M::Rename>) {
                m_name = CaptureLibrary::collectionName(change.name);
            } else if constexpr (std::is_same_v<T, M::SetNote>) {
                m_note = CaptureLibrary::normalizedNote(change.note);
            } else if constexpr (std::is_same_v<T, M::Add>) {
                const auto label = CaptureLibrary::normalizedLabel(change.label);
                const auto count = static_cast<std::int64_t>(m_entries.size());
                if (change.at && *change.at < 0) throw negativePosition(*change.at);
                auto index = change.at ? std::min(*change.at, count) : count;
                for (const auto& [itemID, seq] : resolve(change.itemIDs, db)) {
                    const auto present = std::find_if(
                        m_entries.begin(), m_entries.end(),
                        [seq = seq](const Entry& entry) { return entry.itemSeq == seq; });
                    if (present != m_entries.end()) {
                        if (label) present->label = label;
                        continue;
                    }
                    Entry entry;
                    if (const auto back = m_removed.find(seq); back != m_removed.end()) {
                        entry = back->second;
                        m_removed.erase(back);
                    } else {
                        entry = {.id = SecureRandom::uuid(),
                                 .itemSeq = seq,
                                 .itemID = itemID,
                                 .label = std::nullopt,
                                 .addedAt = now,
                                 .addedBy = actorID};
                    }
                    if (label) entry.label = label;
                    m_entries.insert(m_entries.begin() + index, std::move(entry));
                    ++index;
                }
            } else if constexpr (std::is_same_v<T, M::Remove>) {
                std::set<std::string> listed;
                for (const auto& id : change.itemIDs) listed.insert(canonicalOrGiven(id));
                std::vector<Entry> kept;
                for (auto& entry : m_entries) {
                    if (!listed.contains(entry.itemID)) {
                        kept.push_back(std::move(entry));
                    } else if (m_original.contains(entry.id)) {
                        m_removed[entry.itemSeq] = std::move(entry);
                    }
                }
                m_entries = std::move(kept);
            } else if constexpr (std::is_same_v<T, M::Move>) {
                if (change.to < 0) throw negativePosition(change.to);
                const auto found = member(change.itemID);
                auto entry = std::move(*found);
                m_entries.erase(found);
                const auto to = std::min(change.to, static_cast<std::int64_t>(m_entries.size()));
                m_entries.insert(m_entries.begin() + to, std::move(entry));
            } else if constexpr (std::is_same_v<T, M::SetOrder>) {
                std::vector<std::string> wanted;
                for (const auto& id : change.itemIDs) wanted.push_back(canonicalOrGiven(id));
                std::map<std::string, Entry*> byItem;
                for (auto& entry : m_entries) byItem[entry.itemID] = &entry;
                const std::set<std::string> distinct(wanted.begin(), wanted.end());
                bool matches =
                    wanted.size() == m_entries.size() && distinct.size() == wanted.size();
                for (const auto& id : wanted) matches = matches && byItem.contains(id);
                if (!matches)
                    throw VornError::invalidArgument(
                        StringCatalogue::text(strings::collectionOrderNotPermutation,
                                              {{"count", std::to_string(m_entries.size())}}));
                std::vector<Entry> ordered;
                ordered.reserve(wanted.size());
                for (const auto& id : wanted) ordered.push_back(std::move(*byItem[id]));
                m_entries = std::move(ordered);
            } else if constexpr (std::is_same_v<T, M::SetLabel>) {
                const auto label = CaptureLibrary::normalizedLabel(change.label);
                member(change.itemID)->label = label;
            } else {
                auto note = LibraryItem::normalizedNote(change.note);
                const auto found = member(change.itemID);
                m_notes[found->itemSeq] = {found->itemID, std::move(note)};
            }
        },
        mutation.change);
}

bool CollectionPlan::commit(platform::SQLConnection& db) {
    bool changed = m_name != m_originalName || m_note != m_originalNote;
    std::set<std::string> kept;
    for (const auto& entry : m_entries) kept.insert(entry.id);
    for (const auto& [id, original] : m_original) {
        if (kept.contains(id)) continue;
        db.execute("DELETE FROM collection_entry WHERE id = ?", id);
        changed = true;
    }
    for (std::size_t index = 0; index < m_entries.size(); ++index) {
        const auto& entry = m_entries[index];
        const auto position = static_cast<std::int64_t>(index);
        const auto original = m_original.find(entry.id);
        if (original == m_original.end()) {
            db.execute("INSERT INTO collection_entry (id, collection_id, item_seq, position, "
                       "label, added_at, added_by) VALUES (?, ?, ?, ?, ?, ?, ?)",
                       entry.id, m_collectionID, entry.itemSeq, position, entry.label,
                       entry.addedAt, entry.addedBy);
            changed = true;
        } else if (original->second.position != position || original->second.label != entry.label) {
            db.execute("UPDATE collection_entry SET position = ?, label = ? WHERE id = ?", position,
                       entry.label, entry.id);
            changed = true;
        }
    }
    return changed;
}

std::vector<std::string> CollectionPlan::commitNotes(std::int64_t actorID, double now,
                                                     platform::SQLConnection& db) {
    std::vector<std::string> written;
    for (const auto& [seq, recorded] : m_notes) {
        const auto stored =
            db.fetchOne<std::optional<std::string>>("SELECT note FROM item WHERE seq = ?", seq);
        if (!stored || *stored == recorded.note) continue;
        db.execute("UPDATE item SET note = ?, updated_at = ?, changed_by = ? WHERE seq = ?",
                   recorded.note, now, actorID, seq);
        written.push_back(recorded.itemID);
    }
    return written;
}

std::vector<std::string> CollectionPlan::membershipChangedItemIDs() const {
    std::vector<std::string> changed;
    std::set<std::string> present;
    for (const auto& entry : m_entries) {
        present.insert(entry.id);
        if (!m_original.contains(entry.id)) changed.push_back(entry.itemID);
    }
    for (const auto& [seq, entry] : m_removed)
        if (!present.contains(entry.id)) changed.push_back(entry.itemID);
    return changed;
}

} // namespace vorn
