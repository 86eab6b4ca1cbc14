#include "VornDocument/Document/DocumentMigrator.hpp"

#include "VornCore/Identity/ProductIdentity.hpp"
#include "VornCore/VornError.hpp"
#include "VornDocument/Document/DocumentCodec.hpp"

#include <fmt/format.h>

#include <array>
#include <string_view>

namespace vorn {

namespace {

[[noreturn]] void refuse(const std::string& message) {
    throw VornError(DocumentCodec::invalidDocument, message);
}

// The canvas object, when the document has one; a member counts whatever its value.
const JSONValue::Object* canvasOf(const JSONValue::Object& document) {
    const auto found = document.find("canvas");
    return found == document.end() ? nullptr : found->second.objectValue();
}

template <std::size_t N>
void refuseCanvasMembers(const JSONValue::Object& document,
                         const std::array<std::string_view, N>& members, int version,
                         std::string_view fileSays) {
    const auto* canvas = canvasOf(document);
    if (!canvas) return;
    for (const auto member : members)
        if (canvas->contains(member))
            refuse(fmt::format("canvas.{} needs schema version {} or later; the file says {}",
                               member, version, fileSays));
}

// Calls the check on every item object with its position among all elements; the first
// refusal ends the walk.
template <class Check>
void forEachItem(const JSONValue::Object& document, Check check) {
    const auto found = document.find("items");
    if (found == document.end()) return;
    const auto* items = found->second.arrayValue();
    if (!items) return;
    for (std::size_t i = 0; i < items->size(); ++i)
        if (const auto* item = (*items)[i].objectValue()) check(i, *item);
}

constexpr std::string_view olderVersion = "an older version";
constexpr std::string_view versionOne = "vornhold.document/1";

void checkVersion2(JSONValue::Object& document) {
    forEachItem(document, [](std::size_t i, const JSONValue::Object& item) {
        const auto type = item.find("type");
        if (type == item.end()) return;
        const auto* name = type->second.stringValue();
        if (name && (*name == "stamp" || *name == "star" || *name == "polygon" || *name == "fill"))
            refuse(fmt::format("items[{}] is a '{}' item, which needs schema version 2 or later; "
                               "the file says {}",
                               i, *name, versionOne));
    });
    refuseCanvasMembers<3>(document, {"cutouts", "border", "edgeEffect"}, 2, versionOne);
}

void checkVersion3(JSONValue::Object& document) {
    refuseCanvasMembers<2>(document, {"size", "mark"}, 3, olderVersion);
    const auto* canvas = canvasOf(document);
    if (!canvas) return;
    const auto background = canvas->find("background");
    if (background == canvas->end()) return;
    const auto* type = background->second["type"];
    if (type && type->stringValue() && *type->stringValue() == "wallpaper")
        refuse(
            fmt::format("a wallpaper background needs schema version 3 or later; the file says {}",
                        olderVersion));
}

void checkVersion4(JSONValue::Object& document) {
    refuseCanvasMembers<2>(document, {"inset", "grain"}, 4, olderVersion);
    forEachItem(document, [](std::size_t i, const JSONValue::Object& item) {
        for (const std::string_view member : {"textOnly", "blurType"})
            if (item.contains(member))
                refuse(fmt::format("items[{}].{} needs schema version 4 or later; the file says {}",
                                   i, member, olderVersion));
    });
}

void checkVersion5(JSONValue::Object& document) {
    refuseCanvasMembers<2>(document, {"watermark", "subject"}, 5, olderVersion);
}

} // namespace

const DocumentMigration& DocumentMigration::v1() {
    static const DocumentMigration step{1, "baseline (no-op)", [](JSONValue::Object&) {}};
    return step;
}

const DocumentMigration& DocumentMigration::v2() {
    static const DocumentMigration step{
        2, "adds stamp, star, polygon, fill, rotation, cutouts, border and edge effects (additive)",
        checkVersion2};
    return step;
}

const DocumentMigration& DocumentMigration::v3() {
    static const DocumentMigration step{
        3, "adds canvas size, the made-with mark and wallpaper backgrounds (additive)",
        checkVersion3};
    return step;
}

const DocumentMigration& DocumentMigration::v4() {
    static const DocumentMigration step{
        4, "adds text-only markup, secure blur, and the frame's inset and grain (additive)",
        checkVersion4};
    return step;
}

const DocumentMigration& DocumentMigration::v5() {
    static const DocumentMigration step{
        5, "adds the user's own watermark and a lifted subject (additive)", checkVersion5};
    return step;
}

DocumentMigrator::DocumentMigrator(int currentVersion,
                                   const std::vector<DocumentMigration>& migrations)
    : m_currentVersion(currentVersion) {
    for (const auto& migration : migrations) m_steps.insert_or_assign(migration.version, migration);
    bool complete =
        currentVersion >= 1 && migrations.size() == static_cast<std::size_t>(currentVersion);
    for (int version = 1; complete && version <= currentVersion; ++version)
        complete = m_steps.contains(version);
    if (!complete)
        throw VornError::internalError(
            fmt::format("a document migrator to version {} needs one step for each version from 1",
                        currentVersion));
}

const DocumentMigrator& DocumentMigrator::standard() {
    static const DocumentMigrator migrator(5, {DocumentMigration::v1(), DocumentMigration::v2(),
                                               DocumentMigration::v3(), DocumentMigration::v4(),
                                               DocumentMigration::v5()});
    return migrator;
}

std::vector<DocumentMigration> DocumentMigrator::migrations() const {
    std::vector<DocumentMigration> out;
    for (const auto& [version, step] : m_steps)
        if (version >= 1 && version <= m_currentVersion) out.push_back(step);
    return out;
}

JSONValue::Object DocumentMigrator::migrate(JSONValue::Object object,
                                            long long declaredVersion) const {
    if (declaredVersion < 1)
        throw VornError(
            DocumentCodec::unsupportedDocumentVersion,
            fmt::format("document schema version {} does not exist; versions start at 1",
                        declaredVersion));
    if (declaredVersion > m_currentVersion)
        throw VornError(DocumentCodec::unsupportedDocumentVersion,
                        fmt::format("document uses schema version {}, newer than this build "
                                    "supports ({}); update {} to open it",
                                    declaredVersion, m_currentVersion, ProductIdentity::name()));
    for (auto version = declaredVersion + 1; version <= m_currentVersion; ++version) {
        const auto step = m_steps.find(static_cast<int>(version));
        if (step == m_steps.end())
            throw VornError(DocumentCodec::unsupportedDocumentVersion,
                            fmt::format("no migration to document schema version {}", version));
        step->second.transform(object);
    }
    object.insert_or_assign("schema", JSONValue(DocumentCodec::schemaString(m_currentVersion)));
    return object;
}

} // namespace vorn
