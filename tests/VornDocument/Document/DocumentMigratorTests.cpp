#include "VornDocument/Document/DocumentMigrator.hpp"

#include "VornCore/Identity/ProductIdentity.hpp"
#include "VornCore/JSON/JSONReader.hpp"
#include "VornDocument/Document/DocumentCodec.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <tuple>

namespace vorn {
namespace {

JSONValue::Object objectOf(std::string_view json) {
    return *decodeJSONText<JSONValue>(json).objectValue();
}

// The refusal of migrating the object from the version, as "code: message".
std::string migrationFailure(std::string_view json, long long version) {
    try {
        DocumentMigrator::standard().migrate(objectOf(json), version);
    } catch (const VornError& error) {
        return error.description();
    }
    return "migrated";
}

TEST(DocumentMigratorTest, ListsTheFiveStandardSteps) {
    const auto steps = DocumentMigrator::standard().migrations();
    ASSERT_EQ(steps.size(), 5u);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(steps[i].version, i + 1);
    EXPECT_EQ(steps[0].summary, "baseline (no-op)");
    EXPECT_EQ(steps[4].summary, "adds the user's own watermark and a lifted subject (additive)");
    EXPECT_EQ(DocumentMigrator::standard().currentVersion(), 5);
}

TEST(DocumentMigratorTest, SetsTheCurrentTagAndLeavesTheRestAlone) {
    const auto current = objectOf(R"({"schema": "vornhold.document/5", "canvas": {"grain": 1}})");
    EXPECT_EQ(DocumentMigrator::standard().migrate(current, 5), current);
    const auto migrated = DocumentMigrator::standard().migrate(objectOf(R"({"schema": "x"})"), 1);
    EXPECT_EQ(JSONValue(migrated), JSONValue::object({{"schema", "vornhold.document/5"}}));
    EXPECT_EQ(
        migrationFailure(R"({"items": [{"type": "Star"}], "canvas": {"background": "aurora"}})", 1),
        "migrated");
}

TEST(DocumentMigratorTest, RefusesMembersNewerThanTheDeclaredVersion) {
    const std::string v1 = "; the file says vornhold.document/1";
    const std::string older = "; the file says an older version";
    const std::tuple<const char*, long long, std::string> cases[] = {
        {R"({"items": [{"type": "text"}, {"type": "star"}]})", 1,
         "items[1] is a 'star' item, which needs schema version 2 or later" + v1},
        {R"({"items": [3, {"type": "fill"}], "canvas": {"cutouts": []}})", 1,
         "items[1] is a 'fill' item, which needs schema version 2 or later" + v1},
        {R"({"canvas": {"border": {}, "cutouts": null}})", 1,
         "canvas.cutouts needs schema version 2 or later" + v1},
        {R"({"canvas": {"edgeEffect": 1}})", 1,
         "canvas.edgeEffect needs schema version 2 or later" + v1},
        {R"({"canvas": {"mark": true, "size": "1:1"}})", 2,
         "canvas.size needs schema version 3 or later" + older},
        {R"({"canvas": {"background": {"type": "wallpaper", "id": "aurora"}}})", 2,
         "a wallpaper background needs schema version 3 or later" + older},
        {R"({"canvas": {"grain": 0}})", 1, "canvas.grain needs schema version 4 or later" + older},
        {R"({"items": [{"textOnly": false}]})", 3,
         "items[0].textOnly needs schema version 4 or later" + older},
        {R"({"items": [{}, {"blurType": "secure", "textOnly": 1}]})", 3,
         "items[1].textOnly needs schema version 4 or later" + older},
        {R"({"canvas": {"subject": {}, "watermark": {}}})", 4,
         "canvas.watermark needs schema version 5 or later" + older},
    };
    for (const auto& [json, version, message] : cases) {
        SCOPED_TRACE(json);
        EXPECT_EQ(migrationFailure(json, version), "invalid_document: " + message);
    }
}

TEST(DocumentMigratorTest, RefusesVersionsThatDoNotExistOrAreNewer) {
    EXPECT_EQ(migrationFailure("{}", 0), "unsupported_document_version: document schema version 0 "
                                         "does not exist; versions start at 1");
    EXPECT_EQ(migrationFailure("{}", 6),
              "unsupported_document_version: document uses schema version 6, newer than this "
              "build supports (5); update " +
                  ProductIdentity::name() + " to open it");
}

TEST(DocumentMigratorTest, NeedsOneStepForEveryVersion) {
    EXPECT_THROW(DocumentMigrator(0, {}), VornError);
    EXPECT_THROW(DocumentMigrator(2, {DocumentMigration::v1(), DocumentMigration::v1()}),
                 VornError);
    const DocumentMigrator replaced(2, {DocumentMigration::v1(), DocumentMigration::v2()});
    EXPECT_EQ(replaced.migrations().size(), 2u);
}

} // namespace
} // namespace vorn
