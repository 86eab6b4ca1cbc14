#include "VornDocument/Coding/DocumentCoders.hpp"

#include "Support/VornErrorExpectations.hpp"
#include "VornCore/JSON/JSONReader.hpp"
#include "VornCore/VornError.hpp"

#include <gtest/gtest.h>

#include <limits>

namespace vorn {
namespace {

TEST(DocumentCodersTest, WritesMembersSortedAndSlashesUnescaped) {
    const auto value = nlohmann::ordered_json::parse(R"({"b": {"z": 1, "a": "a/b"}, "a": [true]})");
    EXPECT_EQ(
        DocumentCoders::encode(value),
        "{\n  \"a\": [\n    true\n  ],\n  \"b\": {\n    \"a\": \"a/b\",\n    \"z\": 1\n  }\n}");
}

TEST(DocumentCodersTest, RefusesNumbersThatAreNotFinite) {
    for (const double bad :
         {std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()}) {
        nlohmann::ordered_json value = {{"items", {{{"x", 1}}, {{"x", bad}}}}};
        test::expectVornError([&] { DocumentCoders::encode(value); },
                              VornError::Code::invalidArgument,
                              "$.items[1].x must be a finite number to be written as JSON");
    }
}

TEST(DocumentCodersTest, ReadersCarryTheLenientFlag) {
    const auto json = nlohmann::ordered_json::parse(R"({"a": [1]})");
    EXPECT_FALSE(JSONReader(json, DocumentCoders::decodingOptions(false)).isLenient());
    const JSONReader lenient(json, DocumentCoders::decodingOptions(true));
    EXPECT_TRUE(lenient.member("a").elements()[0].isLenient());
}

} // namespace
} // namespace vorn
