#include "VornAutomation/RequestUserCaptureParams.hpp"
#include "VornAutomation/WireCoding.hpp"

#include "Support/VornErrorExpectations.hpp"

#include <gtest/gtest.h>

#include <limits>

namespace vorn {
namespace {

// A family of four: eleven code points joined by zero-width joiners, one character.
const std::string family = "\U0001F468\u200D\U0001F469\u200D\U0001F467\u200D\U0001F466";

std::string repeated(const std::string& unit, std::size_t count) {
    std::string out;
    for (std::size_t i = 0; i < count; ++i) out += unit;
    return out;
}

TEST(RequestUserCaptureParamsTest, ValidateReportsTheFirstValueOutOfRange) {
    struct Case {
        const char* name;
        RequestUserCaptureParams params;
        const char* message;
    };
    const char* timeout = "timeoutSeconds must be greater than 0 and at most 3600";
    const Case cases[] = {
        {"zero timeout", {.timeoutSeconds = 0}, timeout},
        {"negative timeout", {.timeoutSeconds = -1}, timeout},
        {"past the hour", {.timeoutSeconds = 3600.5}, timeout},
        {"NaN timeout", {.timeoutSeconds = std::numeric_limits<double>::quiet_NaN()}, timeout},
        {"timeout before size", {.timeoutSeconds = 0, .maxDimension = 8}, timeout},
        {"small image", {.maxDimension = 15}, "maxDimension must be at least 16"},
        {"size before prompt",
         {.prompt = std::string(600, 'a'), .maxDimension = 8},
         "maxDimension must be at least 16"},
        {"501 letters", {.prompt = std::string(501, 'a')}, "prompt must be at most 500 characters"},
        {"501 families",
         {.prompt = repeated(family, 501)},
         "prompt must be at most 500 characters"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::expectVornError([&] { c.params.validate(); }, VornError::Code::invalidArgument,
                              c.message);
    }
}

TEST(RequestUserCaptureParamsTest, AcceptsTheBoundsAndCountsCharactersAsPeopleSeeThem) {
    const RequestUserCaptureParams valid[] = {
        {},
        {.prompt = ""},
        {.prompt = std::string(500, 'a')},
        {.prompt = repeated(family, 500)},
        {.prompt = repeated("e\u0301", 500)},
        {.timeoutSeconds = 3600, .maxDimension = 16},
        {.timeoutSeconds = 0.001},
    };
    for (const auto& params : valid) EXPECT_NO_THROW(params.validate());
    EXPECT_EQ(RequestUserCaptureParams{}.effectiveTimeoutSeconds(), 120);
    EXPECT_EQ(RequestUserCaptureParams{.timeoutSeconds = 9}.effectiveTimeoutSeconds(), 9);
}

TEST(RequestUserCaptureParamsTest, DecodesExactModesAndWritesOnlyPresentKeys) {
    EXPECT_EQ(WireCoding::encode(RequestUserCaptureParams{.mode = UserCaptureMode::window}),
              R"({"mode":"window"})");
    EXPECT_EQ(WireCoding::decode<RequestUserCaptureParams>(R"({"mode":null})"),
              RequestUserCaptureParams{});
    for (const char* json :
         {R"({"mode":"Region"})", R"({"cleanDeskItems":["Dock"]})", R"({"timeoutSeconds":"60"})"}) {
        SCOPED_TRACE(json);
        test::expectVornError([&] { WireCoding::decode<RequestUserCaptureParams>(json); },
                              VornError::Code::invalidArgument);
    }
}

} // namespace
} // namespace vorn
