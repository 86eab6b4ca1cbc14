#include "VornDocument/AnnotationInput/ScreenEdit.hpp"

#include "Support/VornErrorExpectations.hpp"
#include "VornCore/JSON/JSONReader.hpp"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

namespace vorn {
namespace {

ScreenEdit decoded(std::string_view text, std::int64_t index = 0) {
    return ScreenEdit::decode(parseJSONText(text), index);
}

TEST(ScreenEditTest, ReadsLooseSpellingsOfEachAction) {
    auto edit = decoded(R"({"type": "delete", "source": [10, 20, 30, 40]})");
    EXPECT_TRUE(std::holds_alternative<ScreenEdit::Erase>(edit.action));
    EXPECT_EQ(edit.source, Region(PixelRect{10, 20, 30, 40}));

    edit =
        decoded(R"({"tool": "Edit_Text", "find": "Save", "new": "Submit", "colour": "#FF3B30"})");
    EXPECT_EQ(std::get<ScreenEdit::ReplaceText>(edit.action).text, "Submit");
    EXPECT_EQ(edit.source, Region::anchored(VornAnchor::ocr("Save")));
    EXPECT_TRUE(edit.style.has_value());

    edit = decoded(R"({"type": "erase", "x": 1, "y": 2, "w": 3, "h": 4})");
    EXPECT_EQ(edit.source, Region(PixelRect{1, 2, 3, 4}));
    edit = decoded(R"({"type": "replace-text", "source": "Name", "to": "Submit"})");
    EXPECT_EQ(std::get<ScreenEdit::ReplaceText>(edit.action).text, "Submit");
    edit = decoded(R"({"type": "replace-text", "anchor": "Total", "text": ""})");
    EXPECT_EQ(std::get<ScreenEdit::ReplaceText>(edit.action).text, "");

    for (const char* type : {"Move_Element", "hide element", " EDIT text "})
        EXPECT_TRUE(ScreenEdit::canonicalType(type)) << type;
    EXPECT_FALSE(ScreenEdit::canonicalType("rectangle"));
}

TEST(ScreenEditTest, GrowsOnlyRecognisedTextMovesAndErasuresByDefault) {
    EXPECT_TRUE(decoded(R"({"type": "erase", "anchor": "OK"})").growsToElement());
    EXPECT_FALSE(
        decoded(R"({"type": "erase", "anchor": "OK", "element": false})").growsToElement());
    EXPECT_FALSE(decoded(R"({"type": "erase", "source": [0, 0, 1, 1]})").growsToElement());
    EXPECT_FALSE(
        decoded(R"({"type": "replace-text", "anchor": "OK", "text": "a"})").growsToElement());
}

TEST(ScreenEditTest, RefusesMalformedEditsNamingTheirPosition) {
    struct Case {
        const char* edit;
        std::int64_t index;
        const char* message;
    };
    const Case cases[] = {
        {R"({"type": "move", "source": [0, 0, 10, 10]})", 0,
         "invalid annotation input at items[0]: at (root): a move needs to ([x, y], where the "
         "element's top-left corner goes) or by ([dx, dy])"},
        {R"({"type": "move", "source": [0, 0, 10, 10], "to": [1, 1], "by": [1, 1]})", 3,
         "invalid annotation input at items[3]: at (root): a move takes to or by, not both"},
        {R"({"type": "replace-text", "anchor": "Total"})", 0,
         "invalid annotation input at items[0]: at (root): replace-text needs text: the new words "
         "(\"\" erases the old ones)"},
        {R"({"type": "erase", "anchor": {"ocr": "x"}, "source": [0, 0, 1, 1]})", 2,
         "invalid annotation input: at items[2]: give the source once, as anchor or source, not "
         "both"},
        {R"({"type": "move", "anchor": 5, "to": [0, 0]})", 0,
         R"(invalid annotation input: at items[0].anchor: expected an anchor object such as {"ocr": "Save"})"},
        {R"({"type": "erase", "source": [0, 0, 5, 5], "colour": "#FF3B30"})", 0,
         "invalid annotation input: at items[0]: unknown field 'colour'; an erase takes source (a "
         "rect or an anchor) and element"},
        {R"({"type": "move", "at": [1, 1], "dest": [2, 2], "source": [0, 0, 5, 5]})", 0,
         "invalid annotation input: at items[0]: unknown field 'dest'; a move takes source (what "
         "to lift), and to ([x, y] for its top-left corner) or by ([dx, dy])"},
        {R"({"type": "replace-text", "source": "Name", "to": [3, 4]})", 0,
         "invalid annotation input: at items[0]: unknown field 'to'; a replace-text takes anchor "
         "(or source), text, all and style"},
        {R"({"kind": "erase", "tool": "move", "source": [0, 0, 1, 1]})", 0,
         "invalid annotation input: at items[0]: unknown field 'tool'; an erase takes source (a "
         "rect or an anchor) and element"},
        {R"({"type": "move", "by": [0, 1]})", 0,
         "invalid annotation input: at items[0]: move needs source: what to move, as a rect or an "
         "anchor"},
        {R"({"type": "replace-text", "text": "a"})", 0,
         "invalid annotation input: at items[0]: replace-text needs the text to replace, as "
         "anchor {\"ocr\": \"…\"}"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.edit);
        test::expectVornError([&] { decoded(c.edit, c.index); },
                              VornError(VornError::Code::invalidArgument, c.message));
    }
}

TEST(ScreenEditTest, ExtractsEditsAndKeepsTheMarkup) {
    auto [rest, edits] = ScreenEdit::extract(
        R"([{"type": "rectangle", "rect": [0, 0, 1, 1]}, {"type": "move", "from": "OK", "by": [0, 40]}, {"type": "arrow"}])");
    ASSERT_EQ(edits.size(), 1u);
    EXPECT_EQ(edits[0].index, 1);
    const auto kept = parseJSONText(rest);
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(kept[0]["type"], "rectangle");
    EXPECT_EQ(kept[1]["type"], "arrow");

    std::tie(rest, edits) = ScreenEdit::extract(R"({"type": "erase", "source": [0, 0, 1, 1]})");
    EXPECT_EQ(rest, "{}");
    EXPECT_EQ(edits.size(), 1u);

    std::tie(rest, edits) =
        ScreenEdit::extract(R"({"annotations": [{"type": "lift", "source": "A", "by": [1, 1]}]})");
    EXPECT_EQ(rest, R"({"annotations":[]})");
    EXPECT_EQ(edits.size(), 1u);

    for (const char* unchanged : {"not json", R"({"items": [{"type": "text"}]})", "[1, 2]", "7"}) {
        std::tie(rest, edits) = ScreenEdit::extract(unchanged);
        EXPECT_EQ(rest, unchanged);
        EXPECT_TRUE(edits.empty());
    }
}

} // namespace
} // namespace vorn
