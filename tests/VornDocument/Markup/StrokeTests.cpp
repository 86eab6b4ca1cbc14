#include "VornDocument/Markup/Stroke.hpp"

#include "Support/ValueSemantics.hpp"
#include "VornDocument/ReadFailure.hpp"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

namespace vorn {
namespace {

using Cap = Stroke::LineCap;

TEST(StrokeTest, ReadsAndWritesItsShortAndLongForms) {
    struct Case {
        const char* json;
        Stroke stroke;
    };
    const Case cases[] = {
        {"3", Stroke{.width = 3, .dash = {}, .cap = {}}},
        {"2.5", Stroke{.width = 2.5, .dash = {}, .cap = {}}},
        {R"({"width": 2, "cap": "butt"})", Stroke{.width = 2, .dash = {}, .cap = Cap::butt}},
        {R"({"dash": []})", Stroke{.width = {}, .dash = std::vector<double>{}, .cap = {}}},
        {R"({"width": 1, "dash": [4, 2]})",
         Stroke{.width = 1, .dash = std::vector<double>{4, 2}, .cap = {}}},
        {R"({"cap": "square"})", Stroke{.width = {}, .dash = {}, .cap = Cap::square}},
        {"{}", Stroke{}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        const auto read = readDocumentJSON<Stroke>(c.json, false);
        EXPECT_EQ(read, c.stroke);
        // Each row is already in its canonical form.
        EXPECT_EQ(read.toJSON(), nlohmann::ordered_json::parse(c.json));
    }
}

TEST(StrokeTest, RefusesBadValuesNamingTheirPath) {
    const std::pair<const char*, const char*> cases[] = {
        {R"("3")", "at (root): expected an object but found a string instead"},
        {R"({"width": "3"})", "at width: expected a number but found a string instead"},
        {R"({"dash": 4})", "at dash: expected an array but found a number instead"},
        {R"({"dash": [4, "2"]})", "at dash[1]: expected a number but found a string instead"},
        {R"({"cap": "wavy"})",
         R"(at cap: "wavy" is not a valid line cap; use one of "butt", "round", "square")"},
        {R"({"cap": "Round"})",
         R"(at cap: "Round" is not a valid line cap; use one of "butt", "round", "square")"},
    };
    for (const auto& [json, message] : cases) {
        SCOPED_TRACE(json);
        EXPECT_EQ(documentReadFailure<Stroke>(json, false),
                  std::string("invalid document: ") + message);
    }
}

TEST(StrokeTest, LenientReadingTakesCapSpellingsAndRefusesUnknownKeys) {
    const std::pair<const char*, Cap> caps[] = {
        {"Round", Cap::round},   {"flat", Cap::butt},         {"none", Cap::butt},
        {"Rounded", Cap::round}, {"projecting", Cap::square}, {" SQUARE ", Cap::square},
    };
    for (const auto& [spelling, cap] : caps) {
        SCOPED_TRACE(spelling);
        const auto json = nlohmann::ordered_json{{"cap", spelling}}.dump();
        EXPECT_EQ(readDocumentJSON<Stroke>(json, true).cap, cap);
    }
    EXPECT_EQ(
        documentReadFailure<Stroke>(R"({"cap": "wavy"})", true),
        R"(invalid document: at cap: "wavy" is not a valid line cap; use one of "butt", "round", "square")");
    EXPECT_EQ(documentReadFailure<Stroke>(R"({"widt": 2, "color": "red"})", true),
              "invalid document: at (root): unknown fields 'color', 'widt' for stroke (did you "
              "mean 'width' for 'widt'?); allowed: cap, dash, width");
    EXPECT_EQ(readDocumentJSON<Stroke>(R"({"width": 2, "color": "red"})", false),
              (Stroke{.width = 2, .dash = {}, .cap = {}}));
}

TEST(StrokeTest, LineCapsKeepTheirOrderAndExactRawValues) {
    ASSERT_EQ(Stroke::allLineCaps.size(), 3U);
    const char* raw[] = {"butt", "round", "square"};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(rawValue(Stroke::allLineCaps[i]), raw[i]);
        EXPECT_EQ(lineCapFromRawValue(raw[i]), Stroke::allLineCaps[i]);
    }
    EXPECT_FALSE(lineCapFromRawValue("Butt").has_value());
    EXPECT_FALSE(lineCapFromRawValue("flat").has_value());
}

// An empty dash list is a set value, not the same as no dash.
struct StrokeSamples {
    using Value = Stroke;
    static std::vector<Stroke> distinct() {
        return {Stroke{}, Stroke{.width = {}, .dash = std::vector<double>{}, .cap = {}},
                Stroke{.width = 0.0, .dash = std::vector<double>{1, 2}, .cap = Cap::round}};
    }
    static std::vector<std::pair<Stroke, Stroke>> alike() {
        return {{Stroke{.width = 0.0, .dash = std::vector<double>{1, 2}, .cap = Cap::round},
                 Stroke{.width = -0.0, .dash = std::vector<double>{1, 2}, .cap = Cap::round}}};
    }
};
INSTANTIATE_TYPED_TEST_SUITE_P(Stroke, ValueSemanticsTest, StrokeSamples);

} // namespace
} // namespace vorn
