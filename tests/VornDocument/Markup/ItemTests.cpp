#include "VornDocument/Markup/Item.hpp"

#include "Support/ValueSemantics.hpp"
#include "VornDocument/Markup/MarkupCoding.hpp"
#include "VornDocument/ReadFailure.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <vector>

namespace vorn {
namespace {

// Items as a document holds them, so that failures carry the paths a document reports.
struct Items {
    std::vector<Item> items;

    static Items fromJSON(const JSONReader& in) {
        return {in.required<std::vector<Item>>("items")};
    }
};

std::string failure(std::string_view item, bool lenient) {
    return documentReadFailure<Items>(R"({"items": [)" + std::string(item) + "]}", lenient);
}

Item readItem(std::string_view json, bool lenient) { return readDocumentJSON<Item>(json, lenient); }

constexpr std::string_view allTypes =
    "arrow, line, rectangle, ellipse, text, callout, step, highlighter, pen, blur, pixelate, "
    "redact, spotlight, magnifier, image, stamp, star, polygon, fill";

// Every kind with every payload field away from its default, in the written form.
const char* const everyKind[] = {
    R"({"id": "a", "type": "arrow", "from": [1, 2], "to": {"anchor": {"ocr": "Save"},
        "edge": "left", "offset": [0, 4]}, "path": "straight", "control": [5, 6],
        "startHead": "dot", "endHead": "bar", "rotation": 15})",
    R"({"id": "b", "type": "line", "from": [0, 0], "to": [10, 0], "rotation": -5})",
    R"({"id": "c", "type": "rectangle", "rect": [1, 2, 3, 4], "cornerRadius": 6,
        "rotation": 90})",
    R"({"id": "d", "type": "ellipse", "rect": {"anchor": {"ocr": "Total"}, "padding": 4},
        "rotation": 45})",
    R"({"id": "e", "type": "text", "at": [3, 4], "text": "Hello\nworld", "maxWidth": 200,
        "rotation": 10})",
    R"({"id": "f", "type": "callout", "at": [3, 4], "text": "Look", "tail": [40, 50],
        "maxWidth": 120, "rotation": 5, "tailShape": "line"})",
    R"({"id": "g", "type": "step", "at": [7, 8], "number": 3, "auto": true, "target": [20, 30],
        "rotation": 12})",
    R"({"id": "h", "type": "highlighter", "rect": [0, 0, 50, 10], "textOnly": true})",
    R"({"id": "i", "type": "pen", "points": [[0, 0], [1.5, 2.5]], "smoothing": 0.25})",
    R"({"id": "j", "type": "blur", "rect": [0, 0, 5, 5], "radius": 20, "rotation": 30,
        "blurType": "secure", "textOnly": true})",
    R"({"id": "k", "type": "pixelate", "rect": [0, 0, 5, 5], "blockSize": 8, "rotation": 3,
        "textOnly": true})",
    R"({"id": "l", "type": "redact", "rect": [0, 0, 5, 5], "color": "#FFFFFF80",
        "reason": "API key", "rotation": 30, "textOnly": true})",
    R"({"id": "m", "type": "spotlight", "rect": [0, 0, 5, 5], "shape": "ellipse", "dim": 0.8,
        "textOnly": true})",
    R"({"id": "n", "type": "magnifier", "source": [0, 0, 5, 5], "display": [10, 10, 20, 20],
        "zoom": 0})",
    R"({"id": "o", "type": "image", "asset": "assets/logo.png", "rect": [0, 0, 64, 64],
        "rotation": 90})",
    R"({"id": "p", "type": "stamp", "stamp": "thumbs-up", "at": [10, 10], "size": 32,
        "rotation": 20})",
    R"({"id": "q", "type": "star", "rect": [0, 0, 10, 10], "points": 7, "innerRadius": 0.3,
        "rotation": 10})",
    R"({"id": "r", "type": "polygon", "rect": [0, 0, 10, 10], "sides": 6, "rotation": 30})",
    R"({"id": "s", "type": "fill", "at": [4, 4], "tolerance": 0.3, "contiguous": false})",
};

TEST(ItemTest, EveryKindRoundTripsWithAllItsFields) {
    ASSERT_EQ(std::size(everyKind), ItemKindName::allCases.size());
    for (std::size_t i = 0; i < std::size(everyKind); ++i) {
        SCOPED_TRACE(everyKind[i]);
        for (const bool lenient : {false, true}) {
            const auto item = readItem(everyKind[i], lenient);
            EXPECT_EQ(item.kind.name(), ItemKindName::allCases[i]);
            expectWrites(item, everyKind[i]);
            EXPECT_EQ(readItem(jsonFrom(item).dump(), lenient), item);
        }
    }
}

TEST(ItemTest, ReadsTheEnvelopeAndWritesOnlyWhatIsSet) {
    const struct {
        const char* json;
        const char* written;
    } cases[] = {
        {R"({"id": "a", "type": "line", "from": [0, 0], "to": [1, 1], "name": null,
             "hidden": false, "locked": null, "style": null})",
         R"({"id": "a", "type": "line", "from": [0, 0], "to": [1, 1]})"},
        {R"({"id": "", "type": "line", "from": [0, 0], "to": [1, 1], "name": "Link",
             "hidden": true, "locked": true, "style": {"color": "#FF0000"}})",
         R"({"id": "", "type": "line", "from": [0, 0], "to": [1, 1], "name": "Link",
             "hidden": true, "locked": true, "style": {"color": "#FF0000FF"}})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        expectWrites(readItem(c.json, false), c.written);
    }
    const auto item = readItem(cases[1].json, false);
    // The envelope comes first, then the payload's keys.
    EXPECT_EQ(item.toJSON().dump(),
              R"({"id":"","type":"line","name":"Link","hidden":true,"locked":true,)"
              R"("style":{"color":"#FF0000FF"},"from":[0.0,0.0],"to":[1.0,1.0]})");
    EXPECT_EQ(item.name, "Link");
    EXPECT_TRUE(item.isHidden);
    EXPECT_TRUE(item.isLocked);
    EXPECT_EQ(item.style->color, RGBAColor(255, 0, 0, 255));
}

TEST(ItemTest, FindsTheKindByExactNameOrLenientlyByAliasAndCase) {
    const struct {
        const char* type;
        std::optional<ItemKindName> strict;
        std::optional<ItemKindName> lenient;
    } cases[] = {
        {"rectangle", ItemKindName::rectangle, ItemKindName::rectangle},
        {"Rect", std::nullopt, ItemKindName::rectangle},
        {"box", std::nullopt, ItemKindName::rectangle},
        {"Arrow", std::nullopt, ItemKindName::arrow},
        {"paint-bucket", std::nullopt, ItemKindName::fill},
        {"Flood_Fill", std::nullopt, ItemKindName::fill},
        {"MOSAIC", std::nullopt, ItemKindName::pixelate},
        {"paint bucket", std::nullopt, std::nullopt},
        {" box", std::nullopt, std::nullopt},
        {"", std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        for (const bool lenient : {false, true}) {
            const auto expected = lenient ? c.lenient : c.strict;
            nlohmann::ordered_json object = {{"id", "x"}, {"type", c.type}};
            if (expected) {
                // Enough payload for the kind found, from a written item of that kind.
                auto full = nlohmann::ordered_json::parse(everyKind[expected->value()]);
                full["type"] = c.type;
                object = full;
            }
            const auto text = object.dump();
            if (expected) {
                const auto item = readItem(text, lenient);
                EXPECT_EQ(item.kind.name(), *expected);
                EXPECT_EQ(jsonFrom(item)["type"], std::string(expected->rawValue()));
            } else {
                EXPECT_EQ(failure(text, lenient),
                          "invalid document: at items[0].type: unknown item type '" +
                              std::string(c.type) + "'; known types: " + std::string(allTypes));
            }
        }
    }
}

TEST(ItemTest, ReportsFaultsInAFixedOrderWithTheirPaths) {
    const std::string missingType =
        R"(invalid document: at items[0]: every item needs a "type": one of )" +
        std::string(allTypes);
    const struct {
        const char* json;
        bool lenient;
        std::string message;
    } cases[] = {
        {R"({"id": "a", "from": [0, 0]})", false, missingType},
        {R"({"colour": 1, "hidden": "no"})", true, missingType},
        {R"({"id": "a", "type": null})", false,
         "invalid document: at items[0].type: missing a string value"},
        {R"({"id": "a", "type": 3})", false,
         "invalid document: at items[0].type: expected a string but found a number instead"},
        {R"("arrow")", false,
         "invalid document: at items[0]: expected an object but found a string instead"},
        // An unknown type comes before unknown keys, which come before envelope values.
        {R"({"type": "wavy", "colour": 1})", true,
         "invalid document: at items[0].type: unknown item type 'wavy'; known types: " +
             std::string(allTypes)},
        {R"({"type": "arrow", "from": [0, 0], "to": [1, 1], "colour": "red"})", true,
         "invalid document: at items[0]: unknown field 'colour' for item type 'arrow' (did you "
         "mean 'style.color' for 'colour'?); allowed: control, endHead, from, hidden, id, "
         "locked, name, path, rotation, startHead, style, to, type"},
        {R"({"type": "circle", "rect": [0, 0, 1, 1], "cornerRadius": 4, "hidden": "no"})", true,
         "invalid document: at items[0]: unknown field 'cornerRadius' for item type 'ellipse'; "
         "allowed: hidden, id, locked, name, rect, rotation, style, type"},
        {R"({"type": "line", "from": [0, 0], "to": [1, 1], "startHead": "dot"})", true,
         "invalid document: at items[0]: unknown field 'startHead' for item type 'line'; allowed: "
         "from, hidden, id, locked, name, rotation, style, to, type"},
        {R"({"type": "step", "at": [1, 1], "label": "Save", "title": "x", "dash": [2]})", true,
         "invalid document: at items[0]: unknown fields 'dash', 'label', 'title' for item type "
         "'step' (did you mean 'style.stroke.dash' for 'dash'? 'label': a step shows only a "
         "number; put words in a separate text or callout item.); allowed: at, auto, hidden, id, "
         "locked, name, number, rotation, style, target, type"},
        {R"({"type": "pen", "points": [], "anchor": "Save", "x": 1})", true,
         "invalid document: at items[0]: unknown fields 'anchor', 'x' for item type 'pen' "
         "('anchor': a pen can't be anchored; give its points.); allowed: hidden, id, locked, "
         "name, points, smoothing, style, type"},
        {R"({"type": "line", "from": [0, 0], "to": [1, 1]})", false,
         "invalid document: at items[0].id: required field 'id' is missing"},
        {R"({"id": null, "type": "line", "from": [0, 0], "to": [1, 1]})", false,
         "invalid document: at items[0].id: missing a string value"},
        {R"({"id": "a", "type": "line", "from": [0, 0], "to": [1, 1], "hidden": "no"})", false,
         "invalid document: at items[0].hidden: expected a boolean but found a string instead"},
        {R"({"id": 7, "type": "line", "to": [1, 1]})", true,
         "invalid document: at items[0].id: expected a string but found a number instead"},
        // The envelope is read before the payload.
        {R"({"id": "a", "type": "line", "name": 3})", false,
         "invalid document: at items[0].name: expected a string but found a number instead"},
        {R"({"id": "a", "type": "line", "to": [1, 1]})", false,
         "invalid document: at items[0].from: required field 'from' is missing"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        EXPECT_EQ(failure(c.json, c.lenient), c.message);
    }
}

TEST(ItemTest, StrictReadingIgnoresUnknownKeysAndLenientReadingMayLeaveOutTheIdentifier) {
    const auto item = readItem(
        R"({"id": "a", "type": "arrow", "from": [0, 0], "to": [1, 1], "colour": "red"})", false);
    expectWrites(item, R"({"id": "a", "type": "arrow", "from": [0, 0], "to": [1, 1]})");

    const auto anonymous = readItem(R"({"type": "box", "rect": [0, 0, 1, 1]})", true);
    EXPECT_EQ(anonymous.id, "");
    expectWrites(anonymous, R"({"id": "", "type": "rectangle", "rect": [0, 0, 1, 1]})");
}

TEST(ItemTest, KnowsTheKeysAliasesAndSchemaOfEachKind) {
    EXPECT_EQ(Item::commonFieldNames(),
              (FieldNames{"id", "type", "name", "hidden", "locked", "style"}));
    const auto& aliases = ItemKind::nameAliases();
    EXPECT_EQ(aliases.size(), 40u);
    for (const auto& [alias, name] : aliases) {
        EXPECT_FALSE(ItemKindName::fromRawValue(alias)) << alias;
        for (const auto& field : ItemKind::fieldNames(name))
            EXPECT_FALSE(Item::commonFieldNames().contains(field)) << field;
    }
    EXPECT_EQ(aliases.at("paint-bucket"), ItemKindName::fill);
    EXPECT_EQ(ItemKind::fieldNames(ItemKindName::callout),
              (FieldNames{"at", "text", "tail", "maxWidth", "rotation", "tailShape"}));
    EXPECT_EQ(ItemKind::fieldNames(ItemKindName::stamp), ItemStamp::fieldNames());
    for (const auto name : ItemKindName::allCases) {
        const bool newer = name == ItemKindName::stamp || name == ItemKindName::star ||
                           name == ItemKindName::polygon || name == ItemKindName::fill;
        EXPECT_EQ(ItemKind::introducedInSchema(name), newer ? 2 : 1) << name.rawValue();
    }
}

TEST(ItemTest, TellsWhichItemsNeedSchemaFourAndWhichAreTextOnly) {
    const auto rect = Region::rect(0, 0, 10, 10);
    const std::vector<PixelPoint> path{{0, 0}, {1, 1}};
    const struct {
        ItemKind kind;
        bool schema4;
        bool textOnly;
    } cases[] = {
        {ItemBlur{rect, 12, 0, ItemBlurType::secure, false}, true, false},
        {ItemBlur{rect, 12, 0, ItemBlurType::smooth, true}, true, true},
        {ItemBlur{rect}, false, false},
        {ItemSpotlight{rect}, false, false},
        {ItemSpotlight{rect, ItemSpotlight::Shape::rect, 0.6, true}, true, true},
        {ItemHighlighter{rect, true}, true, true},
        {ItemHighlighter{path, true}, false, false},
        {ItemPixelate{rect, 12, 0, true}, true, true},
        {ItemRedact{rect, RGBAColors::black, std::nullopt, 0, true}, true, true},
        {ItemFill{PixelPoint{1, 1}}, false, false},
        {ItemArrow(PixelPoint{0, 0}, PixelPoint{1, 1}), false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind.name().rawValue());
        EXPECT_EQ(Item("x", c.kind).usesSchema4Fields(), c.schema4);
        EXPECT_EQ(c.kind.isTextOnly(), c.textOnly);
    }
}

TEST(ItemTest, SetsTheTextOnlyFlagOnlyWhereItTakesEffect) {
    const auto rect = Region::rect(0, 0, 10, 10);
    EXPECT_TRUE(ItemKind(ItemBlur{rect}).settingTextOnly(true).isTextOnly());
    EXPECT_TRUE(ItemKind(ItemHighlighter{rect}).settingTextOnly(true).isTextOnly());
    EXPECT_FALSE(ItemKind(ItemRedact{rect, RGBAColors::black, std::nullopt, 0, true})
                     .settingTextOnly(false)
                     .isTextOnly());
    const ItemKind freehand = ItemHighlighter{std::vector<PixelPoint>{{0, 0}}};
    EXPECT_EQ(freehand.settingTextOnly(true), freehand);
    const ItemKind ellipse = ItemEllipse{rect};
    EXPECT_EQ(ellipse.settingTextOnly(true), ellipse);
}

struct ItemSamples {
    using Value = Item;
    static std::vector<Item> distinct() {
        const Item base("a", ItemLine{PixelPoint{0, 0}, PixelPoint{1, 1}});
        auto named = base;
        named.name = "Link";
        auto hidden = base;
        hidden.isHidden = true;
        auto otherKind = base;
        otherKind.kind = ItemArrow(PixelPoint{0, 0}, PixelPoint{1, 1});
        return {base, named, hidden, otherKind};
    }
};
INSTANTIATE_TYPED_TEST_SUITE_P(Item, ValueSemanticsTest, ItemSamples);

TEST(ItemTest, NamesItsKind) {
    EXPECT_EQ(ItemKind(ItemArrow(PixelPoint{0, 0}, PixelPoint{1, 1})).name(), ItemKindName::arrow);
    EXPECT_EQ(ItemKind(ItemFill{PixelPoint{1, 1}}).name(), ItemKindName::fill);
}

} // namespace
} // namespace vorn
