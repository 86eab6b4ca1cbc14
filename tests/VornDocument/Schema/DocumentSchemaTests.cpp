#include "VornDocument/Schema/DocumentSchema.hpp"

#include "VornCore/Identity/ProductIdentity.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <set>

namespace vorn {
namespace {

const JSONValue& at(const JSONValue& value, std::initializer_list<std::string_view> keys) {
    const JSONValue* current = &value;
    for (const auto key : keys) {
        current = (*current)[key];
        if (current == nullptr) throw std::runtime_error("no member " + std::string(key));
    }
    return *current;
}

std::vector<std::string> strings(const JSONValue& array) {
    std::vector<std::string> out;
    for (const auto& element : *array.arrayValue()) out.push_back(*element.stringValue());
    return out;
}

// Every object of the tree, with its path.
void forEachObject(const JSONValue& value, const std::string& path,
                   const std::function<void(const JSONValue&, const std::string&)>& visit) {
    if (const auto* object = value.objectValue()) {
        visit(value, path);
        for (const auto& [key, member] : *object) forEachObject(member, path + "/" + key, visit);
    } else if (const auto* array = value.arrayValue()) {
        for (std::size_t i = 0; i < array->size(); ++i)
            forEachObject((*array)[i], path + "/" + std::to_string(i), visit);
    }
}

TEST(DocumentSchemaTest, BuildsTheRootAndItsDefinitions) {
    const JSONValue schema = DocumentSchema::json();
    EXPECT_EQ(at(schema, {"$schema"}), JSONValue("https://json-schema.org/draft/2020-12/schema"));
    EXPECT_TRUE(DocumentSchema::id.starts_with("https://"));
    EXPECT_TRUE(DocumentSchema::id.ends_with("/schemas/document.schema.json"));
    EXPECT_EQ(at(schema, {"title"}), JSONValue(ProductIdentity::name() + " document"));
    EXPECT_EQ(strings(at(schema, {"required"})),
              (std::vector<std::string>{"schema", "canvas", "items"}));
    EXPECT_EQ(at(schema, {"additionalProperties"}), JSONValue(false));
    const auto& definitions = *at(schema, {"$defs"}).objectValue();
    for (const char* name : {"savedItem", "item.arrow", "item.fill", "documentSpec", "canvas",
                             "beautify", "subjectRequest", "assetReference"})
        EXPECT_TRUE(definitions.contains(name)) << name;
    const auto tags = at(schema, {"properties", "schema"});
    EXPECT_EQ(strings(at(tags, {"enum"})),
              (std::vector<std::string>{"vornhold.document/5", "vornhold.document/4",
                                        "vornhold.document/3", "vornhold.document/2",
                                        "vornhold.document/1"}));
    EXPECT_EQ(tags["type"], nullptr);
    EXPECT_EQ(at(schema, {"properties", "canvas"}),
              JSONValue::object({{"$ref", "#/$defs/canvas"}}));
}

TEST(DocumentSchemaTest, KeepsObjectsClosedAndWritesOnlyMeaningfulKeywords) {
    const JSONValue schema = DocumentSchema::json();
    std::vector<std::string> minProperties;
    forEachObject(schema, "", [&](const JSONValue& object, const std::string& path) {
        if (const auto* required = object["required"]) {
            EXPECT_FALSE(required->arrayValue()->empty()) << path;
        }
        if (object["minProperties"]) minProperties.push_back(path);
        const bool isClosedObject =
            object["properties"] && object["type"] && *object["type"] == JSONValue("object");
        if (isClosedObject && path.find("/properties/capture") == std::string::npos) {
            EXPECT_EQ(object["additionalProperties"] ? *object["additionalProperties"]
                                                     : JSONValue(),
                      JSONValue(false))
                << path;
        }
    });
    EXPECT_EQ(minProperties, (std::vector<std::string>{"/$defs/anchor/oneOf/1/properties/ax"}));
    EXPECT_EQ(at(schema, {"$defs", "anchor", "oneOf"})
                  .arrayValue()
                  ->at(1)["properties"]
                  ->
                  operator[]("ax")
                  ->
                  operator[]("minProperties")
                  ->numberValue(),
              1);
    EXPECT_EQ(at(schema, {"$defs", "style", "anyOf"}).arrayValue()->at(1)["required"], nullptr);
}

TEST(DocumentSchemaTest, DescribesEveryItemKind) {
    const JSONValue schema = DocumentSchema::json();
    const auto& alternatives = *at(schema, {"$defs", "item", "oneOf"}).arrayValue();
    ASSERT_EQ(alternatives.size(), ItemKindName::allCases.size());
    EXPECT_EQ(alternatives.front(), JSONValue::object({{"$ref", "#/$defs/item.arrow"}}));
    EXPECT_EQ(alternatives.back(), JSONValue::object({{"$ref", "#/$defs/item.fill"}}));
    EXPECT_EQ(at(schema, {"$defs", "savedItem"})["type"], nullptr);
    for (const auto kind : ItemKindName::allCases) {
        const auto definition = DocumentSchema::itemSchema(kind);
        SCOPED_TRACE(std::string(kind.rawValue()));
        EXPECT_TRUE(definition["x-aliases"]->objectValue());
        EXPECT_EQ(strings(at(definition, {"required"})).front(), "type");
        EXPECT_EQ(at(definition, {"properties", "type", "const"}), JSONValue(kind.rawValue()));
    }
    const auto stamp = DocumentSchema::itemSchema(ItemKindName::stamp);
    EXPECT_EQ(strings(at(stamp, {"required"})), std::vector<std::string>{"type"});
    EXPECT_EQ(at(stamp, {"oneOf"}).arrayValue()->size(), 4U);
    EXPECT_EQ(at(DocumentSchema::itemSchema(ItemKindName::redact),
                 {"properties", "rotation", "description"}),
              JSONValue("Degrees, clockwise on screen, about the rect's center; every pixel the "
                        "turned rect touches and the whole unturned rect are covered. Default 0."));
    const auto blurText = at(DocumentSchema::itemSchema(ItemKindName::blur),
                             {"properties", "textOnly", "description"});
    EXPECT_EQ(at(DocumentSchema::itemSchema(ItemKindName::highlighter),
                 {"properties", "textOnly", "description"}),
              blurText);
    EXPECT_NE(at(DocumentSchema::itemSchema(ItemKindName::spotlight),
                 {"properties", "textOnly", "description"}),
              blurText);
    for (const auto kind : {ItemKindName::highlighter, ItemKindName::pen, ItemKindName::spotlight,
                            ItemKindName::magnifier, ItemKindName::fill})
        EXPECT_EQ(at(DocumentSchema::itemSchema(kind), {"properties"})["rotation"], nullptr);
}

TEST(DocumentSchemaTest, DistinguishesTheSavedAndPatchCanvas) {
    const auto saved = DocumentSchema::canvasProperties(false);
    const auto patch = DocumentSchema::canvasProperties(true);
    EXPECT_EQ(
        saved.at("border"),
        JSONValue::object(
            {{"anyOf", JSONValue::array({JSONValue::object({{"type", "null"}}),
                                         JSONValue::object({{"$ref", "#/$defs/border"}})})}}));
    EXPECT_EQ(at(patch.at("border"), {"anyOf"}).arrayValue()->size(), 3U);
    EXPECT_EQ(at(patch.at("mark"), {"anyOf"}).arrayValue()->at(1),
              JSONValue::object({{"type", "boolean"}}));
    EXPECT_EQ(at(saved.at("grain"), {"anyOf"}).arrayValue()->at(1)["maximum"]->numberValue(), 0.2);
    EXPECT_EQ(at(patch.at("grain"), {"anyOf"}).arrayValue()->at(3)["maximum"]->numberValue(), 20);
    EXPECT_TRUE(at(saved.at("cutouts"), {"description"}).stringValue()->ends_with("the cutouts."));
    EXPECT_TRUE(at(patch.at("cutouts"), {"description"}).stringValue()->ends_with("move with it."));
    EXPECT_EQ(strings(at(DocumentSchema::json(), {"$defs", "canvas", "required"})),
              (std::vector<std::string>{"width", "height"}));
    EXPECT_TRUE(DocumentSchema::sizeNames().starts_with(
        "16:9, 4:3, 1:1, x-post, linkedin, instagram, app-store, "));
    EXPECT_EQ(DocumentSchema::sizeNames().find("x-post", 30), std::string::npos);
}

TEST(DocumentSchemaTest, ListsTheAnnotateInputAliases) {
    const auto aliases = DocumentSchema::specAliases();
    EXPECT_EQ(at(aliases, {"spec", "wallpaper"}), JSONValue("beautify"));
    EXPECT_EQ(at(aliases, {"itemFields", "tool"}), JSONValue("type"));
    EXPECT_EQ(at(aliases, {"styleFields", "colour"}), JSONValue("color"));
    EXPECT_FALSE(at(aliases, {"notes"}).arrayValue()->empty());
}

TEST(DocumentSchemaTest, WritesTheSameBytesEveryTime) {
    const std::string first = DocumentSchema::data();
    EXPECT_EQ(first, DocumentSchema::data());
    EXPECT_EQ(first.back(), '\n');
}

} // namespace
} // namespace vorn
