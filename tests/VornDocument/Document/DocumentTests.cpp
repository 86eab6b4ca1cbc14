#include "VornDocument/Document/Document.hpp"

#include "VornDocument/Coding/DocumentDates.hpp"
#include "VornDocument/ReadFailure.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <tuple>

namespace vorn {
namespace {

Item step(std::string id, std::int64_t number, bool isAuto) {
    ItemStep payload{.at = Position(PixelPoint{1, 1}), .number = number, .isAutoNumbered = isAuto};
    return Item(std::move(id), payload);
}

Item arrow(std::string id) {
    return decodeJSON<Item>(
        nlohmann::ordered_json{{"id", id}, {"type", "arrow"}, {"from", {0, 0}}, {"to", {1, 1}}});
}

std::string documentWith(const std::string& members) {
    return R"({"schema": "vornhold.document/5", "canvas": {"width": 10, "height": 10})" + members +
           "}";
}

TEST(DocumentTest, ReadsDefaultsAndWritesOnlyWhatIsSet) {
    for (const char* items : {"", R"(, "items": null)", R"(, "items": [])"}) {
        SCOPED_TRACE(items);
        const auto document = readDocumentJSON<Document>(documentWith(items), false);
        EXPECT_TRUE(document.items.empty());
        EXPECT_EQ(document.toJSON()["items"], nlohmann::ordered_json::array());
    }
    const auto withEmpty = readDocumentJSON<Document>(
        documentWith(R"(, "metadata": {"tags": [], "extra": 1}, "unknown": true)"), false);
    EXPECT_TRUE(withEmpty.metadata.isEmpty());
    EXPECT_FALSE(withEmpty.toJSON().contains("metadata"));
    EXPECT_FALSE(withEmpty.toJSON().contains("unknown"));

    const auto titled = readDocumentJSON<Document>(
        documentWith(
            R"(, "metadata": {"title": "", "tags": ["a"]}, "crop": {"x": 1, "y": 2, "width": 3, "height": 4})"),
        false);
    EXPECT_EQ(titled.toJSON()["metadata"],
              nlohmann::ordered_json({{"title", ""}, {"tags", {"a"}}}));
    EXPECT_EQ(titled.crop, (PixelRect{1, 2, 3, 4}));
    EXPECT_EQ(titled.toJSON()["crop"], nlohmann::ordered_json({1, 2, 3, 4}));
}

TEST(DocumentTest, RoundTripsMetadata) {
    DocumentMetadata metadata;
    metadata.title = "Bug";
    metadata.tags = {"ui", "login"};
    metadata.createdAt = *DocumentDates::parse("2026-10-17T13:02:11Z");
    metadata.modifiedAt = *DocumentDates::parse("2026-10-17T13:02:11.250Z");
    metadata.artifactID = "E621E1F8-C36C-495A-93FC-0C247A3E6E5F";
    metadata.note = "see ticket";
    const Document document(DocumentCanvas{.width = 5, .height = 5}, std::nullopt, std::nullopt,
                            {arrow("arrow1")}, metadata);
    const auto back = readDocumentJSON<Document>(document.toJSON().dump(), false);
    EXPECT_EQ(back, document);
    EXPECT_EQ(std::hash<Document>{}(back), std::hash<Document>{}(document));
    EXPECT_EQ(readDocumentJSON<DocumentMetadata>(
                  R"({"artifactID": "e621e1f8-c36c-495a-93fc-0c247a3e6e5f"})", false)
                  .artifactID,
              metadata.artifactID);
}

TEST(DocumentTest, WritesTheLowestSchemaVersionItsContentNeeds) {
    Document document(DocumentCanvas{.width = 5, .height = 5});
    document.items.push_back(decodeJSON<Item>(nlohmann::ordered_json{
        {"id", "stamp1"}, {"type", "stamp"}, {"stamp", "star"}, {"at", {1, 1}}}));
    EXPECT_EQ(document.writtenSchemaVersion(), 2);
    document.canvas.background = CanvasBackground::wallpaper("aurora");
    EXPECT_EQ(document.writtenSchemaVersion(), 3);
    document.items.push_back(decodeJSON<Item>(nlohmann::ordered_json{
        {"id", "blur1"}, {"type", "blur"}, {"rect", {0, 0, 1, 1}}, {"blurType", "secure"}}));
    EXPECT_EQ(document.writtenSchemaVersion(), 4);
    document.canvas.watermark =
        decodeJSON<CanvasWatermark>(nlohmann::ordered_json{{"text", "ACME"}});
    EXPECT_EQ(document.writtenSchemaVersion(), 5);
    EXPECT_EQ(document.toJSON()["schema"], "vornhold.document/5");
}

TEST(DocumentTest, RenumbersAutomaticStepsFromTheStepBefore) {
    const Document document(DocumentCanvas{.width = 5, .height = 5}, std::nullopt, std::nullopt,
                            {step("a", 0, true), step("b", 0, true), arrow("x"),
                             step("c", 7, false), step("d", 99, true), step("e", 3, false),
                             step("f", 1, true)});
    std::vector<std::int64_t> numbers;
    for (const auto& item : document.items)
        if (const auto* payload = item.kind.as<ItemStep>()) numbers.push_back(payload->number);
    EXPECT_EQ(numbers, (std::vector<std::int64_t>{1, 2, 7, 8, 3, 4}));

    const auto read = readDocumentJSON<Document>(
        documentWith(
            R"(, "items": [{"id": "s", "type": "step", "at": [1, 1], "number": 5, "auto": true}])"),
        false);
    EXPECT_EQ(read.items[0].kind.as<ItemStep>()->number, 1);
}

TEST(DocumentTest, FindsItemsAndMakesFreshIdentifiers) {
    const Document document(DocumentCanvas{.width = 5, .height = 5}, std::nullopt, std::nullopt,
                            {arrow("arrow1"), arrow("arrow3"), arrow("arrow1")});
    EXPECT_EQ(document.uniqueItemID("arrow"), "arrow2");
    EXPECT_EQ(document.uniqueItemID("arrow", {"arrow2"}), "arrow4");
    EXPECT_EQ(document.indexOfItem("arrow1"), 0u);
    EXPECT_EQ(document.indexOfItem("arrow3"), 1u);
    EXPECT_EQ(document.indexOfItem("none"), std::nullopt);
    EXPECT_EQ(document.item("arrow3"), &document.items[1]);
    EXPECT_EQ(document.item("none"), nullptr);
}

TEST(DocumentTest, RefusesEachMalformedMemberNamingItsPath) {
    const auto unsupportedSchema = [&](const std::string& tag) {
        return "at schema: unsupported schema '" + tag +
               "'; this decoder reads 'vornhold.document/5' (use DocumentCodec to migrate older "
               "documents)";
    };
    const std::tuple<std::string, bool, std::string> cases[] = {
        {R"({"canvas": {"width": 1, "height": 1}})", false,
         "at schema: required field 'schema' is missing"},
        {R"({"schema": null, "canvas": {"width": 1, "height": 1}})", false,
         "at schema: missing a string value"},
        {R"({"schema": 5})", false, "at schema: expected a string but found a number instead"},
        {R"({"schema": "vornhold.document/1", "canvas": {}})", false,
         unsupportedSchema("vornhold.document/1")},
        {R"({"schema": "vornhold.document/6"})", false, unsupportedSchema("vornhold.document/6")},
        {R"({"schema": "vornhold.document/05"})", false, unsupportedSchema("vornhold.document/05")},
        {R"({"schema": "other/5"})", false, unsupportedSchema("other/5")},
        {R"({"schema": "vornhold.document/5"})", false,
         "at canvas: required field 'canvas' is missing"},
        {documentWith(R"(, "source": {"kind": "screen"})"), false,
         R"(at source.kind: has an unknown value "screen")"},
        {documentWith(R"(, "crop": [1, 2, 3])"), false,
         "at crop: a rect is [x, y, width, height] (4 numbers), got 3"},
        {documentWith(R"(, "items": {})"), false,
         "at items: expected an array but found an object instead"},
        {documentWith(R"(, "items": [{"type": "arrow", "from": [0, 0], "to": [1, 1]}])"), false,
         "at items[0].id: required field 'id' is missing"},
        {documentWith(R"(, "metadata": {"tags": "a"})"), false,
         "at metadata.tags: expected an array but found a string instead"},
        {documentWith(R"(, "metadata": {"createdAt": "now"})"), false,
         "at metadata.createdAt: expected an ISO 8601 date like 2026-10-17T13:02:11Z, got 'now'"},
        {documentWith(R"(, "metadata": {"artifactID": "123"})"), false,
         "at metadata.artifactID: expected a UUID like E621E1F8-C36C-495A-93FC-0C247A3E6E5F, got "
         "'123'"},
        {documentWith(R"(, "metadata": {"titl": "x"})"), true,
         "at metadata: unknown field 'titl' for metadata (did you mean 'title' for 'titl'?); "
         "allowed: artifactID, createdAt, modifiedAt, note, tags, title"},
    };
    for (const auto& [json, lenient, message] : cases) {
        SCOPED_TRACE(json);
        EXPECT_EQ(documentReadFailure<Document>(json, lenient), "invalid document: " + message);
    }
    for (int version = 2; version <= 5; ++version)
        EXPECT_NO_THROW(readDocumentJSON<Document>(R"({"schema": "vornhold.document/)" +
                                                       std::to_string(version) +
                                                       R"(", "canvas": {"width": 1, "height": 1}})",
                                                   false));
}

} // namespace
} // namespace vorn
