#include "VornCore/JSON/JSONValue.hpp"

#include "Support/VornErrorExpectations.hpp"
#include "VornCore/JSON/JSONReader.hpp"
#include "VornCore/VornError.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>

namespace vorn {
namespace {

using Kind = JSONValue::Kind;
constexpr double infinity = std::numeric_limits<double>::infinity();
constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();

TEST(JSONValueTest, WritesCanonicalText) {
    const struct Case {
        const char* name;
        JSONValue value;
        std::string text;
    } cases[] = {
        {"null", nullptr, "null\n"},
        {"true", true, "true\n"},
        {"false", false, "false\n"},
        {"zero", 0, "0\n"},
        {"negative integer", -42, "-42\n"},
        {"smallest integer", std::numeric_limits<std::int64_t>::min(), "-9223372036854775808\n"},
        {"whole double", 2.0, "2\n"},
        {"negative zero", -0.0, "0\n"},
        {"largest integral double written as integer", 999999999999999.0, "999999999999999\n"},
        {"1e15", 1e15, "1000000000000000.0\n"},
        {"2^53", 9007199254740992.0, "9007199254740992.0\n"},
        {"2^54", 18014398509481984.0, "1.8014398509481984e+16\n"},
        {"fraction", 0.5, "0.5\n"},
        {"negative fraction", -123.25, "-123.25\n"},
        {"shortest digits", 0.1 + 0.2, "0.30000000000000004\n"},
        {"long fraction", 123456789012345.67, "123456789012345.67\n"},
        {"smallest plain", 0.0001, "0.0001\n"},
        {"small plain", 0.00012, "0.00012\n"},
        {"1e-05", 0.00001, "1e-05\n"},
        {"1.5e-07", 1.5e-7, "1.5e-07\n"},
        {"negative exponent form", -2.5e-10, "-2.5e-10\n"},
        {"subnormal", 5e-324, "5e-324\n"},
        {"1e+20", 1e20, "1e+20\n"},
        {"1e+100", 1e100, "1e+100\n"},
        {"many digits", 1.2345678901234568e+17, "1.2345678901234568e+17\n"},
        {"infinity", infinity, "null\n"},
        {"minus infinity", -infinity, "null\n"},
        {"not a number", notANumber, "null\n"},
        {"escapes", "\t\u0001\u00e9/", "\"\\t\\u0001\u00e9/\"\n"},
        {"more escapes", "\"\\\n\r\b\x1f\x7f", "\"\\\"\\\\\\n\\r\\u0008\\u001F\x7f\"\n"},
        {"empty string", "", "\"\"\n"},
        {"empty array", JSONValue::Array{}, "[]\n"},
        {"scalar array", JSONValue::array({1, 2.5, nullptr}), "[1, 2.5, null]\n"},
        {"array of empty object", JSONValue::array({JSONValue::Object{}}), "[\n  {}\n]\n"},
        {"empty object", JSONValue::Object{}, "{}\n"},
        {"object of empty array", JSONValue::object({{"k", JSONValue::Array{}}}),
         "{\n  \"k\": []\n}\n"},
        {"nesting and key order",
         JSONValue::object({
             {"b", JSONValue::array({1, JSONValue::object({{"x", true}})})},
             {"B", "s"},
             {"a", JSONValue::Object{}},
             {"ab", 1},
             {"", 0},
             {"\u00e9", JSONValue::array({JSONValue::array({"deep"})})},
         }),
         "{\n"
         "  \"\": 0,\n"
         "  \"B\": \"s\",\n"
         "  \"a\": {},\n"
         "  \"ab\": 1,\n"
         "  \"b\": [\n"
         "    1,\n"
         "    {\n"
         "      \"x\": true\n"
         "    }\n"
         "  ],\n"
         "  \"\u00e9\": [\n"
         "    [\"deep\"]\n"
         "  ]\n"
         "}\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.value.canonicalText(), c.text);
    }
}

TEST(JSONValueTest, DecodesEachKindInItsOrder) {
    const struct Case {
        const char* json;
        Kind kind;
        JSONValue value;
    } cases[] = {
        {"null", Kind::null, nullptr},
        {"true", Kind::boolean, true},
        {"3", Kind::integer, 3},
        {"-3", Kind::integer, -3},
        {"9223372036854775807", Kind::integer, std::numeric_limits<std::int64_t>::max()},
        {"-9223372036854775808", Kind::integer, std::numeric_limits<std::int64_t>::min()},
        {"9223372036854775808", Kind::floatingPoint, 9223372036854775808.0},
        {"18446744073709551615", Kind::floatingPoint, 18446744073709551615.0},
        {"-9223372036854775809", Kind::floatingPoint, -9223372036854775809.0},
        {"3.5", Kind::floatingPoint, 3.5},
        {"1e3", Kind::floatingPoint, 1000},
        {"\"3\"", Kind::string, "3"},
        {"[1,[true],{}]", Kind::array,
         JSONValue::array({1, JSONValue::array({true}), JSONValue::Object{}})},
        {R"({"a":{"b":null},"c":"d"})", Kind::object,
         JSONValue::object({{"a", JSONValue::object({{"b", nullptr}})}, {"c", "d"}})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        const auto value = decodeJSONText<JSONValue>(c.json);
        EXPECT_EQ(value.kind(), c.kind);
        EXPECT_EQ(value, c.value);
    }
    const auto nested = decodeJSONText<JSONValue>("[[1]]");
    EXPECT_EQ((*(*nested.arrayValue())[0].arrayValue())[0].kind(), Kind::integer);
}

TEST(JSONValueTest, RejectsUnsupportedValuesNamingThePath) {
    const nlohmann::ordered_json json = {{"x", nlohmann::ordered_json::binary({1, 2})}};
    test::expectVornError([&] { decodeJSON<JSONValue>(json); }, VornError::Code::invalidArgument,
                          "$.x Unsupported JSON value");
}

// Deeper values would exhaust the stack in the recursive reading, writing and destruction.
TEST(JSONValueTest, RefusesValuesNestedDeeperThanItsLimit) {
    const auto nested = [](std::size_t levels, bool objects) {
        std::string text;
        for (std::size_t i = 0; i < levels; ++i) text += objects ? R"({"a":)" : "[";
        text += "1";
        for (std::size_t i = 0; i < levels; ++i) text += objects ? "}" : "]";
        return text;
    };
    for (const bool objects : {false, true}) {
        SCOPED_TRACE(objects ? "objects" : "arrays");
        const auto deepest = decodeJSONText<JSONValue>(nested(JSONValue::maximumDepth, objects));
        EXPECT_EQ(JSONValue::fromJSON(JSONReader(deepest.toJSON())), deepest);
        for (const std::size_t levels : {JSONValue::maximumDepth + 1, std::size_t{100000}}) {
            try {
                decodeJSONText<JSONValue>(nested(levels, objects));
                ADD_FAILURE() << levels << " levels decoded without an error";
            } catch (const VornError& error) {
                EXPECT_EQ(error.code(), VornError::Code::invalidArgument);
                EXPECT_TRUE(error.message().starts_with(objects ? "$.a.a.a" : "$[0][0][0]"))
                    << error.message().substr(0, 40);
                EXPECT_TRUE(error.message().ends_with(" nests deeper than 512 levels"));
            }
        }
    }
}

TEST(JSONValueTest, EncodesWholeDoublesBelow1e15AsIntegers) {
    const struct Case {
        const char* name;
        JSONValue value;
        std::string json;
        bool integer;
    } cases[] = {
        {"double 3.0", 3.0, "3", true},
        {"negative zero", -0.0, "0", true},
        {"double 1e15", 1e15, "1e+15", false},
        {"double 0.5", 0.5, "0.5", false},
        {"integer", -7, "-7", true},
        {"not a number", notANumber, "null", false},
        {"containers", JSONValue::object({{"a", JSONValue::array({2.0, "x", false, nullptr})}}),
         R"({"a":[2,"x",false,null]})", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto json = c.value.toJSON();
        EXPECT_EQ(json.dump(), c.json);
        EXPECT_EQ(json.is_number_integer(), c.integer);
    }
}

TEST(JSONValueTest, ComparesAndHashesNumbersAsNumbers) {
    const struct Case {
        const char* name;
        JSONValue left;
        JSONValue right;
        bool equal;
    } cases[] = {
        {"int and double", 1, 1.0, true},
        {"int rounds to double", 9007199254740993, 9007199254740992.0, true},
        {"ints compare exactly", 9007199254740993, 9007199254740992, false},
        {"negative zero", -0.0, 0, true},
        {"not a number", notANumber, notANumber, false},
        {"bool is no number", true, 1, false},
        {"string is no number", "1", 1, false},
        {"null is not false", nullptr, false, false},
        {"null", nullptr, nullptr, true},
        {"strings", "a", "a", true},
        {"different strings", "a", "b", false},
        {"arrays", JSONValue::array({1, 2}), JSONValue::array({1.0, 2}), true},
        {"array order", JSONValue::array({1, 2}), JSONValue::array({2, 1}), false},
        {"array length", JSONValue::array({1}), JSONValue::array({1, 1}), false},
        {"objects", JSONValue::object({{"a", 1}, {"b", 2}}),
         JSONValue::object({{"b", 2.0}, {"a", 1}}), true},
        {"object keys", JSONValue::object({{"a", 1}}),
         JSONValue::object({{"a", 1}, {"b", nullptr}}), false},
        {"empty containers", JSONValue::Array{}, JSONValue::Object{}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.left == c.right, c.equal);
        EXPECT_EQ(c.right == c.left, c.equal);
        if (c.equal) {
            EXPECT_EQ(std::hash<JSONValue>{}(c.left), std::hash<JSONValue>{}(c.right));
        }
    }
    EXPECT_NE(JSONValue(true).hash(), JSONValue(1).hash());
    EXPECT_NE(JSONValue(nullptr).hash(), JSONValue(JSONValue::Array{}).hash());
}

TEST(JSONValueTest, BuildsFromLiteralsAndReadsBack) {
    const auto object = JSONValue::object({{"k", 1}, {"k", "second"}, {"n", 2.5}});
    ASSERT_NE(object["k"], nullptr);
    EXPECT_EQ(*object["k"]->stringValue(), "second");
    EXPECT_EQ(object["n"]->numberValue(), 2.5);
    EXPECT_EQ(object["missing"], nullptr);
    EXPECT_EQ(object.objectValue()->size(), 2U);
    EXPECT_EQ(object.arrayValue(), nullptr);

    const auto array = JSONValue::array({"k", 3, nullptr});
    EXPECT_EQ(array["k"], nullptr);
    EXPECT_EQ(array.arrayValue()->size(), 3U);
    EXPECT_EQ(array.objectValue(), nullptr);
    EXPECT_EQ((*array.arrayValue())[1].numberValue(), 3.0);

    EXPECT_EQ(JSONValue('a'), JSONValue("a"));
    EXPECT_EQ(JSONValue(U'\u00e9'), JSONValue("\u00e9"));
    EXPECT_EQ(JSONValue(U'\U0001F600'), JSONValue("\U0001F600"));
    EXPECT_EQ(JSONValue(std::size_t{3}).kind(), Kind::integer);
    EXPECT_EQ(JSONValue(std::numeric_limits<std::uint64_t>::max()).kind(), Kind::floatingPoint);
    EXPECT_EQ(JSONValue(2.5f).kind(), Kind::floatingPoint);
    EXPECT_EQ(JSONValue().kind(), Kind::null);
    EXPECT_EQ(JSONValue(true).numberValue(), std::nullopt);
    EXPECT_EQ(JSONValue("x").numberValue(), std::nullopt);
    EXPECT_EQ(JSONValue(7).stringValue(), nullptr);
}

TEST(JSONValueTest, CanonicalTextReadsBackAsAnEqualValue) {
    const auto value = JSONValue::object({
        {"numbers", JSONValue::array({0.1, 1e-7, 1e300, -5, 9007199254740992.0, 1e16})},
        {"text", std::string("line\nbreak \"quoted\" \u00e9\0nul", 26)},
        {"nested", JSONValue::array({JSONValue::object({{"a", JSONValue::Array{}}})})},
    });
    EXPECT_EQ(decodeJSONText<JSONValue>(value.canonicalText()), value);
}

} // namespace
} // namespace vorn
