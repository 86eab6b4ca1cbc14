#include "VornDocument/Document/DocumentCodec.hpp"

#include "VornCore/Identity/ProductIdentity.hpp"
#include "VornDocument/Document/Document.hpp"
#include "VornDocument/Document/DocumentMigrator.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <tuple>

namespace vorn {
namespace {

std::string fixture(const std::string& name) {
    std::ifstream file(std::string(KIVVO_FIXTURES_DIR) + "/documents/" + name, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// "code: message" of decoding the bytes with the standard migrator.
std::string decodeFailure(std::string_view bytes,
                          const DocumentMigrator& migrator = DocumentMigrator::standard()) {
    try {
        DocumentCodec::decode(bytes, migrator);
    } catch (const VornError& error) {
        return error.description();
    }
    return "decoded";
}

TEST(DocumentCodecTest, ReadsOnlyFormatTags) {
    const std::tuple<std::string_view, std::optional<int>> cases[] = {
        {"vornhold.document/5", 5},
        {"vornhold.document/0", 0},
        {"vornhold.document/999999999", 999999999},
        {"vornhold.document/v5", std::nullopt},
        {"vornhold.document/05", std::nullopt},
        {"vornhold.document/", std::nullopt},
        {"vornhold.document/1234567890", std::nullopt},
        {"other/5", std::nullopt},
        {"vornhold.document/5 ", std::nullopt},
    };
    for (const auto& [text, version] : cases)
        EXPECT_EQ(DocumentCodec::schemaVersion(text), version) << text;
    EXPECT_EQ(DocumentCodec::schemaString(3), "vornhold.document/3");
}

TEST(DocumentCodecTest, MigratesEveryOlderVersionToItsCanonicalBytes) {
    for (int version = 1; version <= 4; ++version) {
        const auto name = "version" + std::to_string(version);
        SCOPED_TRACE(name);
        const auto document =
            DocumentCodec::decode(fixture(name + ".json"), DocumentMigrator::standard());
        const auto bytes = DocumentCodec::encode(document);
        EXPECT_EQ(bytes, fixture(name + ".canonical.json"));
        const auto again = DocumentCodec::decode(bytes, DocumentMigrator::standard());
        EXPECT_EQ(again, document);
        EXPECT_EQ(DocumentCodec::encode(again), bytes);
    }
}

TEST(DocumentCodecTest, WritesCanonicalTextWithTheLowestTag) {
    Document document(DocumentCanvas{.width = 10, .height = 10});
    document.crop = PixelRect{10, 20, 300, 200};
    document.canvas.background = CanvasBackground::wallpaper("cloud");
    const auto bytes = DocumentCodec::encode(document);
    EXPECT_EQ(bytes, R"({
  "canvas": {
    "background": {
      "id": "cloud",
      "type": "wallpaper"
    },
    "height": 10,
    "scale": 1,
    "width": 10
  },
  "crop": [10, 20, 300, 200],
  "items": [],
  "schema": "vornhold.document/3"
}
)");
    EXPECT_EQ(DocumentCodec::decode(bytes, DocumentMigrator::standard()), document);
    document.canvas.scale = std::nan("");
    EXPECT_THROW(DocumentCodec::encode(document), VornError);
}

TEST(DocumentCodecTest, RefusesFilesThatAreNotDocumentsWithTheirCodes) {
    const std::string product = ProductIdentity::name();
    const std::tuple<std::string, std::string> cases[] = {
        {"{", "invalid_document: document.json is not valid JSON"},
        {R"({"schema":"vornhold.document/5","x":1e400})",
         "invalid_document: document.json is not valid JSON"},
        {"[]", "invalid_document: document.json must be a JSON object"},
        {"5", "invalid_document: document.json must be a JSON object"},
        {"{}",
         R"(invalid_document: document.json has no 'schema' field (expected "vornhold.document/5"))"},
        {R"({"schema": 5})",
         R"(invalid_document: 'schema' must be a string like "vornhold.document/5")"},
        {R"({"schema": null})",
         R"(invalid_document: 'schema' must be a string like "vornhold.document/5")"},
        {R"({"schema": "vornhold.document/05"})",
         "unsupported_document_version: 'vornhold.document/05' is not a " + product +
             R"( document schema (expected "vornhold.document/5"))"},
        // A NUL or an invisible character would not show in the message: it must not look like the
        // right schema.
        {R"({"schema": "vornhold.document/5\u0000"})",
         "unsupported_document_version: 'vornhold.document/5\\u0000' is not a " + product +
             R"( document schema (expected "vornhold.document/5"))"},
        {"{\"schema\": \"vornhold.document/5\u200b\"}",
         "unsupported_document_version: 'vornhold.document/5\\u200B' is not a " + product +
             R"( document schema (expected "vornhold.document/5"))"},
        {R"({"schema": "vornhold.document/0"})", "unsupported_document_version: document schema "
                                                 "version 0 does not exist; versions start at 1"},
        {R"({"schema": "vornhold.document/6"})",
         "unsupported_document_version: document uses schema version 6, newer than this build "
         "supports (5); update " +
             product + " to open it"},
        {R"({"schema": "vornhold.document/1", "canvas": {"width": 1, "height": 1},
             "items": [{"id": "s", "type": "stamp", "stamp": "star", "at": [1, 1]}]})",
         "invalid_document: items[0] is a 'stamp' item, which needs schema version 2 or later; the "
         "file says vornhold.document/1"},
        {R"({"schema": "vornhold.document/3", "canvas": {"width": 1, "height": 1, "inset": 2}})",
         "invalid_document: canvas.inset needs schema version 4 or later; the file says an older "
         "version"},
        {R"({"schema": "vornhold.document/5", "canvas": {"width": 1}})",
         "invalid_document: invalid document: at canvas.height: required field 'height' is "
         "missing"},
        {R"({"schema": "vornhold.document/2", "canvas": {"width": 1, "height": 1, "grain": 0.5}})",
         "invalid_document: canvas.grain needs schema version 4 or later; the file says an older "
         "version"},
        {R"({"schema": "vornhold.document/5", "canvas": {"width": 1, "height": 1, "grain": 0.5}})",
         "invalid_document: invalid document: at canvas.grain: grain is 0 to 0.2; got 0.5"},
    };
    for (const auto& [bytes, message] : cases) {
        SCOPED_TRACE(bytes);
        EXPECT_EQ(decodeFailure(bytes), message);
    }
}

// A hand-made file nested far too deep is refused at the member where it goes too deep,
// never read until the stack runs out.
TEST(DocumentCodecTest, RefusesDeepNestingNamingThePath) {
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    const std::tuple<std::string, std::string> cases[] = {
        {deep, "invalid_document: invalid document: at [0][0][0]"},
        {R"({"schema": "vornhold.document/5", "canvas": {"width": 1, "height": 1},
             "metadata": {"note": )" +
             deep + "}}",
         "invalid_document: invalid document: at metadata.note[0][0]"},
        {R"({"schema": "vornhold.document/2", "items": )" + deep + "}",
         "invalid_document: invalid document: at items[0][0]"},
    };
    for (const auto& [bytes, start] : cases) {
        SCOPED_TRACE(start);
        const auto failure = decodeFailure(bytes);
        EXPECT_TRUE(failure.starts_with(start)) << failure.substr(0, 60);
        EXPECT_TRUE(failure.ends_with(": nests deeper than 512 levels")) << failure.size();
    }
}

TEST(DocumentCodecTest, RunsAForeignMigratorsStepsBeforeRefusingIt) {
    const DocumentMigrator older(2, {DocumentMigration::v1(), DocumentMigration::v2()});
    EXPECT_EQ(
        decodeFailure(R"({"schema": "vornhold.document/1", "items": [{"type": "star"}]})", older),
        "invalid_document: items[0] is a 'star' item, which needs schema version 2 or later; "
        "the file says vornhold.document/1");
    EXPECT_EQ(decodeFailure(R"({"schema": "vornhold.document/1"})", older),
              "unsupported_document_version: migrator targets version 2 but this build decodes 5");
}

} // namespace
} // namespace vorn
