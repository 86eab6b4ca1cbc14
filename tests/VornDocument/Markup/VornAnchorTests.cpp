#include "VornDocument/Markup/VornAnchor.hpp"

#include "Support/ValueSemantics.hpp"
#include "VornDocument/Markup/MarkupCoding.hpp"

#include <gtest/gtest.h>

namespace vorn {
namespace {

VornAnchor::AXQuery button(std::optional<int> occurrence = std::nullopt) {
    VornAnchor::AXQuery query;
    query.role = "AXButton";
    query.occurrence = occurrence;
    return query;
}

TEST(VornAnchorTest, ReadsEachKindAndWritesTheCanonicalForm) {
    VornAnchor::AXQuery everything;
    everything.role = "button";
    everything.title = "";
    everything.identifier = "save-button";
    everything.value = "On";
    const struct {
        const char* json;
        VornAnchor anchor;
        const char* written;
    } cases[] = {
        {R"({"ocr": "Save"})", VornAnchor::ocr("Save"), R"({"ocr": "Save"})"},
        {R"({"ocr": "Save", "match": "exact", "occurrence": 0})", VornAnchor::ocr("Save"),
         R"({"ocr": "Save"})"},
        {R"({"ocr": "Save", "match": "contains", "occurrence": 1})",
         VornAnchor::ocr("Save", VornAnchor::TextMatch::contains, 1),
         R"({"ocr": "Save", "match": "contains", "occurrence": 1})"},
        {R"({"ax": {"role": "AXButton", "occurrence": 1}, "occurrence": 2})",
         VornAnchor::ax(button(2)), R"({"ax": {"role": "AXButton"}, "occurrence": 2})"},
        {R"({"ax": {"role": "AXButton", "occurrence": 1}})", VornAnchor::ax(button(1)),
         R"({"ax": {"role": "AXButton"}, "occurrence": 1})"},
        {R"({"ax": {"role": "button", "title": "", "identifier": "save-button", "value": "On"}})",
         VornAnchor::ax(everything),
         R"({"ax": {"role": "button", "title": "", "identifier": "save-button", "value": "On"}})"},
        {R"({"ax": {}})", VornAnchor::ax({}), R"({"ax": {}})"},
        {R"({"point": [12.5, -40]})", VornAnchor::point({12.5, -40}), R"({"point": [12.5, -40]})"},
        // Keys that belong to other kinds are allowed beside one and ignored.
        {R"({"point": {"x": 1, "y": 2}, "match": "regex", "occurrence": 3})",
         VornAnchor::point({1, 2}), R"({"point": [1, 2]})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        for (const bool lenient : {false, true}) {
            const auto anchor = decodeMarkup<VornAnchor>(c.json, lenient);
            EXPECT_EQ(anchor, c.anchor);
            expectWrites(anchor, c.written);
        }
    }
}

TEST(VornAnchorTest, RefusesMalformedAnchorsWithTheirOwnWords) {
    const struct {
        const char* json;
        bool lenient;
        const char* failure;
    } cases[] = {
        {"{}", false, "$: an anchor needs one of 'ocr', 'ax' or 'point'"},
        {R"({"match": "exact"})", true, "$: an anchor needs one of 'ocr', 'ax' or 'point'"},
        {R"({"ocr": "Save", "ax": {"role": "AXButton"}})", false,
         "$: an anchor takes exactly one of 'ocr', 'ax' or 'point', got ocr, ax"},
        {R"({"point": [1, 2], "ax": {}, "ocr": "x"})", false,
         "$: an anchor takes exactly one of 'ocr', 'ax' or 'point', got ocr, ax, point"},
        {R"({"ocr": {"text": "Save"}})", false, "(type) $.ocr: must be a string"},
        {R"({"ocr": "Save", "occurrence": 1.5})", false, "$.occurrence: must be a whole number"},
        {R"({"ocr": "Save", "match": "Exact"})", false,
         R"($.match: "Exact" is not a valid match mode; use one of "exact", "contains", "regex", )"
         R"("line")"},
        {R"({"ax": {"role": 3}})", false, "(type) $.ax.role: must be a string"},
        {R"({"ax": "AXButton"})", false, "(type) $.ax: must be an object"},
        {R"({"point": [1, 2, 3]})", false, "$.point: a point is [x, y] (2 numbers), got 3"},
        {R"({"ocr": "Save", "edge": "left"})", true,
         "$: unknown field 'edge' for anchor; allowed: ax, match, occurrence, ocr, point"},
        {R"({"ax": {"role": "AXButton", "label": "Save"}})", true,
         "$.ax: unknown field 'label' for ax query; allowed: identifier, occurrence, role, "
         "title, value"},
        {"[1, 2]", false, "(type) $: must be an object"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        EXPECT_EQ(markupFailure<VornAnchor>(c.json, c.lenient), c.failure);
    }
}

TEST(VornAnchorTest, LenientReadingTakesTheMatchModesSpellings) {
    using TextMatch = VornAnchor::TextMatch;
    const struct {
        const char* spelling;
        TextMatch match;
    } cases[] = {
        {"Substring", TextMatch::contains}, {"anywhere", TextMatch::contains},
        {"REGEXP", TextMatch::regex},       {"regular expression", TextMatch::regex},
        {"Whole Line", TextMatch::line},    {"entire_line", TextMatch::line},
        {"wholeWords", TextMatch::exact},   {"default", TextMatch::exact},
        {"LINE", TextMatch::line},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.spelling);
        const auto json = std::string(R"({"ocr": "Save", "match": ")") + c.spelling + "\"}";
        EXPECT_EQ(decodeMarkup<VornAnchor>(json, true), VornAnchor::ocr("Save", c.match));
        EXPECT_NE(markupFailure<VornAnchor>(json, false), "decoded without an error");
    }
    EXPECT_EQ(TextMatch::lenientValue("fuzzy-ish"), std::nullopt);
}

TEST(VornAnchorTest, AnAccessibilityQueryIsEmptyOnlyWithoutAttributes) {
    VornAnchor::AXQuery query;
    query.occurrence = 3;
    EXPECT_TRUE(query.isEmpty());
    query.title = "";
    EXPECT_FALSE(query.isEmpty());
}

// An absent occurrence and an occurrence of 0 resolve alike but are different values.
struct VornAnchorSamples {
    using Value = VornAnchor;
    static std::vector<VornAnchor> distinct() {
        return {VornAnchor::ocr("Save"), VornAnchor::ocr("Save", VornAnchor::TextMatch::line),
                VornAnchor::ax(button()), VornAnchor::ax(button(0)), VornAnchor::point({1, 2})};
    }
    static std::vector<std::pair<VornAnchor, VornAnchor>> alike() {
        return {
            {VornAnchor::ocr("Save"), VornAnchor::ocr("Save", VornAnchor::TextMatch::exact, 0)}};
    }
};
INSTANTIATE_TYPED_TEST_SUITE_P(VornAnchor, ValueSemanticsTest, VornAnchorSamples);

TEST(VornAnchorTest, FieldNamesAreTheAnchorKeys) {
    EXPECT_EQ(VornAnchor::fieldNames(), (FieldNames{"ocr", "match", "occurrence", "ax", "point"}));
}

} // namespace
} // namespace vorn
