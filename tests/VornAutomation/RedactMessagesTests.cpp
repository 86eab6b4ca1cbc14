#include "WireMessageSamples.hpp"

#include "VornAutomation/RedactMessages.hpp"
#include "VornAutomation/WireCoding.hpp"

#include "Support/VornErrorExpectations.hpp"

#include <gtest/gtest.h>

namespace vorn {
namespace {

TEST(RedactMessagesTest, MatchesTextWhenAnyStringIsGiven) {
    using Strings = std::optional<std::vector<std::string>>;
    struct Case {
        Strings match;
        Strings regex;
        bool expected;
    };
    const Case cases[] = {
        {std::nullopt, std::nullopt, false},
        {Strings{std::vector<std::string>{}}, Strings{std::vector<std::string>{}}, false},
        {Strings{{""}}, std::nullopt, true},
        {std::nullopt, Strings{{"\\d+"}}, true},
    };
    for (const auto& c : cases) {
        RedactParams params{.source = ImageSource::file("/a.png")};
        params.match = c.match;
        params.regex = c.regex;
        EXPECT_EQ(params.matchesText(), c.expected);
    }
}

TEST(RedactMessagesTest, DecodesTypesOnlyAndNeedsSourceAndRedactions) {
    const auto params = WireCoding::decode<RedactParams>(
        R"({"source":{"path":"/a","captureID":"b"},"detectors":["nonsense"],"regex":["("],"style":"pixelate"})");
    EXPECT_EQ(params.style, RedactionStyle::pixelate);
    EXPECT_EQ(WireCoding::encode(WireCoding::decode<RedactParams>(R"({"source":{}})")),
              R"({"source":{}})");
    for (const char* json : {R"({})", R"({"source":{},"style":"Pixelate"})",
                             R"({"source":{},"style":"smudge"})", R"({"source":{},"auto":1})"}) {
        SCOPED_TRACE(json);
        test::expectVornError([&] { WireCoding::decode<RedactParams>(json); },
                              VornError::Code::invalidArgument);
    }
    const RedactResult nothing{.image = samples::minimalImage()};
    auto json = parseJSONText(WireCoding::encode(nothing));
    EXPECT_EQ(json["redactions"], nlohmann::ordered_json::array());
    EXPECT_EQ(auditOutputPath(nothing), nothing.image.path);
    EXPECT_EQ(saveCopySourcePath(nothing), nothing.image.path);
    json.erase("redactions");
    test::expectVornError([&] { WireCoding::decode<RedactResult>(WireCoding::encodeJSON(json)); },
                          VornError::Code::invalidArgument);
}

} // namespace
} // namespace vorn
