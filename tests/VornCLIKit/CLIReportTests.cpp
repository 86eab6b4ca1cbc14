#include "VornCLIKit/CLIExitCode.hpp"
#include "VornCLIKit/CLIReport.hpp"
#include "VornCLIKit/ErrorGuidance.hpp"
#include "VornCLIKit/OutputSink.hpp"

#include "VornCore/VornError.hpp"

#include "Support/VornErrorExpectations.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <limits>

namespace vorn {
namespace {

TEST(CLIExitCodeTest, MapsErrorCodesByTheirWholeName) {
    const std::pair<const char*, CLIExitCode> cases[] = {
        {"invalid_argument", CLIExitCode::usage},
        {"app_not_running", CLIExitCode::unavailable},
        {"app_unavailable", CLIExitCode::unavailable},
        {"permission_denied", CLIExitCode::permission},
        {"consent_required", CLIExitCode::permission},
        {"consent_denied", CLIExitCode::permission},
        {"excluded_by_policy", CLIExitCode::permission},
        {"timeout", CLIExitCode::failure},
        {"image_decode_failed", CLIExitCode::failure},
        {"app_not_running_yet", CLIExitCode::failure},
    };
    for (const auto& [code, exitCode] : cases) {
        SCOPED_TRACE(code);
        EXPECT_EQ(cliExitCode(VornError(VornError::Code(code), "x")), exitCode);
    }
}

TEST(CLIExitCodeTest, ReadsOnlyItsOwnStatuses) {
    EXPECT_EQ(cliExitCodeFromRawValue(69), CLIExitCode::unavailable);
    EXPECT_EQ(cliExitCodeFromRawValue(0), CLIExitCode::ok);
    EXPECT_EQ(cliExitCodeFromRawValue(2), std::nullopt);
    EXPECT_EQ(cliExitCodeFromRawValue(130), std::nullopt);
}

TEST(ErrorGuidanceTest, ChoosesTheFirstHintWhoseCodeAndConditionMatch) {
    struct Case {
        const char* code;
        const char* message;
        const char* hintStart; // nullptr: no hint
    };
    const Case cases[] = {
        {"app_not_running", "x", "Start Kivvo Studio (it lives in the "},
        {"permission_denied", "Not allowed to connect to /tmp/a.sock",
         "Connecting to Kivvo Studio's local socket was refused"},
        {"permission_denied", "no screen", "Kivvo Studio needs Screen Recording permission"},
        {"consent_denied", "nobody answered; this is not a denial",
         "Nobody answered the permission prompt"},
        {"consent_denied", "denied", "The user denied this client."},
        {"timeout", "hello gave up: still waiting for you to answer its permission prompt",
         "Answer the permission prompt in Kivvo Studio"},
        {"timeout", "hello timed out", "The operation timed out. Retry with a longer timeout"},
        {"method_not_found", "x", "This version of Kivvo Studio does not support this yet."},
        {"io_error", "something odd", "A file couldn't be read or written."},
        {"display_not_found", "x", "Call list_displays (`kivvo displays`)"},
        {"image_decode_failed", "x", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.code) + ": " + c.message);
        const auto hint = ErrorGuidance::hint(VornError(VornError::Code(c.code), c.message));
        if (!c.hintStart) {
            EXPECT_EQ(hint, std::nullopt);
            continue;
        }
        ASSERT_TRUE(hint);
        EXPECT_TRUE(hint->starts_with(c.hintStart)) << *hint;
    }
}

TEST(CLIReportTest, PrintsTextAndHintOnStandardErrorAndTheObjectOnStandardOutput) {
    BufferSink out;
    BufferSink err;
    const VornError error(VornError::Code::appNotRunning, "Kivvo Studio is not running.");
    CLIReport::report(error, true, out, err);
    EXPECT_TRUE(err.text().starts_with(
        "kivvo: error: Kivvo Studio is not running. [app_not_running]\nStart Kivvo Studio"));
    EXPECT_TRUE(err.text().ends_with("\n"));
    const auto line = out.text();
    ASSERT_TRUE(line.ends_with("}\n"));
    EXPECT_EQ(line.find('\n'), line.size() - 1);
    const auto object = nlohmann::ordered_json::parse(line);
    std::vector<std::string> keys;
    for (const auto& [key, value] : object["error"].items()) keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"code", "exitCode", "hint", "message"}));
    EXPECT_EQ(object["error"]["exitCode"], 69);

    out.reset();
    err.reset();
    CLIReport::report(error, false, out, err);
    EXPECT_EQ(out.text(), "");
    EXPECT_NE(err.text(), "");
}

TEST(CLIReportTest, LabelsTheErrorsTheAppReadsBack) {
    struct Case {
        const char* code;
        const char* message;
        std::optional<std::string> reason;
    };
    const Case cases[] = {
        {"invalid_argument",
         "/usr/local/bin/kivvo already exists and is not a symlink. Remove it or pass --force.",
         "exists_not_symlink"},
        {"invalid_argument", "The skill is installed. Pass --force to replace it.", "skill_exists"},
        {"invalid_argument", "The name is taken.Pass --force to replace it", "mcp_name_taken"},
        {"unsupported", "The claude CLI isn't installed here", "claude_not_found"},
        {"io_error", "The claude CLI isn't installed here", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        EXPECT_EQ(CLIReport::reason(VornError(VornError::Code(c.code), c.message)), c.reason);
    }
}

TEST(CLIReportTest, AnErrorWithoutHintIsOneLine) {
    const VornError error(VornError::Code("image_decode_failed"), "bad/file.png");
    EXPECT_EQ(HumanFormat::error(error), "kivvo: error: bad/file.png [image_decode_failed]");
    BufferSink out;
    BufferSink err;
    CLIReport::report(error, true, out, err);
    EXPECT_EQ(out.text(), R"({"error":{"code":"image_decode_failed","exitCode":1,)"
                          R"("message":"bad/file.png"}})"
                          "\n");
}

TEST(JSONOutputTest, RefusesNonFiniteNumbers) {
    test::expectVornError(
        [] {
            JSONOutput::lineOf({{"x", std::numeric_limits<double>::infinity()}});
        },
        VornError::Code::internalError, ::testing::StartsWith("Could not encode output: "));
}

} // namespace
} // namespace vorn
