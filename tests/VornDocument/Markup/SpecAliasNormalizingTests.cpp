#include "VornDocument/Markup/SpecAliases.hpp"

#include "Support/VornErrorExpectations.hpp"
#include "VornCore/JSON/JSONReader.hpp"
#include "VornDocument/Schema/DocumentSchema.hpp"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

namespace vorn {
namespace {

using JSON = nlohmann::ordered_json;

// Object member order carries no meaning in the rewritten text.
nlohmann::json normalized(std::string_view spec) {
    return sortedJSON(parseJSONText(SpecAliases::normalize(spec)));
}

nlohmann::json tree(std::string_view text) { return sortedJSON(parseJSONText(text)); }

TEST(SpecAliasNormalizingTest, RewritesLooseSpecsIntoCanonicalOnes) {
    struct Case {
        const char* spec;
        const char* expected;
    };
    const Case cases[] = {
        {R"({"annotations": []})", R"({"items": []})"},
        {R"({"items": [], "annotations": []})", R"({"items": [], "annotations": []})"},
        {R"({"type": "arrow", "from": [0, 0], "to": [40, 40]})",
         R"({"items": [{"type": "arrow", "from": [0, 0], "to": [40, 40]}]})"},
        {R"({"kind": "arrow", "from": [0, 0], "to": [40, 40]})",
         R"({"items": [{"type": "arrow", "from": [0, 0], "to": [40, 40]}]})"},
        {R"({"tool": "arrow"})", R"({"tool": "arrow"})"},
        {R"({"items": [{"tool": "arrow"}]})", R"({"items": [{"type": "arrow"}]})"},
        {R"({"type": "text", "at": [1, 2], "text": "a", "preset": "bold"})",
         R"({"items": [{"type": "text", "at": [1, 2], "text": "a", "style": "bold"}]})"},
        {R"({"cuts": [1]})", R"({"canvas": {"cutouts": [1]}})"},
        {R"({"border": 1, "canvas": {"border": 2}})", R"({"border": 1, "canvas": {"border": 2}})"},
        {R"({"canvas": {"radius": 12}})", R"({"canvas": {"cornerRadius": 12}})"},
        {R"({"canvas": null, "border": 3})", R"({"canvas": {"border": 3}})"},
        {R"({"subject": {"mode": "auto"}})", R"({"subject": {"method": "auto"}})"},
        {R"({"beautify": {"bg": "blue", "subject": {"mode": "auto"}}})",
         R"({"beautify": {"background": "blue", "subject": {"method": "auto"}}})"},
        {R"({"theme": "Bug"})", R"({"style": "Bug"})"},
        {R"({"theme": "night-shift"})", R"({"theme": "night-shift"})"},
        {R"([{"type": "Thumbs Up", "at": [1, 1]}])",
         R"([{"type": "stamp", "stamp": "thumbs-up", "at": [1, 1]}])"},
        {R"([{"type": "tick", "emoji": "🎉"}])", R"([{"type": "stamp", "emoji": "🎉"}])"},
        {R"([{"type": "star", "rect": [0, 0, 9, 9]}])",
         R"([{"type": "star", "rect": [0, 0, 9, 9]}])"},
        {R"([{"type": "hexagon", "rect": [0, 0, 9, 9]}])",
         R"([{"type": "hexagon", "rect": [0, 0, 9, 9], "sides": 6}])"},
        {R"([{"type": "hexagon", "points": [[0, 0]]}])",
         R"([{"type": "hexagon", "points": [[0, 0]]}])"},
        {R"([{"type": "text", "colour": "red", "style": "bold"}])",
         R"([{"type": "text", "style": {"preset": "bold", "color": "red"}}])"},
        {R"([{"type": "text", "color": "red", "style": {"color": "blue"}}])",
         R"([{"type": "text", "style": {"color": "blue"}}])"},
        {R"([{"type": "redact", "color": "red", "colour": "blue"}])",
         R"([{"type": "redact", "color": "red", "style": {"color": "blue"}}])"},
        {R"([{"colour": "red", "rotation": "5"}])",
         R"([{"style": {"color": "red"}, "rotation": 5.0}])"},
        {R"([{"type": "text", "at": "Save"}])",
         R"([{"type": "text", "at": {"anchor": {"ocr": "Save"}}}])"},
        {R"([{"type": "text", "at": ""}])", R"([{"type": "text", "at": {"anchor": {"ocr": ""}}}])"},
        {R"([{"type": "text", "at": "12"}])", R"([{"type": "text", "at": "12"}])"},
        {R"([{"type": "callout", "at": "auto", "tail": "Save"}])",
         R"([{"type": "callout", "at": {"anchor": {"ocr": "Save"}, "edge": "auto"},
              "tail": {"anchor": {"ocr": "Save"}}}])"},
        {R"([{"type": "callout", "at": " AUTO ", "tail": {"ocr": "Save", "edge": "left"}}])",
         R"([{"type": "callout", "at": {"anchor": {"ocr": "Save"}, "edge": "auto"},
              "tail": {"ocr": "Save", "edge": "left"}}])"},
        {R"([{"type": "text", "rotation": " 45 ", "at": ["10", "20"], "text": "42"}])",
         R"([{"type": "text", "rotation": 45.0, "at": [10.0, 20.0], "text": "42"}])"},
        {R"([{"type": "text", "rotation": "45deg", "at": ["left", "20"]}])",
         R"([{"type": "text", "rotation": "45deg", "at": ["left", 20.0]}])"},
        {R"([{"type": "text", "rotation": "inf"}, {"type": "text", "rotation": "45\n"}])",
         R"([{"type": "text", "rotation": "inf"}, {"type": "text", "rotation": "45\n"}])"},
        {R"([{"type": "rectangle", "rect": {"anchor": "Save", "padding": 8}}])",
         R"([{"type": "rectangle", "rect": {"anchor": {"ocr": "Save"}, "padding": 8}}])"},
        {R"([{"type": "rectangle", "rect": {"anchor": {"text": "Save", "padding": 8}}}])",
         R"([{"type": "rectangle", "rect": {"anchor": {"ocr": "Save"}, "padding": 8}}])"},
        {R"([{"type": "rectangle", "rect": {"x": "1", "y": "2", "w": "3", "h": "4"}}])",
         R"([{"type": "rectangle", "rect": {"x": 1.0, "y": 2.0, "width": 3.0, "height": 4.0}}])"},
        {R"([{"type": "text", "at": {"text": "Save"}}])",
         R"([{"type": "text", "at": {"ocr": "Save"}}])"},
        {R"([{"type": "text", "at": {"text": "Save", "x": 5}}])",
         R"([{"type": "text", "at": {"text": "Save", "x": 5}}])"},
        {R"([{"type": "rectangle", "corner-radius": 6}])",
         R"([{"type": "rectangle", "cornerRadius": 6}])"},
        {R"([{"type": "rectangle", "radius": 6}])",
         R"([{"type": "rectangle", "cornerRadius": 6}])"},
        {R"([{"type": "rectangle", "cornerRadius": 1, "radius": 6}])",
         R"([{"type": "rectangle", "cornerRadius": 1, "radius": 6}])"},
        {R"([{"type": "arrow", "head": "open"}])", R"([{"type": "arrow", "endHead": "open"}])"},
        {R"([{"type": "arrow", "head": [40, 50]}])", R"([{"type": "arrow", "to": [40, 50]}])"},
        {R"([{"type": "step", "label": "3"}, {"type": "step", "label": "Save"}])",
         R"([{"type": "step", "number": 3}, {"type": "step", "label": "Save"}])"},
        {R"([{"type": "step", "number": " 7 "}, {"type": "step", "number": "007x"}])",
         R"([{"type": "step", "number": 7}, {"type": "step", "number": "007x"}])"},
        {R"([{"type": "stamp", "text": "🎉"}])", R"([{"type": "stamp", "emoji": "🎉"}])"},
        {R"([{"type": "stamp", "text": "heart"}])", R"([{"type": "stamp", "stamp": "heart"}])"},
        {R"([{"type": "stamp", "symbol": "heart", "text": "🎉"}])",
         R"([{"type": "stamp", "stamp": "heart", "text": "🎉"}])"},
        {R"([{"type": "stamp", "name": "Heart"}])", R"([{"type": "stamp", "stamp": "Heart"}])"},
        {R"([{"type": "stamp", "emoji": "Heart"}])", R"([{"type": "stamp", "stamp": "heart"}])"},
        {R"([{"type": "stamp", "size": 40, "fontSize": 9}])",
         R"([{"type": "stamp", "size": 40, "style": {"size": 9}}])"},
        {R"([{"type": "rectangle", "x": 10, "y": 20, "w": 30, "height": 40}])",
         R"([{"type": "rectangle", "rect": [10, 20, 30, 40]}])"},
        {R"([{"type": "rectangle", "x": 10, "y": 20, "width": 30, "w": 99, "h": 5}])",
         R"([{"type": "rectangle", "rect": [10, 20, 30, 5]}])"},
        {R"([{"type": "text", "x": 10, "y": 20, "width": 200}])",
         R"([{"type": "text", "at": [10, 20], "maxWidth": 200}])"},
        {R"([{"type": "text", "x": 10, "y": 20, "h": 30}])",
         R"([{"type": "text", "x": 10, "y": 20, "h": 30}])"},
        {R"([{"type": "arrow", "anchor": "Save", "offset": [0, 12]}])",
         R"([{"type": "arrow", "to": {"anchor": {"ocr": "Save"}, "offset": [0, 12]}}])"},
        {R"([{"type": "rectangle", "anchor": "Save", "match": "contains", "padding": 8}])",
         R"([{"type": "rectangle", "rect": {"anchor": {"ocr": "Save", "match": "contains"},
              "padding": 8}}])"},
        {R"([{"type": "rectangle", "anchor": {"ocr": "A", "match": "exact"}, "match": "contains"}])",
         R"([{"type": "rectangle", "match": "contains",
              "rect": {"anchor": {"ocr": "A", "match": "exact"}}}])"},
        {R"([{"type": "pen", "anchor": "Save"}])", R"([{"type": "pen", "anchor": "Save"}])"},
        {R"({"style": {"colour": "red", "color": "blue", "size": " 14 ", "opacity": "50%"}})",
         R"({"style": {"color": "blue", "size": 14.0, "opacity": "50%"}})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.spec);
        EXPECT_EQ(normalized(c.spec), tree(c.expected));
    }
}

TEST(SpecAliasNormalizingTest, HandsBackTheSameBytesWhenNothingChanges) {
    for (const char* spec :
         {"{ \"items\" : [ {\"type\":\"arrow\",\"from\":[0,0],\"to\":[1,1]} ], \"units\":\"px\" }",
          R"({"theme": "a", "theme": "b"})", "not json", "", R"("shapes")", "42", "true", "null",
          "[1, 2]"}) {
        SCOPED_TRACE(spec);
        EXPECT_EQ(SpecAliases::normalize(spec), spec);
    }
}

TEST(SpecAliasNormalizingTest, KeepsOneOfTwoSpellingsAndLeavesTheOther) {
    const auto out = normalized(R"({"annotations": [], "shapes": []})");
    EXPECT_TRUE(out.contains("items"));
    EXPECT_EQ(out.contains("annotations") + out.contains("shapes"), 1);
}

TEST(SpecAliasNormalizingTest, RefusesAnchorsThatClashWithGivenGeometry) {
    struct Case {
        const char* spec;
        const char* message;
    };
    const Case cases[] = {
        {R"([{"type": "rectangle", "bounds": [0, 0, 1, 1], "anchor": "Save"}])",
         R"(invalid annotation input: at items[0]: both 'anchor' and 'bounds' (read as 'rect') give the rectangle's position; give one: an item-level 'anchor' or 'rect': {"anchor": {...}})"},
        {R"([{"type": "text", "x": 10, "y": 20, "anchor": "Save"}])",
         R"(invalid annotation input: at items[0]: both 'anchor' and 'x', 'y' (read as 'at') give the text's position; give one: an item-level 'anchor' or 'at': {"anchor": {...}})"},
        {R"([{"type": "arrow"}, {"type": "stamp", "rect": [0, 0, 1, 1], "anchor": "A"}])",
         R"(invalid annotation input: at items[1]: both 'anchor' and 'rect' give the stamp's position; give one: an item-level 'anchor' or 'at': {"anchor": {...}})"},
        {R"([{"type": "polygon", "points": [[0, 0]], "anchor": "A"}])",
         R"(invalid annotation input: at items[0]: both 'anchor' and 'points' give the polygon's shape; give one: an item-level 'anchor' or 'rect': {"anchor": {...}})"},
        {R"({"items": [{"type": "callout", "at": "auto", "tail": [300, 200]}]})",
         R"(invalid annotation input: at items[0].at: "auto" places the bubble beside what its tail points at, so it needs an anchored tail ("tail": {"anchor": {"ocr": "Save"}}); otherwise give 'at' as [x, y] pixels (the bubble's top-left corner))"},
        {R"([{"type": "callout", "at": "auto", "tail": "12"}])",
         R"(invalid annotation input: at items[0].at: "auto" places the bubble beside what its tail points at, so it needs an anchored tail ("tail": {"anchor": {"ocr": "Save"}}); otherwise give 'at' as [x, y] pixels (the bubble's top-left corner))"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.spec);
        test::expectVornError([&] { SpecAliases::normalize(c.spec); },
                              VornError(VornError::Code::invalidArgument, c.message));
    }
}

TEST(SpecAliasNormalizingTest, StopsAtTheFirstFailingItem) {
    bool changed = false;
    auto items = JSON::array();
    for (int i = 0; i < 3; ++i) items.push_back(JSON{{"type", "arrow"}});
    items.push_back(JSON{{"type", "callout"}, {"at", "auto"}});
    items.push_back(JSON{{"type", "callout"}, {"at", "auto"}});
    test::expectVornError([&] { SpecAliases::normalizeItems(items, changed); },
                          VornError::Code::invalidArgument,
                          ::testing::StartsWith("invalid annotation input: at items[3].at: "));
}

// The schema publishes these tables for agents: every spelling it names must be one the
// normaliser rewrites, or an agent following the schema writes a spec that is refused.
TEST(SpecAliasNormalizingTest, EveryPublishedSpellingNormalisesToItsKey) {
    for (const auto& [alias, key] : SpecAliases::specSynonyms()) {
        SCOPED_TRACE(alias);
        EXPECT_EQ(normalized(JSON{{alias, JSON::object()}}.dump()),
                  tree(JSON{{key, JSON::object()}}.dump()));
    }
    for (const auto& [alias, key] : SpecAliases::canvasSynonyms()) {
        SCOPED_TRACE(alias);
        EXPECT_EQ(normalized(JSON{{"canvas", {{alias, 1}}}}.dump()),
                  tree(JSON{{"canvas", {{key, 1}}}}.dump()));
    }
    for (const auto& [alias, key] : SpecAliases::inStyle()) {
        SCOPED_TRACE(alias);
        EXPECT_EQ(normalized(JSON{{"style", {{alias, "x"}}}}.dump()),
                  tree(JSON{{"style", {{key, "x"}}}}.dump()));
    }
    for (const auto& [alias, key] : SpecAliases::itemTypeFieldAliases()) {
        SCOPED_TRACE(alias);
        EXPECT_EQ(normalized(JSON{{"items", {{{alias, "arrow"}}}}}.dump()),
                  tree(JSON{{"items", {{{key, "arrow"}}}}}.dump()));
    }

    const auto schema = DocumentSchema::json().toJSON();
    for (const auto kind : ItemKindName::allCases) {
        const std::string type(kind.rawValue());
        const auto& published = schema.at("$defs").at("item." + type).at("x-aliases");
        ASSERT_FALSE(published.empty()) << type;
        for (const auto& [alias, target] : published.items()) {
            SCOPED_TRACE(type + " " + alias);
            const std::string field = target.get<std::string>();
            // A value each field's rule takes.
            JSON value = 7;
            if (field == "endHead") value = "open";
            if (field == "emoji") value = "🎉";
            const auto out = normalized(JSON{{"items", {{{"type", type}, {alias, value}}}}}.dump());
            const auto& item = out["items"][0];
            EXPECT_FALSE(item.contains(alias));
            if (field.starts_with("style."))
                EXPECT_EQ(item["style"][field.substr(6)], value);
            else
                EXPECT_EQ(item[field], value);
        }
    }
}

TEST(SpecAliasNormalizingTest, PublishesEachKindsAliases) {
    const auto arrow = SpecAliases::fieldAliases(ItemKindName::arrow);
    for (const auto& [alias, target] :
         std::map<std::string, std::string>{{"arrowHead", "endHead"},
                                            {"end-head", "endHead"},
                                            {"tipStyle", "endHead"},
                                            {"head", "endHead"},
                                            {"start_head", "startHead"},
                                            {"tail", "from"},
                                            {"tilt", "rotation"},
                                            {"dest", "to"},
                                            {"colour", "style.color"},
                                            {"thickness", "style.stroke"}})
        EXPECT_EQ(arrow.at(alias), target) << alias;
    EXPECT_EQ(arrow.at("end"), "to");
    EXPECT_EQ(arrow.size(), 26 + 25u);

    const auto redact = SpecAliases::fieldAliases(ItemKindName::redact);
    EXPECT_FALSE(redact.contains("color"));
    EXPECT_EQ(redact.at("colour"), "style.color");
    const auto stamp = SpecAliases::fieldAliases(ItemKindName::stamp);
    EXPECT_EQ(stamp.at("fontSize"), "size");
    EXPECT_FALSE(stamp.contains("size"));
}

TEST(SpecAliasNormalizingTest, TellsEmojiAndWholeNumbers) {
    EXPECT_FALSE(SpecAliases::containsEmoji(""));
    EXPECT_FALSE(SpecAliases::containsEmoji("heart"));
    EXPECT_FALSE(SpecAliases::containsEmoji("7"));
    EXPECT_FALSE(SpecAliases::containsEmoji("#*\u00a9"));
    EXPECT_TRUE(SpecAliases::containsEmoji("go \U0001F44D"));
    EXPECT_TRUE(SpecAliases::containsEmoji("\u2714"));

    const JSON whole[] = {3, 3.0, -4, " +12 ", "9223372036854775807", "-9223372036854775808"};
    for (const auto& value : whole) EXPECT_TRUE(SpecAliases::isWholeNumber(&value)) << value;
    const JSON notWhole[] = {3.5,   true,    "",           "7.5", "seven", "9223372036854775808",
                             "1\n", nullptr, JSON::array()};
    for (const auto& value : notWhole) EXPECT_FALSE(SpecAliases::isWholeNumber(&value)) << value;
    EXPECT_FALSE(SpecAliases::isWholeNumber(nullptr));
    EXPECT_EQ(SpecAliases::snakeCase("endHead"), "end_head");
}

} // namespace
} // namespace vorn
