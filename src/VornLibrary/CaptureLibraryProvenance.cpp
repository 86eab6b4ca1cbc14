#include "VornLibrary/CaptureLibrary.hpp"

#include "Platform/SQL/SQLConnection.hpp"
#include "VornCore/Text/StringCatalogue.hpp"
#include "VornCore/Text/StringKeys.hpp"
#include "VornDocument/Document/DocumentMetadata.hpp"
#include "VornLibrary/ItemRow.hpp"

#include <chrono>

namespace vorn {

namespace {

// How many links the cycle check follows before it calls a chain too long.
constexpr int chainReadBudget = 10'000;

VornError invalid(StringKey key, const std::string& id) {
    return VornError::invalidArgument(StringCatalogue::text(key, {{"id", id}}));
}

// Walks up from the new parent: meeting the item itself would close a cycle.
void checkNoCycle(platform::SQLConnection& db, std::int64_t parentSeq, std::int64_t itemSeq,
                  const std::string& itemID) {
    std::optional<std::int64_t> node = parentSeq;
    int budget = chainReadBudget;
    while (node) {
        if (*node == itemSeq) throw invalid(strings::libraryDerivationCycle, itemID);
        if (budget == 0) throw invalid(strings::libraryDerivationTooLong, itemID);
        --budget;
        auto cursor = db.query("SELECT derived_from FROM item WHERE seq = ?", *node);
        node = cursor.next() ? cursor.row().get<std::optional<std::int64_t>>(0) : std::nullopt;
    }
}

bool creatorMatches(const LibraryActor& expected, const std::optional<std::string>& kind,
                    const std::optional<std::string>& key) {
    if (!kind || !key) return false;
    if (!expected.agent) return *kind == "user" && *key == "user";
    return *kind == "agent" && *key == expected.agent->key;
}

} // namespace

asio::awaitable<bool>
CaptureLibrary::setProvenance(std::string id, ArtifactOrigin origin,
                              std::optional<std::string> derivedFrom,
                              std::optional<LibraryProvenanceExpectation> onlyIf) {
    const auto canonical = checkedID(id);
    std::optional<std::string> parentID;
    if (derivedFrom) parentID = checkedID(*derivedFrom);
    if (parentID == canonical) throw invalid(strings::libraryDerivedFromItself, canonical);
    std::optional<std::string> expectedParent;
    if (onlyIf && onlyIf->derivedFrom) expectedParent = checkedID(*onlyIf->derivedFrom);
    const auto now = librarySeconds(std::chrono::system_clock::now());
    auto body = [&](platform::SQLConnection& db) {
        std::int64_t seq = 0;
        std::optional<ArtifactOrigin> currentOrigin;
        std::optional<std::int64_t> currentParentSeq;
        std::optional<std::string> currentParent, creatorKind, creatorKey;
        {
            auto cursor = db.query(
                "SELECT item.seq, item.origin, item.derived_from,\n       (SELECT d.id FROM item "
                "d WHERE d.seq = item.derived_from) AS derived_from_id,\n       actor.kind AS "
                "creator_kind, actor.key AS creator_key\nFROM item LEFT JOIN actor ON actor.id = "
                "item.created_by\nWHERE item.id = ?",
                canonical);
            if (!cursor.next()) throw noItem(canonical, VornError::Code::notFound);
            const auto& row = cursor.row();
            seq = row.get<std::int64_t>(0);
            if (const auto text = row.get<std::optional<std::string>>(1))
                currentOrigin = artifactOriginFromRawValue(*text);
            currentParentSeq = row.get<std::optional<std::int64_t>>(2);
            if (const auto text = row.get<std::optional<std::string>>(3))
                currentParent = DocumentMetadata::normalizedUUID(*text);
            creatorKind = row.get<std::optional<std::string>>(4);
            creatorKey = row.get<std::optional<std::string>>(5);
        }
        if (onlyIf) {
            if (currentOrigin != onlyIf->origin) return false;
            if (currentParent != expectedParent) return false;
            if (onlyIf->createdBy && !creatorMatches(*onlyIf->createdBy, creatorKind, creatorKey))
                return false;
        }
        std::optional<std::int64_t> parentSeq;
        if (parentID) {
            parentSeq = db.fetchOne<std::int64_t>("SELECT seq FROM item WHERE id = ?", *parentID);
            if (!parentSeq)
                throw VornError(
                    VornError::Code::notFound,
                    StringCatalogue::text(strings::libraryNoParentItem, {{"id", *parentID}}));
            checkNoCycle(db, *parentSeq, seq, canonical);
        }
        if (currentOrigin == origin && currentParentSeq == parentSeq) return false;
        db.execute("UPDATE item SET origin = ?, derived_from = ?, updated_at = ? WHERE seq = ?",
                   rawValue(origin), parentSeq, now, seq);
        return true;
    };
    const bool changed = co_await write(std::move(body));
    if (changed) m_broadcaster.send(LibraryChange::updated({canonical}));
    co_return changed;
}

} // namespace vorn
