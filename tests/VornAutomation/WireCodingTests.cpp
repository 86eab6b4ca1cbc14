#include "VornAutomation/WireCoding.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

namespace vorn {
namespace {

using namespace std::chrono;

struct Stamped {
    Date at;
    static Stamped fromJSON(const JSONReader& in) { return {in.required<Date>("at")}; }
    nlohmann::ordered_json toJSON() const { return {{"at", WireCoding::encodeDate(at)}}; }
};

const Date sample = sys_days(2026y / 12 / 16) + 16h + 10min + 34s;

TEST(WireCodingTest, WritesCompactSortedJSONWithPlainSlashes) {
    const auto json = nlohmann::ordered_json::parse(
        R"({"b":{"z":1,"y":[{"d":1,"c":2}]},"a":"/tmp/a.png","C":true})");
    EXPECT_EQ(WireCoding::encodeJSON(json),
              R"({"C":true,"a":"/tmp/a.png","b":{"y":[{"c":2,"d":1}],"z":1}})");
}

TEST(WireCodingTest, WritesScalarsAsTheLibraryDoes) {
    // The writer takes a short cut for plain text and whole numbers; every scalar must still
    // come out as the library itself would write it.
    const nlohmann::ordered_json scalars[] = {
        "",
        "plain text",
        "quote \" and backslash \\",
        "tab\tline\nbell\x07",
        "caf\u00e9 \u2318",
        std::string("bad \xff byte"),
        0,
        -1,
        std::numeric_limits<std::int64_t>::min(),
        std::numeric_limits<std::uint64_t>::max(),
        2.0,
        0.1,
        -1e300,
        true,
        false,
        nullptr,
    };
    for (const auto& scalar : scalars) {
        const auto expected =
            scalar.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
        SCOPED_TRACE(expected);
        EXPECT_EQ(WireCoding::encodeJSON(scalar), expected);
        if (!scalar.is_string()) continue;
        nlohmann::ordered_json object = nlohmann::ordered_json::object();
        object[scalar.get<std::string>()] = 1;
        EXPECT_EQ(WireCoding::encodeJSON(object), "{" + expected + ":1}");
    }
}

TEST(WireCodingTest, RefusesNonFiniteNumbersAnywhere) {
    for (const double bad : {NAN, INFINITY, -INFINITY}) {
        EXPECT_THROW(WireCoding::encodeJSON({{"list", {1, bad}}}), VornError);
    }
}

TEST(WireCodingTest, WritesDatesWithMillisecondsAndReadsNumbersAndPlainText) {
    EXPECT_EQ(WireCoding::encode(Stamped{sample + 500ms}), R"({"at":"2026-12-16T16:10:34.500Z"})");
    const std::pair<const char*, Date> cases[] = {
        {R"({"at":"2026-12-16T16:10:34Z"})", sample},
        {R"({"at":"2026-12-16T16:10:34.000Z"})", sample},
        {R"({"at":0})", Date{}},
        {R"({"at":1.5})", Date{} + 1500ms},
    };
    for (const auto& [json, date] : cases) {
        SCOPED_TRACE(json);
        EXPECT_EQ(WireCoding::decode<Stamped>(std::string_view(json)).at, date);
    }
}

TEST(WireCodingTest, NamesTheTextThatIsNoDate) {
    try {
        WireCoding::decode<Stamped>(std::string_view(R"({"at":"yesterday"})"));
        ADD_FAILURE() << "decoded without an error";
    } catch (const JSONDecodingError& error) {
        EXPECT_EQ(error.kind(), JSONDecodingError::Kind::dataCorrupted);
        EXPECT_EQ(error.problem(), "Expected an ISO 8601 date, got yesterday");
    }
    try {
        WireCoding::decode<Stamped>(std::string_view(R"({"at":true})"));
        ADD_FAILURE() << "decoded without an error";
    } catch (const JSONDecodingError& error) {
        EXPECT_EQ(error.kind(), JSONDecodingError::Kind::typeMismatch);
    }
}

TEST(WireCodingTest, BridgesTypedValuesAndGenericOnes) {
    const auto value = WireCoding::valueOf(Stamped{sample});
    EXPECT_EQ(value, JSONValue::object({{"at", "2026-12-16T16:10:34.000Z"}}));
    EXPECT_EQ(WireCoding::decodeValue<Stamped>(value).at, sample);
}

} // namespace
} // namespace vorn
