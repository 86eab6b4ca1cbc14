#include "VornCore/JSON/JSONText.hpp"

#include "Support/VornErrorExpectations.hpp"
#include "VornCore/JSON/JSONReader.hpp"
#include "VornCore/JSON/JSONValue.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace vorn {
namespace {

TEST(JSONTextTest, WritesBothTreeFormsAsNlohmannDoes) {
    const nlohmann::ordered_json tree = {{"b", "caf\u00e9"}, {"a", {1, 2}}};
    EXPECT_EQ(writeJSONText(tree), "{\"b\":\"caf\u00e9\",\"a\":[1,2]}");
    EXPECT_EQ(writeJSONText(sortedJSON(tree), 2), "{\n  \"a\": [\n    1,\n    2\n  ],\n  \"b\": "
                                                  "\"caf\u00e9\"\n}");
}

TEST(JSONTextTest, RefusesTextThatIsNotUTF8InEveryWriter) {
    // A value or a key, in either tree form, and our own canonical writer: none may write a file
    // that no reader accepts.
    const std::string broken = "Caf\xe9";
    const nlohmann::ordered_json asValue = {{"title", broken}};
    const nlohmann::ordered_json asKey = {{broken, 1}};
    // nlohmann's own description says which byte and where.
    const auto utf8Failure = ::testing::AllOf(::testing::StartsWith("cannot write JSON text: "),
                                              ::testing::HasSubstr("UTF-8"));
    for (const auto& tree : {asValue, asKey}) {
        SCOPED_TRACE(tree.begin().key());
        test::expectVornError([&] { writeJSONText(tree); }, VornError::Code::invalidArgument,
                              utf8Failure);
        test::expectVornError([&] { writeJSONText(sortedJSON(tree), 2); },
                              VornError::Code::invalidArgument, utf8Failure);
        test::expectVornError([&] { decodeJSON<JSONValue>(tree).canonicalText(); },
                              VornError::Code::invalidArgument,
                              "cannot write JSON text: a text is not valid UTF-8");
    }
}

} // namespace
} // namespace vorn
