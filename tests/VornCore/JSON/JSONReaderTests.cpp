#include "VornCore/JSON/JSONReader.hpp"

#include "Support/VornErrorExpectations.hpp"
#include "VornCore/VornError.hpp"

#include <gtest/gtest.h>

namespace vorn {
namespace {

enum class Fruit { apple, pear };
constexpr RawValueTable<Fruit, 2> fruitRawValues{{{Fruit::apple, "apple"}, {Fruit::pear, "pear"}}};

struct Basket {
    Fruit fruit = Fruit::apple;
    std::uint32_t count = 0;
    std::vector<double> weights;
    std::optional<std::string> label;
    std::optional<Date> packedAt;

    static Basket fromJSON(const JSONReader& in) {
        return {.fruit = in.requiredEnum("fruit", fruitRawValues),
                .count = in.required<std::uint32_t>("count"),
                .weights = in.required<std::vector<double>>("weights"),
                .label = in.optional<std::string>("label"),
                .packedAt = in.optional<Date>("packedAt")};
    }
};

struct Shelf {
    std::vector<Basket> baskets;
    static Shelf fromJSON(const JSONReader& in) {
        return {in.required<std::vector<Basket>>("baskets")};
    }
};

std::string failureOf(std::string_view json) {
    try {
        decodeJSONText<Shelf>(json);
    } catch (const VornError& error) {
        EXPECT_EQ(error.code(), VornError::Code::invalidArgument);
        return error.message();
    }
    return "decoded without an error";
}

TEST(JSONReaderTest, ReadsNestedValuesAndTreatsNullOptionalsAsAbsent) {
    const auto shelf = decodeJSONText<Shelf>(
        R"({"baskets":[{"fruit":"pear","count":2.0,"weights":[1,2.5],"label":null,"extra":1}]})");
    ASSERT_EQ(shelf.baskets.size(), 1U);
    EXPECT_EQ(shelf.baskets[0].fruit, Fruit::pear);
    EXPECT_EQ(shelf.baskets[0].count, 2U);
    EXPECT_EQ(shelf.baskets[0].weights, (std::vector<double>{1, 2.5}));
    EXPECT_FALSE(shelf.baskets[0].label.has_value());
}

TEST(JSONReaderTest, RejectsBadInputNamingThePath) {
    const std::pair<std::string, const char*> cases[] = {
        {R"({})", "$.baskets is missing"},
        {R"({"baskets":null})", "$.baskets must not be null"},
        {R"({"baskets":{}})", "$.baskets must be an array"},
        {R"({"baskets":[3]})", "$.baskets[0] must be an object"},
        {R"({"baskets":[{"fruit":"plum","count":1,"weights":[]}]})",
         R"($.baskets[0].fruit has an unknown value "plum")"},
        {R"({"baskets":[{"fruit":"pear","count":-1,"weights":[]}]})",
         "$.baskets[0].count must be a whole number between 0 and 4294967295"},
        {R"({"baskets":[{"fruit":"pear","count":1.5,"weights":[]}]})",
         "$.baskets[0].count must be a whole number"},
        {R"({"baskets":[{"fruit":"pear","count":true,"weights":[]}]})",
         "$.baskets[0].count must be a whole number"},
        {R"({"baskets":[{"fruit":"pear","count":1,"weights":[1,"2"]}]})",
         "$.baskets[0].weights[1] must be a number"},
        {R"({"baskets":[{"fruit":"pear","count":1,"weights":[],"label":7}]})",
         "$.baskets[0].label must be a string"},
        {R"({"baskets":[{"fruit":"pear","count":1,"weights":[],"packedAt":"yesterday"}]})",
         "$.baskets[0].packedAt must be an ISO 8601 date such as 2026-01-31T12:00:00Z"},
        {R"({"baskets":)", "$ is not valid JSON (syntax error at byte 12)"},
        {R"({"baskets":[1e400]})", "$ is not valid JSON (a number is out of range)"},
        {"[" + std::string(400, '9') + "]", "$ is not valid JSON (a number is out of range)"},
    };
    for (const auto& [json, message] : cases) {
        SCOPED_TRACE(json);
        EXPECT_EQ(failureOf(json), message);
    }
}

TEST(JSONReaderTest, ReadsWholeNumbersUpToTheirExactBounds) {
    // Written as integers and as doubles: as doubles the bounds round to powers of two. (Text
    // past the signed range that the parser keeps as a double is rounded before we see it, so
    // the first double beyond -2^63 stands for it.)
    const auto asInt64 = [](std::string_view text) {
        return JSONReader(parseJSONText(text)).as<std::int64_t>();
    };
    const auto asUInt64 = [](std::string_view text) {
        return JSONReader(parseJSONText(text)).as<std::uint64_t>();
    };
    EXPECT_EQ(asInt64("9223372036854775807"), std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(asInt64("-9223372036854775808"), std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(asInt64("-9.223372036854775808e18"), std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(asInt64("4.611686018427387904e18"), std::int64_t{1} << 62);
    EXPECT_EQ(asUInt64("18446744073709551615"), std::numeric_limits<std::uint64_t>::max());
    EXPECT_EQ(asUInt64("9.223372036854775808e18"), std::uint64_t{1} << 63);

    const std::string int64Range =
        "$ must be a whole number between -9223372036854775808 and 9223372036854775807";
    for (const char* text : {"9223372036854775808", "9223372036854775808.0",
                             "9.223372036854775808e18", "-9223372036854777856", "-1e19", "1e300"}) {
        SCOPED_TRACE(text);
        test::expectVornError([&] { asInt64(text); }, VornError::Code::invalidArgument, int64Range);
    }
    for (const char* text : {"1.8446744073709551616e19", "-1", "-1.0"}) {
        SCOPED_TRACE(text);
        test::expectVornError([&] { asUInt64(text); }, VornError::Code::invalidArgument,
                              "$ must be a whole number between 0 and 18446744073709551615");
    }
}

TEST(JSONReaderTest, FailuresCarryTheirKindPathAndWords) {
    struct Case {
        const char* json;
        JSONDecodingError::Kind kind;
        JSONPath path;
        std::string expected;
        std::string found;
    };
    using Kind = JSONDecodingError::Kind;
    const Case cases[] = {
        {R"({})", Kind::keyNotFound, {"baskets"}, "", ""},
        {R"({"baskets":null})", Kind::valueNotFound, {"baskets"}, "an array", ""},
        {R"({"baskets":"x"})", Kind::typeMismatch, {"baskets"}, "an array", "a string"},
        {R"({"baskets":[{"fruit":"pear","count":"1","weights":[]}]})",
         Kind::typeMismatch,
         {"baskets", std::size_t{0}, "count"},
         "a number",
         "a string"},
        {R"({"baskets":[{"fruit":"plum","count":1,"weights":[]}]})",
         Kind::dataCorrupted,
         {"baskets", std::size_t{0}, "fruit"},
         "",
         ""},
        {R"({"baskets":)", Kind::dataCorrupted, {}, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        try {
            decodeJSONText<Shelf>(c.json);
            ADD_FAILURE() << "decoded without an error";
        } catch (const JSONDecodingError& error) {
            EXPECT_EQ(error.kind(), c.kind);
            EXPECT_EQ(error.codingPath(), c.path);
            EXPECT_EQ(error.expected(), c.expected);
            EXPECT_EQ(error.found(), c.found);
            EXPECT_EQ(error.message(), describeJSONPath(c.path) + " " + error.problem());
        }
    }
}

enum class Size { small, large };

} // namespace

template <>
struct JSONDecoding<Size> {
    static Size fromJSON(const JSONReader& in) {
        return in.as<std::string>() == "large" ? Size::large : Size::small;
    }
};

template <>
struct JSONEncoding<Size> {
    static nlohmann::ordered_json toJSON(Size size) {
        return size == Size::large ? "large" : "small";
    }
};

namespace {

TEST(JSONReaderTest, TypesWithoutMembersCodeThroughTheirTraits) {
    const auto json = nlohmann::ordered_json::parse(R"({"sizes":["large","small"]})");
    const auto sizes = JSONReader(json).required<std::vector<Size>>("sizes");
    EXPECT_EQ(sizes, (std::vector<Size>{Size::large, Size::small}));
    EXPECT_EQ(jsonFrom(sizes), json["sizes"]);
}

TEST(JSONReaderTest, QuotesKeysThatAreNotIdentifiers) {
    const auto json = nlohmann::ordered_json::parse(R"({"a b":{}})");
    EXPECT_EQ(JSONReader(json).member("a b").pathOf("c"), R"($["a b"].c)");
}

TEST(JSONReaderTest, DatesRoundTripInEveryCoding) {
    const Date date = Date(std::chrono::milliseconds(1'797'188'005'250));
    struct Case {
        DateCoding coding;
        nlohmann::ordered_json encoded;
    };
    const Case cases[] = {
        {DateCoding::iso8601WithFractionalSeconds, "2026-12-13T18:53:25.250Z"},
        {DateCoding::secondsSince1970, 1797188005.25},
        {DateCoding::secondsSinceReferenceDate, 1797188005.25 - 978307200.0},
    };
    for (const auto& c : cases) {
        const JSONCodingOptions options{c.coding};
        EXPECT_EQ(encodeDate(date, options), c.encoded);
        const nlohmann::ordered_json wrapped = {{"at", c.encoded}};
        EXPECT_EQ(JSONReader(wrapped, options).required<Date>("at"), date);
    }
    EXPECT_EQ(encodeDate(date), "2026-12-13T18:53:25Z");
}

TEST(JSONReaderTest, RefusesDatesTheClockCannotHoldInEveryCoding) {
    struct Case {
        DateCoding coding;
        nlohmann::ordered_json encoded;
    };
    const Case cases[] = {
        {DateCoding::iso8601, "2300-01-01T00:00:00Z"},
        {DateCoding::iso8601, "1600-01-01T00:00:00Z"},
        {DateCoding::iso8601WithFractionalSeconds, "2262-04-12T00:00:00.000Z"},
        {DateCoding::wire, "2300-01-01T00:00:00.000Z"},
        {DateCoding::wire, 1e19},
        {DateCoding::secondsSince1970, -9.3e9},
        {DateCoding::secondsSince1970, 1e300},
        {DateCoding::secondsSinceReferenceDate, 9.3e9},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.encoded.dump());
        const nlohmann::ordered_json wrapped = {{"at", c.encoded}};
        test::expectVornError([&] { JSONReader(wrapped, {c.coding}).required<Date>("at"); },
                              VornError::Code::invalidArgument,
                              "$.at must be a date between 1677-09-22 and 2262-04-11");
    }
    // The edges themselves are held and written back unchanged.
    for (const char* text : {"1677-09-22T00:00:00Z", "2262-04-11T23:47:15Z"}) {
        SCOPED_TRACE(text);
        const auto date = parseISO8601Date(text);
        ASSERT_TRUE(date.has_value());
        EXPECT_EQ(encodeDate(*date), text);
        EXPECT_FALSE(isISO8601DateOutOfRange(text));
    }
    EXPECT_TRUE(isISO8601DateOutOfRange("2262-04-11T23:47:17Z"));
    EXPECT_FALSE(isISO8601DateOutOfRange("not a date"));
}

TEST(JSONReaderTest, RefusesDaysTheMonthDoesNotHave) {
    EXPECT_TRUE(parseISO8601Date("2028-02-29T00:00:00Z").has_value());
    for (const char* text :
         {"2026-02-29T00:00:00Z", "2026-04-31T00:00:00Z", "2100-02-29T00:00:00Z"})
        EXPECT_FALSE(parseISO8601Date(text).has_value()) << text;
}

TEST(JSONReaderTest, ReadsFractionalSecondsExactly) {
    // A double of today's seconds cannot hold .123, so the date once read back as .122.
    const Date date{std::chrono::milliseconds(1797437434123)};
    EXPECT_EQ(parseISO8601Date("2026-12-16T16:10:34.123Z"), date);
    EXPECT_EQ(encodeDate(date, {DateCoding::wire}), "2026-12-16T16:10:34.123Z");
    EXPECT_EQ(parseISO8601Date("2026-12-16T16:10:34.123456789Z"),
              date + std::chrono::nanoseconds(456789));
}

TEST(JSONReaderTest, ReadsISO8601WithOffsets) {
    const nlohmann::ordered_json json = {{"a", "2026-12-14T20:53:25+02:00"},
                                         {"b", "2026-12-14T18:53:25Z"}};
    const JSONReader in(json);
    EXPECT_EQ(in.required<Date>("a"), in.required<Date>("b"));
}

TEST(JSONReaderTest, PutIfPresentLeavesAbsentKeysOut) {
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    putIfPresent(out, "a", std::optional<int>());
    putIfPresent(out, "b", std::optional<int>(3));
    EXPECT_EQ(out.dump(), R"({"b":3})");
}

TEST(JSONReaderTest, EncodeFiniteNumberRefusesWhatJSONCannotHold) {
    EXPECT_EQ(encodeFiniteNumber(0.42, "coverage").dump(), "0.42");
    for (const double bad :
         {std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
          std::numeric_limits<double>::quiet_NaN()}) {
        SCOPED_TRACE(bad);
        test::expectVornError([&] { encodeFiniteNumber(bad, "coverage"); },
                              VornError::Code::invalidArgument,
                              "coverage must be a finite number to be written as JSON");
    }
}

TEST(JSONReaderTest, SortedJSONSortsEveryObjectAndKeepsTheValues) {
    const nlohmann::ordered_json tree = {
        {"z", {{"y", 1}, {"b", nullptr}}},
        {"a", {{{"k", -2}, {"c", 0.5}}, "t", true, std::uint64_t{18446744073709551615u}}},
        {"m", nlohmann::ordered_json::object()}};
    EXPECT_EQ(tree.dump(), R"({"z":{"y":1,"b":null},"a":[{"k":-2,"c":0.5},"t",true,)"
                           R"(18446744073709551615],"m":{}})");
    EXPECT_EQ(sortedJSON(tree).dump(), R"({"a":[{"c":0.5,"k":-2},"t",true,)"
                                       R"(18446744073709551615],"m":{},"z":{"b":null,"y":1}})");
}

TEST(JSONReaderTest, SortedJSONTakesTreesDeeperThanTheStack) {
    // Objects nested a hundred thousand deep, each holding its child under "b" before an "a".
    constexpr int depth = 100000;
    nlohmann::ordered_json tree;
    nlohmann::ordered_json* level = &tree;
    for (int i = 0; i < depth; ++i) {
        (*level)["b"] = nullptr;
        (*level)["a"] = i;
        level = &(*level)["b"];
    }
    *level = "end";
    const auto sorted = sortedJSON(tree);
    const nlohmann::json* sortedLevel = &sorted;
    for (int i = 0; i < depth; ++i) {
        ASSERT_EQ(sortedLevel->size(), 2u);
        ASSERT_EQ(sortedLevel->begin().key(), "a");
        ASSERT_EQ(sortedLevel->begin().value(), i);
        sortedLevel = &sortedLevel->at("b");
    }
    EXPECT_EQ(*sortedLevel, "end");
}

} // namespace
} // namespace vorn
